// WallPainter: the wallpaper tool. The player anchors on a wall corner and
// drags along the wall; the line snaps to the compass directions and papers
// the side the camera sees. While the preview button is held the tool takes
// the whole room under the cursor instead. In remove mode the paper is
// stripped and sold. Each confirm reports the sides used and the papers
// replaced to the screen that started the tool; one level of undo toggles
// the last change. Application thread only.
#pragma once

#include "common/base/core/EVec.h"
#include "target/game/hub/TileSets.h"
#include "target/game/interactor/InteractorGeometry.h"
#include "target/game/interactor/RayManipulator.h"
#include "target/game/interactor/UndoRedoCommand.h"
#include "target/game/simulator/core/TileWalls.h"

#include <cstdint>
#include <vector>

class Room;

namespace InteractorModule {

struct WallPaperData {
    WallTile wallTile;  // null view: no paper
    int32_t id = 0;     // the pattern, an index into the wall set
};

class WallPainter : public RayManipulator {
public:
    struct WallPainterParams : InteractorParams {
        WallPainterParams() { type = WALL_PAINTER; }
        bool m_inRemoveMode = false;
        WallPaperData m_paperData;
        int32_t m_segmentsThatCanBeBuilt = 0;  // -1: unlimited
    };

    struct CallbackData : Interactor::CallbackData {
        uint32_t m_itemID = 0;
        bool m_IsArmed = false;
        int32_t m_numChangeInNumSegments = 0;
        std::vector<PatternSellCount> m_returnedSellList;
        const WallPaperData* m_pWallPaperData = nullptr;
    };

    enum StateFlags : uint32_t {
        kAnchored = 0x1,
        kAnchoredThisFrame = 0x2,
        kPaintMode = 0x4,
        kRemoveMode = 0x8,
        kRoomPreview = 0x10,
        kConfirmRequested = 0x20,
        kCancelRequested = 0x40,
        kValidSelection = 0x80,
        kStickDeflected = 0x100,
        kStickDeflectedThisFrame = 0x200,
        kSwapRequested = 0x2000,
    };

    static constexpr float kCursorBaseAdditionalRotation = 1.5707964f;
    static constexpr uint32_t kAnchorSound = 0x374BDCEA;
    static constexpr uint32_t kErrorSound = 0x6E2778B7;
    static constexpr uint32_t kEyedropperSound = 0x89B47036;
    static constexpr uint32_t kSwapSound = 0x0064AC15;
    static constexpr uint32_t kDropSound = 0x2AAFF358;
    static constexpr uint32_t kUndoRemovalSound = 0x87FA0F12;
    static constexpr uint32_t kUndoPaintSound = 0x75F2DD8E;

    WallPainter();
    ~WallPainter() override;

    void OnCreate() override;
    void OnDestroy() override;
    void OnStart(const InteractorParams* params) override;
    void OnStop() override;
    void Update(float dt) override;
    void OnCommandPressed(InteractorCommand command, float value) override;
    void OnCommandReleased(InteractorCommand command) override;
    void OnCommandUpdate(InteractorCommand command, float value) override;
    void PreDraw(InteractorVisualizer& visualizer) override;
    void Draw(InteractorVisualizer& visualizer) override;

    void CommitTransaction(ClientNotificationState state);
    void HandleFinalizeRequest();
    void HandleSwapRequest();
    void HandleExitRequest();
    void AdjustCursorPosition();
    void ValidateWallSegment();
    void UpdateStickState();
    void CountWallsInRoomSelection();
    bool FinalizePaperForRoom();
    bool FinalizePaperForLine();
    bool FinalizeSellPaperForLine();
    bool SubmitPaperLine(const EVec2& a, const EVec2& b, WallPattern pattern, int32_t side);
    void SendBuildItemCountChangeEvent(int32_t count);
    void SaveInHoldPos(const EVec3& pos);
    void RestoreFromHoldPos(EVec3& pos);
    bool OnUndoButton();

    // What the funds buy at the price: 0x7FFFFFFF when items are free or
    // the price is 0.
    static int32_t CalculateAvailableItemCount(int32_t unitPrice);

    float GetPaperToolHeight() const { return 3.5f; }
    float GetWallHeight() const { return 3.0f; }
    // 0 without paper.
    uint32_t GetShaderID() const;

    uint32_t GetStateFlags() const { return m_StateFlags; }
    bool IsAnchored() const { return (m_StateFlags & kAnchored) != 0; }
    bool IsSellMode() const { return (m_StateFlags & kRemoveMode) != 0; }
    bool IsRoomPreview() const { return (m_StateFlags & kRoomPreview) != 0; }
    bool IsValidWallSegment() const { return (m_StateFlags & kValidSelection) != 0; }
    bool GetIsAnchorDrawingOn() const { return m_IsAnchorDrawingOn; }
    bool GetIsValidAnchorPoint() const { return m_IsValidAnchorPoint; }
    const EVec3& GetAnchorPos() const { return m_anchorPoint; }
    const EVec3& GetAnchorDrawPos() const { return m_anchorPointDrawPos; }
    float GetCursorRotationAdjustment() const { return m_cursorRotationAdjustment; }
    void SetAnchorPoint(const EVec3& p) { m_anchorPoint = p; }
    void SetAnchorPointDrawPos(const EVec3& p) { m_anchorPointDrawPos = p; }
    const WallTile& GetPaperTileType() const { return m_paperTileType; }
    // The pattern index of the current paper in the wall set.
    int32_t GetPaperIndex() const;
    int32_t GetAffectedWalls() const { return m_affectedWalls; }
    int32_t GetSegmentsThatRemainToBeBuilt() const { return m_segmentsThatRemainToBeBuilt; }
    const std::vector<PatternSellCount>& GetPatternSellList() const { return m_patternSellList; }
    const WallPainterParams& GetParams() const { return m_params; }
    const UndoRedoCommand& GetUndoRedoCommand() const { return m_UndoRedoCommand; }

    // The room the tool works on: the one under the anchor's tile; null
    // without a room manager or outside every room.
    Room* GetAnchorRoom() const;

private:
    // A wall side the tool may paper: the tile, its segment and the
    // selector of a diagonal's face (0 for a straight segment).
    struct WallSide {
        CTilePt tile;
        int32_t segment = 0;
        DiagonalSideSelector selector = kNotSpecified;
    };
    // Every side of the room's walls that faces into the room.
    std::vector<WallSide> RoomWallSides(const Room& room) const;
    void Eyedropper();
    void RecordUndo(int32_t id, int32_t price);
    void RebuildHouseAfterChange(bool recomputeRoomManager);
    bool IsFree() const;

    EVec3 m_anchorPoint{0.0f};
    EVec3 m_anchorPointDrawPos{0.0f};
    EVec3 m_holdPos{0.0f};
    bool m_holdPosIsSet = false;
    float m_cursorRotationAdjustment = 0.0f;
    uint32_t m_StateFlags = 0;
    WallTile m_paperTileType;
    int32_t m_segmentsThatRemainToBeBuilt = 0;
    int32_t m_affectedWalls = 0;
    std::vector<PatternSellCount> m_patternSellList;
    WallPainterParams m_params;
    bool m_IsAnchorDrawingOn = false;
    bool m_IsValidAnchorPoint = false;
    UndoRedoCommand m_UndoRedoCommand;
};

}  // namespace InteractorModule
