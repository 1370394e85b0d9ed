// EIWallPart: one wall face of one tile, a level instance the wall manager
// (ERoom) creates in runs. It picks its model from the walls around its
// tile (plain, door or window cut-out, diagonal; one of nine end-cap
// variants), stands on its tile edge or diagonal, carries the wallpaper,
// knows the rooms on both sides, keeps an up/fade/down mode and upper alpha
// per drawing context, culls itself seen from behind and casts a wall
// shadow. The level holds it in its wall group and draws it with the rest.
#pragma once

#include "common/base/core/NodeList.h"
#include "common/base/core/EVec.h"
#include "target/game/level/EIStaticModel.h"
#include "target/game/level/ERLevel.h"
#include "target/game/level/WallTables.h"
#include "target/game/simulator/core/TileWalls.h"
#include "target/game/simulator/utility/CTilePt.h"

#include <cstdint>

class ERShader;
class ESubModelShader;

// A piece's mode in one drawing context; the no-state value is the text's
// NO_STATE, renamed beside the house's state of that name.
enum WallMode : uint8_t { kDown = 21, kUp = 27, kFade = 31, kWallModeNoState = 255 };

class EIWallPart : public EIStaticModel {
    ESTORABLE_DECLARE(EIWallPart)

public:
    EIWallPart();
    EIWallPart(TileWalls& walls, TileWallsSegment seg, DiagonalSideSelector side, const CTilePt& point);
    // Releases the shadow model and the wallpaper and leaves the level.
    ~EIWallPart() override;

    uint32_t VisibilityTest(E3DWindow& window) override;
    void Draw(ELevelDrawData& dd) override;
    void DrawShadow(ELevelDrawData& dd) override;
    void SetOrient(const EMat4& m) override;
    void RealizeShaderTuning() override {}
    virtual bool IsOpaque() const;

    // Sets m_wallModelId; whether the model manager knows it. An object on
    // a door or window segment that has no portal turns the segment of the
    // walls given back to a plain wall.
    bool GetWallModelId(const CTilePt& point, TileWalls& walls, TileWallsSegment seg, DiagonalSideSelector side,
                        float& rotAngle);
    static int32_t GetWallType(uint8_t mask);
    // The end mask of the end tests for a table index 0..7; bit 1 right
    // extension, 2 left extension, 4 right cap, 8 left cap.
    static uint8_t EndMask(const CTilePt& point, int32_t index);

    void SetWallState(EWallUpDownStateType state, bool force);
    bool IsDown() const { return m_mode[Ctx()] == kDown; }
    void SetForceFadeOff(bool off) { m_forceFadeOff = off; }
    bool GetForceFadeOff() const { return m_forceFadeOff; }
    void SetVisible(bool visible);
    bool GetVisible(int32_t context) const;
    WallMode GetMode(int32_t context) const { return m_mode[context & 1]; }
    float GetUpperAlpha(int32_t context) const { return m_upperAlpha[context & 1]; }
    void SetUpperAlpha(int32_t context, float a) { m_upperAlpha[context & 1] = a; }

    void ChangeWallpaper(uint32_t shaderId);
    // The wallpaper, else the first shader of the first sub-model, else null.
    const ERShader* GetWallpaperShader() const;

    void GetShadowModel();
    ERModel* GetShadowModelResource() const { return m_shadowModel; }
    static void DrawOutsideShadows(const TNodeList<EInstance*>& walls, const EVec3& light, ELevelDrawData& dd);

    void GetPoint(CTilePt& p, bool diagonalNeighbour) const;
    void GetPoints(CTilePt& a, CTilePt& b, bool diagonalNeighbour) const;
    void GetPoints(EVec2& a, EVec2& b) const;
    void GetNormal(EVec2& n) const { n = m_normal; }
    int16_t GetAdjacentRoom() const { return m_otherRoom; }
    int16_t GetThisRoom() const { return m_thisRoom; }
    bool IsDiagonal() const { return isDiagonal(m_seg); }
    static bool isDiagonal(int32_t seg) { return seg == kHorizDiag || seg == kVertDiag; }
    bool IsWindow() const { return m_bIsWindow; }
    uint32_t GetWallModel() const { return m_wallModelId; }
    TileWallsSegment GetSeg() const { return m_seg; }
    DiagonalSideSelector GetSide() const { return m_side; }
    const CTilePt& GetTile() const { return m_point; }

    // The location function of wall pieces: the room id stands for itself,
    // its lighting group found when the room exists.
    static void WallLocation(uintptr_t id, bool reset, int16_t& room, int16_t& group);

    // The shaders of the first sub-model in wall shader order.
    ESubModelShader* m_pSortedShaders[wall_tables::kNumWallShaders] = {};
    int8_t m_shaderIdx[wall_tables::kNumWallShaders] = {};
    ERShader* m_pPaperShader = nullptr;

protected:
    static int32_t Ctx() { return EInstance::GetContext() & 1; }
    // The rooms under the piece's two sides; the location registered.
    void ResolveRooms();
    void InsertIntoLevel();

    TileWallsSegment m_seg = kNoWalls;
    DiagonalSideSelector m_side = kNotSpecified;
    CTilePt m_point;
    WallMode m_mode[2] = {kWallModeNoState, kWallModeNoState};
    uint32_t m_stripCount = 0;
    uint32_t m_wallModelId = 0;
    int16_t m_thisRoom = 0;
    int16_t m_otherRoom = 0;
    EVec2 m_normalLocal{0.0f, 1.0f};
    EVec2 m_positionLocal{0.0f, -0.5f};
    EVec2 m_w0Local{-0.5f, -0.45f};
    EVec2 m_w1Local{0.5f, -0.45f};
    EVec2 m_normal{0.0f, 0.0f};
    float m_positionDotNormal = 0.0f;
    EVec3 m_w0{0.0f};
    EVec3 m_w1{0.0f};
    float m_upperAlpha[2] = {0.0f, 0.0f};
    ERModel* m_shadowModel = nullptr;
    bool m_forceFadeOff = false;
    bool m_bIsWindow = false;

private:
    void OptimizeOrderTable();
    int32_t ShadowShaderSlot() const;
};

// The wallpaper shader of a pattern: the hub's wall set's entry of the
// pattern, its first entry where the pattern has none; 0 without either.
uint32_t RemapWallpaperId(int32_t pattern);
