// WallManipulator: the build tool for walls and fences. The player anchors
// a line on a tile corner and drags its free end along the eight compass
// lines, or previews a whole rectangular room; a confirm builds the walls or
// fences (or, in the delete mode, removes them and collects what they held
// for sale), checks the lot's room, fence and wall limits and reports the
// money to the screen that started the tool. One level of undo toggles the
// last change. Every walk along a line stops after the world's largest side
// in steps, whatever the tiles say. Application thread only.
#pragma once

#include "common/base/core/EVec.h"
#include "target/game/hub/TileSets.h"
#include "target/game/interactor/InteractorGeometry.h"
#include "target/game/interactor/InvStock.h"
#include "target/game/interactor/RayManipulator.h"
#include "target/game/interactor/UndoRedoCommand.h"
#include "target/game/simulator/core/TileWalls.h"
#include "target/game/simulator/object/cFixedWorld.h"
#include "target/game/simulator/utility/CTilePt.h"
#include "target/game/ui/core/HelpDialog.h"
#include "target/game/ui/core/UISimulatorSupport.h"

#include <cstdint>
#include <vector>

class EIWallPart;
class ERoom;

namespace InteractorModule {

// A wall or fence kind of the catalogue: its data and its wall style.
struct WallData {
    FenceData fenceData{};
    int32_t id = 0;
};

struct FenceSellCount {
    int32_t fenceStyle = 0;
    uint32_t sellCount = 0;
};

class WallManipulator : public RayManipulator {
public:
    struct WallManipulatorParams : InteractorParams {
        WallManipulatorParams() { type = WALL_MANIPULATOR; }
        bool m_inFenceMode = false;
        bool m_inSellMode = false;
        WallData m_fenceData{};
        int32_t m_segmentsThatCanBeBuilt = 0;
        UISimulatorSupport::FireMarshall* m_pFireMarshall = nullptr;
    };

    struct CallbackData : Interactor::CallbackData {
        const WallData* m_pWallData = nullptr;
        int32_t m_numChangeInNumSegments = 0;
        bool m_IsArmed = false;
        std::vector<FenceSellCount> m_returnedFenceSellList;
        std::vector<PatternSellCount> m_returnedPaperSellList;
        std::vector<InvStock> m_returnedDoorWindowSellList;
    };

    enum StateFlag : uint32_t {
        kAnchored = 0x1,
        kJustAnchored = 0x2,
        kCrossesNothing = 0x4,
        kAffectsWalls = 0x8,
        kRoomPreview = 0x10,
        kConfirmRequested = 0x20,
        kCancelRequested = 0x40,
        kValidSelection = 0x80,
        kFenceMode = 0x100,
        kDeleteMode = 0x200,
        kStickDeflected = 0x400,
        kStickDeflectedThisFrame = 0x800,
        kSwapRequested = 0x1000,
    };

    // The catalogue's wall models and shaders; the fence shader joins the
    // tool's set only while it builds fences.
    static constexpr uint32_t kFenceShaderId = 0x9B0C648D;
    static constexpr float kWallHeight = 3.0f;

    // Sounds of the interface.
    static constexpr uint32_t kSoundAnchor = 0x374BDCEA;
    static constexpr uint32_t kSoundError = 0x6E2778B7;
    static constexpr uint32_t kSoundBlueprint = 0x427A1515;
    static constexpr uint32_t kSoundSwap = 0x0064AC15;
    static constexpr uint32_t kSoundDrop = 0x2AAFF358;
    static constexpr uint32_t kSoundUndoRemoval = 0xADC9A334;
    static constexpr uint32_t kSoundUndoBuild = 0x590D3A50;

    // The commanders' numbers a commit dispatches.
    static constexpr int16_t kDispatchComputeRooms = 134;
    static constexpr int16_t kDispatchWallAdjacencies = 148;
    static constexpr int16_t kDispatchObjectRooms = 139;

    WallManipulator();
    ~WallManipulator() override;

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

    // What the visualiser reads.
    bool IsAnchored() const { return (m_StateFlags & kAnchored) != 0; }
    bool IsSellMode() const { return (m_StateFlags & kAffectsWalls) != 0; }
    bool IsRoomPreview() const { return (m_StateFlags & kRoomPreview) != 0; }
    bool IsValidWallSegment() const { return (m_StateFlags & kValidSelection) != 0; }
    bool IsFenceMode() const { return (m_StateFlags & kFenceMode) != 0; }
    bool IsDestructMode() const { return (m_StateFlags & kDeleteMode) != 0; }
    bool IsBuyMode() const { return true; }
    int32_t GetTexGenMode() const { return IsValidWallSegment() ? 2 : 0; }
    float GetWallHeight() const { return kWallHeight; }
    float GetAffectedWallHeight() const { return kWallHeight; }
    bool GetIsDrawingEnabled() const { return m_IsDrawingEnabled; }
    const EVec3& GetAnchorPos() const { return m_anchorPoint; }
    const EVec3& GetAnchorDrawPos() const { return m_anchorPointDrawPos; }
    void SetAnchorPoint(const EVec3& p) { m_anchorPoint = p; }
    void SetAnchorPointDrawPos(const EVec3& p) { m_anchorPointDrawPos = p; }
    uint32_t GetStateFlags() const { return m_StateFlags; }
    // The room's corners from the anchor to the cursor at height 0:
    // (min x, min y), (max x, min y), (max x, max y), (min x, max y).
    bool FillRoomEndpointsArray(EVec3 corners[4]) const;

    int32_t GetSelectionLength() const { return m_selectionLength; }
    int32_t GetAffectedWalls() const { return m_affectedWalls; }
    int32_t GetSegmentsThatCanBeBuilt() const { return m_segmentsThatCanBeBuilt; }
    int32_t GetStyle() const { return m_style; }
    const WallData& GetFenceData() const { return m_fenceData; }
    const WallManipulatorParams& GetParams() const { return m_params; }
    const UndoRedoCommand& GetUndoRecord() const { return m_UndoRedoCommand; }
    const HelpDialog& GetHelpDialog() const { return m_HelpDialog; }

    // -1 (unlimited) for free items or a price of 0, else the funds the
    // price buys, truncated.
    static int32_t CalculateAvailableItemCount(int32_t unitPrice);

    void CommitTransaction(ClientNotificationState state);
    void HandleFinalizeRequest();
    void HandleSwapRequest();
    void HandleExitRequest();
    bool FinalizePlacement();
    bool FinalizeRoom();
    bool FinalizeWallDel(const EVec3& a, const EVec3& b, int32_t& count);
    bool SubmitLine(const EVec3& a, const EVec3& b, int32_t& count, bool, bool deleteMode);
    // New segments, or (negative) removable ones, along the line.
    int32_t GetWallLineCost(const EVec3& a, const EVec3& b, bool& any, bool deleteMode);
    void ValidateWallSegment();
    // Existing segments along the line; -1 for an illegal or unaffordable
    // one.
    int32_t CheckForAffectedWalls(const EVec3& a, const EVec3& b);
    int32_t CountWallsInRoomSelection();
    int32_t HandleAddLine(const CTilePt& from, const CTilePt& to, const CTilePt::eCTilePtDir& dir, int32_t);
    int32_t HandleDeleteLine(const CTilePt& from, const CTilePt& to, const CTilePt::eCTilePtDir& dir, int32_t side);
    bool AddWallAtTile(const CTilePt& tile, TileWalls& walls, TileWallsSegment seg);
    bool CanChangeTileAdd(const CTilePt& tile, TileWallsSegment seg);
    bool CanChangeTileDelete(const CTilePt& tile, TileWallsSegment seg);
    bool LegalWallTile(const CTilePt& tile, TileWallsSegment seg);
    bool DoesNotConflictWithExistingArchitecture(const CTilePt& tile, TileWallsSegment seg);
    void IncrementSellCountForStyle(int32_t style);
    void SendBuildItemCountChangeEvent(int32_t count);
    // Whether fewer than the lot's most indoor rooms are in use, the rooms
    // recomputed.
    bool PreviewNRooms();
    void AdjustCursorPosition();
    void UpdateStickState();
    void ClearWallFadeOffList();
    bool OnUndoButton();

protected:
    // The eyedropper: takes the kind of the wall or fence under the pointer.
    void PickWallUnderPointer();
    // The kind of the wall or fence between two ends of a picked piece.
    void EyedropWallBetween(EVec3 a, EVec3 b);
    // Adds or removes the fence shader in the tool's resource set; false
    // without a set.
    bool SetFenceShader(bool on);
    // The limits check after a build and its outcomes; price is the count
    // of new segments.
    bool CheckLimitsAndCommit(int32_t cost, bool free);
    void RecordUndo(int32_t commandId, int32_t segments);
    // A pad press: one step of the cursor stick.
    void Navigate(InteractorCommand command);
    // The cursor's move of the frame and its clamp to the lot.
    void MoveCursor();
    // The free end on the compass lines, the snap and the validation; a
    // free cursor carries the anchor with it.
    void TrackSelection();
    // Keeps the pieces of an affected segment, both faces, from fading
    // until the next update.
    void ForceVisible(ERoom& rooms, const CTilePt& tile, int32_t seg);
    // The non-zero wallpapers of both faces of a removed segment.
    void CollectPatterns(const CTilePt& tile, const TileWalls& walls, int32_t seg);

    EVec3 m_anchorPoint{0.0f};
    EVec3 m_anchorPointDrawPos{0.0f};
    std::vector<FenceSellCount> m_fenceSellList;
    std::vector<PatternSellCount> m_paperSellList;
    std::vector<InvStock> m_doorWindowSellList;
    std::vector<EIWallPart*> m_WallFadeOffList;
    EVec3 m_vOff{0.0f};
    uint32_t m_StateFlags = 0;
    int32_t m_segmentsThatCanBeBuilt = 0;
    int32_t m_affectedWalls = 0;
    int32_t m_selectionLength = 0;
    int32_t m_style = 0;
    WallData m_fenceData{};
    WallManipulatorParams m_params{};
    bool m_IsDrawingEnabled = true;
    CWallArray* m_pWallArray = nullptr;
    UndoRedoCommand m_UndoRedoCommand{};
    HelpDialog m_HelpDialog{};
};

}  // namespace InteractorModule
