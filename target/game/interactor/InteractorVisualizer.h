// InteractorVisualizer: draws the player tools' feedback inside the house's
// own drawing. A tool never draws at once: its PreDraw puts an order-table
// entry into the current house, and when the level reaches that entry it
// calls InteractorOrderTableCallback, which has the player's active tool
// Draw with the render context of that moment (s_pERC, valid only during
// the callback). The manager owns one visualiser, initialised after it is
// made and shut down before it goes; each tool's models, shaders and
// entries live in a resource set from its OnCreate to its OnDestroy. The
// height at which each lot's tool grid is drawn is also read by the camera
// and the wall posts. Application thread only.
#pragma once

#include "common/base/core/EVec.h"
#include "common/engine/graphics/ELights.h"
#include "target/game/interactor/CompactMap.h"
#include "target/game/interactor/InteractorResourceSet.h"

#include <cstdint>

class EHouse;
class Halomark;
class ELevelDrawData;
class ERC;
class ERShader;
struct EMat4;
struct EOrderTableData;

namespace InteractorModule {

class DirectInteractor;
class FloorPainter;
class Interactor;
class ObjectManipulator;
class PlacementObject;
class RayInteractor;
class SocialModeInteractor;
class VokInteractor;
class WallManipulator;
class WallPainter;

class InteractorVisualizer {
public:
    static constexpr int32_t kNumPlayers = 2;
    static constexpr int32_t kNumLots = 27;

    InteractorVisualizer() = default;
    ~InteractorVisualizer();
    InteractorVisualizer(const InteractorVisualizer&) = delete;
    InteractorVisualizer& operator=(const InteractorVisualizer&) = delete;

    // Makes each player's default entry when missing and points it at the
    // callback.
    void Initialize();
    void Shutdown();

    // The tool's set, made empty when it has none (an existing set stays).
    InteractorResourceSet* CreateResourceSet(Interactor& tool);
    // Releases the set's resources and forgets it; false when there is none.
    bool DestroyResourceSet(Interactor& tool);
    // Null for a null tool or one without a set.
    InteractorResourceSet* GetInteractorResourceSet(Interactor* tool);
    EOrderTableData* GetDefaultDrawOrderTableData(int32_t player) const;

    // The steering and social tools use no resources of their own.
    bool CreateResources(DirectInteractor&) { return true; }
    bool DestroyResources(DirectInteractor&) { return true; }
    bool CreateResources(SocialModeInteractor&) { return true; }
    bool DestroyResources(SocialModeInteractor&) { return true; }

    void PreDraw(DirectInteractor& tool);
    void PreDraw(SocialModeInteractor& tool);
    void Draw(DirectInteractor& tool);
    void Draw(SocialModeInteractor&) {}

    // The object tools (grab, place, hut place): the cursor model and the
    // blueprint shaders; their entry sits at the tool's position.
    static constexpr uint32_t kCursorModelId = 0x8BC514D2;
    static constexpr uint32_t kBlueprintShaderIds[5] = {0xD6D29D8A, 0x0260A272, 0x9B7019A9, 0x728C8C40, 0x3CDD7E46};
    bool CreateResources(ObjectManipulator& tool);
    bool DestroyResources(ObjectManipulator& tool);
    void PreDraw(ObjectManipulator& tool);
    void Draw(ObjectManipulator& tool);
    // The ghost of the object in hand: its grid tiles, then the object.
    void Draw(PlacementObject& placement, const EVec3& snappedPos);

    // The pointing tool holds the beam model; it draws only the marker.
    bool CreateResources(RayInteractor& tool);
    bool DestroyResources(RayInteractor& tool);
    void PreDraw(RayInteractor& tool);
    void Draw(RayInteractor& tool);

    // The person cursor: its beam model; drawn with the marker, its floor
    // squares, then the beam.
    bool CreateResources(VokInteractor& tool);
    bool DestroyResources(VokInteractor& tool);
    void PreDraw(VokInteractor& tool);
    void Draw(VokInteractor& tool);

    // The wall tool: its posts, the band of its line or the four sides of
    // its room, and the marking of the walls it would take away. It draws
    // from the player's default entry at its anchor; the entry in its set
    // stays far off. Shader places: 0 new wall, 1 not buying, 2 removal,
    // 3 spare, 4 invalid, then the blueprint five; the tool adds the fence
    // shader itself while it builds fences.
    static constexpr uint32_t kWallAnchorModelId = 0x05072619;
    static constexpr uint32_t kWallCursorModelId = 0xC29189E2;
    static constexpr uint32_t kWallEndModelId = 0x153D4C3A;
    static constexpr uint32_t kWallToolShaderIds[10] = {0x899BA3EB, 0x3B494D6C, 0x84853612, 0x71BA2E9A, 0x7604C163,
                                                        0xD6D29D8A, 0x0260A272, 0x9B7019A9, 0x728C8C40, 0x3CDD7E46};
    bool CreateResources(WallManipulator& tool);
    bool DestroyResources(WallManipulator& tool);
    void PreDraw(WallManipulator& tool);
    void Draw(WallManipulator& tool);
    void DrawWallRectPreview(WallManipulator& tool);
    void DrawRoomPreview(WallManipulator& tool);
    // Marks the existing pieces along a - b that the tool's mode would take,
    // on the side the camera sees; the number marked.
    int32_t DrawPreviewOnAffectedWalls(WallManipulator& tool, EVec3 a, EVec3 b);

    // The house's draw-list build: the player's active tool, if any, puts
    // its entry in. Nothing without a manager's visualiser.
    static void SetupDrawCallback(EHouse* house, int32_t player);
    static void InteractorOrderTableCallback(ELevelDrawData& drawData, EOrderTableData* entry);

    // Selects the tool's shader of that place in the order its set took
    // them; false without a set or such a shader.
    bool SelectShader(Interactor& tool, int32_t index);
    // One model of the tool's set, lit from beside the camera in a colour;
    // orient is scaled by the model's scaler in place (identity when null).
    void DrawResource(Interactor& tool, uint32_t modelId, const EVec3& colour, EMat4* orient);
    // Ambient white alone.
    void SetDefaultLights();

    // ---- The build previews (BuildPreviews.cpp). Positions are world
    // points; every piece is drawn without a model matrix, so whatever the
    // level drew last leaves nothing behind.

    // The blueprint view's overlay: the ground, the grid's red tiles, then
    // the caps on the walls' tops.
    void DrawBPVisuals(ERC* rc, Interactor& tool);
    // The ground over the lot less its outer ring of tiles, at the lot's
    // grid height, then the grid. The tool's set must hold the ground
    // shader.
    void DrawBPGrid(ERC* rc, Interactor& tool);
    // A flat cap on every wall piece's top (doors and windows in their own
    // colours), and a door's two sides on the floor.
    void DrawBPWallCaps(ERC* rc, Interactor& tool);
    // A flat band at height from a to b, offset wide to each side.
    void DrawWallCapQuad(ERShader* shader, const EVec2& a, const EVec2& b, const EVec2& offset, float height);
    // An upright band from a to b, one station per tile step; nothing when
    // the ends lie within half a tile of each other in both axes. texGen 2
    // runs the texture up the band, 1 along it, anything else samples its
    // middle.
    void DrawVerticalRect(ERShader* shader, const EVec2& a, const EVec2& b, float height, int32_t texGen,
                          float texScale);
    // The floor rectangle between two tile positions, its texture repeated
    // once per tile. The anchor is taken relative to the house offset and
    // the cursor without it: the tool keeps them so.
    void DrawFloorRectPreview(ERC* rc, const EVec3& anchor, const EVec3& cursor);
    // One floor tile over every tile of the room under pos; a tile split by
    // a diagonal wall shows its first room.
    void DrawFloorRoomPreview(ERC* rc, const EVec3& pos);
    // The paper over every wall (not fence) along the line a to b, one
    // quad per tile edge, up to height; the number of quads. The walk stops
    // at the world's border; a line within one tile draws nothing.
    int32_t DrawWallpaperRectPreview(ERShader* shader, const EVec3& a, const EVec3& b, float height);


    static constexpr uint32_t kFloorAnchorModelId = 0xF01FADBC;
    static constexpr uint32_t kFloorCursorModelId = 0x01950A92;
    static constexpr uint32_t kFloorRemovalShaderId = 0x636C94C0;
    static constexpr uint32_t kPaperAnchorModelId = 0xD5D17E48;
    static constexpr uint32_t kPaperCursorModelId = 0xC167C449;
    static constexpr uint32_t kPaperEndModelId = 0x6591A8D0;
    static constexpr uint32_t kPaperRemovalShaderId = 0x84853612;
    static constexpr uint32_t kValidOutlineShaderId = 0x3B494D6C;
    static constexpr uint32_t kInvalidOutlineShaderId = 0xEA1905EB;

    // The floor tool: its corner markers, the removal shader and the
    // blueprint shaders; its entry sits far off the lot, so it sorts before
    // the house's own objects.
    bool CreateResources(FloorPainter& tool);
    bool DestroyResources(FloorPainter& tool);
    void PreDraw(FloorPainter& tool);
    // The corners at the cursor, or at both ends of a dragged rectangle,
    // and the floor a confirm would lay or take up.
    void Draw(FloorPainter& tool);
    // The wallpaper tool: its anchor, cursor and line-end markers, the
    // removal shader and the outline shaders; its entry at the tool.
    bool CreateResources(WallPainter& tool);
    bool DestroyResources(WallPainter& tool);
    void PreDraw(WallPainter& tool);
    // The markers, and the paper a confirm would hang over the room or
    // along the line.
    void Draw(WallPainter& tool);
    // The chosen paper over the anchor room's walls.
    void DrawWallpaperRoomPreview(WallPainter& tool);
    // The paper (or the removal) on the walls the line meets, on the side
    // the camera sees, and the line's outline: green when any wall took
    // paper, red when none did.
    bool DrawWallpaperPreviewOnAffectedWalls(WallPainter& tool);

    // Indexed by lot number - 1.
    static const float s_gridDrawOffset[kNumLots];
    // The entry of a lot number; 0 for a number outside 1..kNumLots.
    static float GetGridDrawOffset(int32_t lot)
    {
        return lot >= 1 && lot <= kNumLots ? s_gridDrawOffset[lot - 1] : 0.0f;
    }

    static const EVec3 white;
    static const EVec3 green;
    static const EVec3 red;

    static inline ERC* s_pERC = nullptr;

    // Forgets the render context of a draw a test left behind and the
    // house offset the ghost drawing took.
    static void ResetForTest()
    {
        s_pERC = nullptr;
        s_ghostHouseOffsetTaken = false;
    }

private:
    // The steering, pointing, person-cursor and social tools: the player's
    // default entry at the tool's position.
    void PreDrawAtToolPos(Interactor& tool);
    // The player's default entry at a position the tool keeps.
    void PreDrawDefaultEntry(Interactor& tool, const EVec3& pos);
    // The build tools: entry 0 of the tool's own set, when it has one.
    void PreDrawOwnEntry(Interactor& tool);
    // The tool's set gets its own entry, sorted by sortMode at pos.
    static void AddOwnEntry(InteractorResourceSet& set, const Interactor& tool, int32_t sortMode, const EVec3* pos);
    // The upright bands' and caps' state: the shader, a depth test that
    // writes, flat white light and no model matrix. Null without a shader
    // or a draw under way.
    ERC* BeginFlatShaded(ERShader* shader);
    // Ambient light of one colour alone.
    void SetFlatLights(const EVec3& colour);
    // The marker over the selected person, shared by the person-steering
    // and pointing tools.
    void DrawHalomark(Halomark* marker);

    // The ghost drawing reads the house's offset once, at its first draw,
    // and keeps it for the rest of the run.
    static inline bool s_ghostHouseOffsetTaken = false;
    static inline EVec2 s_ghostHouseOffset{0.0f, 0.0f};

    EOrderTableData* m_pDefaultDrawOrderTableData[kNumPlayers] = {nullptr, nullptr};
    vokstd::compact_map<Interactor*, InteractorResourceSet> m_InteractorResourcesMap;
    ELights m_Lights;
};

}  // namespace InteractorModule
