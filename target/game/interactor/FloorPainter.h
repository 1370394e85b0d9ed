// FloorPainter: the build tool that lays and takes up floor. In place mode
// it covers a rectangle dragged from an anchor tile to the cursor, or the
// cursor's whole room while the room button is held; in remove mode it
// takes floor up the same ways. Each change is counted per floor type into
// a stock list, priced, reported to the screen that started it and kept as
// one undoable command (a second undo redoes). Tiles split by a diagonal
// wall carry two half-floors. Floor types outside the global floor set are
// never counted. Application thread only.
#pragma once

#include "target/game/hub/TileSets.h"
#include "target/game/interactor/InvStock.h"
#include "target/game/interactor/RayManipulator.h"
#include "target/game/interactor/UndoRedoCommand.h"
#include "target/game/simulator/core/TileWalls.h"

#include <cstdint>
#include <vector>

class Room;
class cFixedWorld;

namespace InteractorModule {

// The floor type a tool lays: its catalogue record (an empty view when the
// set has none) and its index in the global floor set.
struct FloorData {
    FloorTile floorTile;
    FloorPattern id = 0;
};

class FloorPainter : public RayManipulator {
public:
    struct FloorPainterParams : InteractorParams {
        FloorPainterParams() { type = FLOOR_PAINTER; }
        FloorData floorData;
        int32_t tileCount = 0;
        // Null: the tool's own list.
        std::vector<InvStock>* pInvStockChanges = nullptr;
        bool bIsPlaceMode = false;
    };

    struct CallbackData : Interactor::CallbackData {
        bool m_IsRemoveMode = false;
        bool m_IsArmed = false;
        int32_t m_TileCount = 0;
        std::vector<InvStock>* m_pInvStockList = nullptr;
        FloorData* m_pFloorData = nullptr;
    };

    enum StateFlag : uint8_t {
        kAnchor = 0x01,
        kFill = 0x02,
        kBuild = 0x04,
        kRemove = 0x08,
        kApplying = 0x10,
        kInvalid = 0x20,
        kStickPushed = 0x40,
        kStickFirstFrame = 0x80,
    };

    FloorPainter();
    ~FloorPainter() override;

    void OnCreate() override;
    void OnDestroy() override;
    void OnStart(const InteractorParams* params) override;
    void OnStop() override;
    void Update(float dt) override;
    void OnCommandPressed(InteractorCommand command, float value) override;
    void OnCommandReleased(InteractorCommand command) override;
    void OnCommandUpdate(InteractorCommand command, float value) override;
    void OnCommandRepeated(InteractorCommand command, float value) override;
    void PreDraw(InteractorVisualizer& visualizer) override;
    void Draw(InteractorVisualizer& visualizer) override;

    // The largest int with the free-items cheat on or a price of 0, else
    // the funds divided by the price.
    static int32_t CalculateAvailableItemCount(int32_t price);

    bool IsInAnchorState() const { return (m_StateFlags & kAnchor) != 0; }
    bool IsInFillState() const { return (m_StateFlags & kFill) != 0; }
    bool IsInBuildState() const { return (m_StateFlags & kBuild) != 0; }
    bool IsInRemoveState() const { return (m_StateFlags & kRemove) != 0; }
    bool IsInInvalidState() const { return (m_StateFlags & kInvalid) != 0; }
    bool IsInFreeState() const { return m_StateFlags == 0; }
    bool IsArmed() const { return (m_StateFlags & (kAnchor | kFill)) != 0; }
    bool IsInPlaceMode() const { return m_params.bIsPlaceMode; }
    bool IsInRemoveMode() const { return !m_params.bIsPlaceMode; }
    const FloorData& GetSelectedFloorData() const { return m_params.floorData; }
    const EVec3& GetAnchorPos() const { return m_AnchorPos; }
    bool GetIsAnchorDrawingOn() const { return m_IsAnchorDrawingOn; }
    const EVec3& GetPreviewSortPos() const { return m_previewSortPos; }
    int32_t GetTilesAvailable() const { return m_tilesAvailable; }
    uint8_t GetStateFlags() const { return m_StateFlags; }
    const UndoRedoCommand& GetUndoRedoCommand() const { return m_UndoRedoCommand; }
    // The list changes go to: the starter's, or the tool's own.
    const std::vector<InvStock>& GetStockChanges() const { return StockList(); }

    // The tile rectangle between the anchor and the cursor's tile, inclusive,
    // in tile coordinates (the world's axes exchanged), at level 1.
    void GetSelectedRectPoints(CTilePt& first, CTilePt& last) const;
    // The cursor's room at level 1; null without a room manager or room.
    Room* GetCursorRoom() const;
    bool CurrentSelectionIsValid(int32_t& count) const;
    // Whether something was undone (or redone).
    bool OnUndoButton();

protected:
    void HandleActionCmdInPlaceMode();
    void HandleActionCmdInRemoveMode();
    void UpdateStockChanges(const int32_t* counters, int32_t n);
    int32_t PaintFloor(int32_t* counters);
    int32_t PaintRoom(int32_t* counters);
    bool RemoveFloor(int32_t* counters);
    bool RemoveRoom(int32_t* counters);
    // Keeps a laying the floor table can hold and prices it; 0 when undone.
    int32_t CommitLaying(cFixedWorld& world, int32_t tiles, bool withSound);
    // Keeps a removal the floor table can hold and prices it.
    bool CommitRemoval(cFixedWorld& world, const int32_t* counters);
    bool SetFloorTile(const CTilePt& tile, FloorPattern floor, int32_t* counters);
    bool SetFloorTile(const CTilePt& tile, FloorPattern floor, const Room& room, int32_t* counters);
    bool RemoveFloorTile(const CTilePt& tile, int32_t* counters);
    void CheckDiagForRoomContainment(const Room& room, const CTilePt& tile, const TileWalls& walls,
                                     DiagonalSideSelector& a, DiagonalSideSelector& b) const;
    static bool IsValidFloorPlacement(const CTilePt& tile, FloorPattern floor);
    void UpdateStickState();
    void SendSuccessEvent(int32_t tiles);
    void SendBuildItemCountChangeEvent(int32_t tiles);
    void SwapTools();
    void Eyedropper();
    std::vector<InvStock>& StockList() { return *m_params.pInvStockChanges; }
    const std::vector<InvStock>& StockList() const { return *m_params.pInvStockChanges; }

    uint8_t m_StateFlags = 0;
    EVec3 m_AnchorPos{0.0f};
    EVec3 m_previewSortPos{0.0f};
    int32_t m_tilesAvailable = 0;
    FloorPainterParams m_params;
    std::vector<InvStock> m_InvStockList;
    // One counter per floor type of the global floor set.
    std::vector<int32_t> m_removedTiles;
    bool m_IsAnchorDrawingOn = true;
    UndoRedoCommand m_UndoRedoCommand;
};

}  // namespace InteractorModule
