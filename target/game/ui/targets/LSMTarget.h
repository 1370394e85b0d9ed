// LSMTarget: screen "LSM" (79), the travel map of the three islands. It
// shows the 27 lots, which the family has visited, where the tikis and the
// home tiki stand, which visited lots the travelling person cannot reach and
// the travel time to the lot under the pointer; selecting a reachable lot
// sends the person there, cancelling goes back to the lot the person came
// from. The neighbourhood state makes it once the player chose to travel
// (the lot in "INV_LotNumber", the traveller in "DOV_neighborID") and
// deletes it when it accepts the request this screen posts, always
// GAMESTATE_ENTER_LEVEL. A map opened on a lot number outside 1..27 touches
// no lot and leaves at its first update as cancelling does.
#pragma once

#include "common/base/core/EVec.h"
#include "target/game/interactor/CursorMovementTracker.h"
#include "target/game/ui/core/UIReflow.h"
#include "target/game/ui/core/UIStringGenerator.h"
#include "target/game/ui/targets/UIObjectBase.h"

#include <cstdint>

class BString2;

class LSMTarget : public UIObjectBase {
public:
    static constexpr int32_t kNumLots = 27;
    static constexpr int32_t kNumIslands = 3;
    static constexpr int32_t kNoLot = -1;
    // The person-data entry that carries the transition a journey ends on.
    static constexpr int32_t kTransitionPersonData = 46;

    static constexpr uint32_t kExistsSound = 0xFEF93D04u;
    static constexpr uint32_t kCancelSound = 0x2AAFF358u;
    static constexpr uint32_t kTravelSound = 0x374BDCEAu;
    static constexpr uint32_t kLegendSound = 0x0064AC15u;
    static constexpr uint32_t kWaterShader = 0xEEF68A0Cu;
    static constexpr uint32_t kUnlitTikiShader = 0xEFC08336u;
    static constexpr uint32_t kHalomarkShaders[4] = {0x156F49D4u, 0x8C66186Eu, 0xFB6128F8u, 0x6505BD5Bu};
    static constexpr uint32_t kLitTikiShaders[4] = {0x76C9D28Cu, 0x01CEE21Au, 0x9FAA77B9u, 0xE8AD472Fu};

    // The picture a lot shows.
    enum ShaderState : int32_t {
        kShaderNone = 0,
        kShaderVisible = 2,
        kShaderVisibleHighlight = 3,
        kShaderBlocked = 4,
        kShaderBlockedHighlight = 5,
        kShaderWrongIsland = 6,
    };

    struct LotRecord {
        bool visible = false;
        bool blocked = false;
        bool highlight = false;
        bool halomark = false;
        // 0 none, 1 a tiki, 2 the home tiki.
        int32_t tiki = 0;
        int32_t shaderState = kShaderNone;
    };

    struct LotRect {
        int32_t left, top, right, bottom;
    };
    // Map coordinates; lot 1 is not on the map.
    static constexpr LotRect m_LotRectTable[kNumLots] = {
        {109, 148, 287, 368},   {3000, 3000, 3001, 3001}, {269, 230, 375, 364},  {269, 98, 447, 250},
        {355, 230, 447, 366},   {480, 256, 574, 366},     {630, 290, 716, 426},  {691, 290, 793, 426},
        {649, 400, 751, 490},   {581, 475, 683, 593},     {657, 474, 743, 600},  {716, 424, 812, 550},
        {690, 513, 812, 615},   {788, 434, 870, 600},     {540, 392, 670, 540},  {730, 298, 860, 446},
        {937, 324, 1167, 474},  {999, 221, 1181, 347},    {909, 222, 1031, 378}, {909, 134, 1031, 250},
        {1003, 121, 1099, 175}, {1073, 158, 1183, 268},   {1000, 158, 1096, 268}, {1081, 59, 1145, 181},
        {1120, 59, 1184, 181},  {994, 61, 1098, 141},     {909, 89, 1031, 165},
    };
    // The map container's position with each island in view.
    static constexpr int32_t m_islandCenterPointTable[kNumIslands][2] = {{-2, -10}, {-414, -243}, {-631, -10}};
    static constexpr int32_t m_scrollTimeTable[kNumIslands][kNumIslands] = {
        {0, 470, 516}, {470, 0, 318}, {516, 318, 0}};

    LSMTarget();
    ~LSMTarget() override;

    void SetVariable(const char* name, const char* value) override;
    char* GetVariable(const char* name) override;
    char16_t* GetLocalizable(const char* name) override;
    void Update() override;

    // The island a lot index lies on; -1 outside 0..26.
    static int32_t IslandOfLot(int32_t lot);
    // The picture of a lot in a state; the blank picture for none.
    static uint32_t LotShader(int32_t lot, int32_t state);

    // The lot under the pointer in map coordinates, or kNoLot.
    int32_t GetLotAtCursor() const;
    // The travel text of the lot under the pointer.
    BString2 MakeTravelTimeMsg() const;

    const LotRecord* GetLot(int32_t lot) const;
    int32_t GetHighlightedLot() const { return m_lotHighlighted; }
    int32_t GetHomeLot() const { return m_homeLot; }
    int32_t GetCurrentIsland() const { return m_currentIsland; }
    int32_t GetDesiredIsland() const { return m_desiredIsland; }
    int32_t GetDisplayState() const { return m_displayState; }
    bool IsScrolling() const { return m_tweenActive; }
    bool IsInfoBoxOpen() const { return m_infoBoxOpen; }
    int32_t GetOpenBoxLength() const { return m_openBoxLength; }
    const EVec2& GetCursorPoint() const { return m_CursorPoint; }

private:
    void ResetCursor();
    void BuildLotRecords();
    // The lots' visibility and pictures, the halo mark, the island in view
    // and its text.
    void ShowFirstPictures();
    void UpdateAllLotVisibility();
    void UpdateAllLotShaders();
    void SetupIslandText();
    bool IslandHasVisibleLot(int32_t island) const;
    // The journey: select on the map.
    void Select();
    void MoveLeft();
    void MoveRight();
    void ToggleLegend();
    void ScrollToDesiredIsland();
    void TrackHighlight();
    void AnimateMarks();
    void UpdateInfoBox();
    // The width of the information box's text for the lot.
    int32_t InfoTextWidth(int32_t lot) const;
    bool ReachLot(int32_t lot, float& hours, uint8_t* path) const;
    bool OnMap() const { return m_displayState == 0; }
    bool ValidLot(int32_t lot) const { return lot >= 0 && lot < kNumLots && m_lots[lot]; }

    uint32_t m_filterId = 0;
    LotRecord* m_lots[kNumLots] = {};
    UIReflow m_reflow;
    UIStringGenerator m_shaderNameTable{"LSM_%s", kNumLots, 1};
    UIStringGenerator m_tikiShaderNameTable{"LSM_tiki%s", kNumLots, 1};
    int32_t m_lotHighlighted = kNoLot;
    int32_t m_currentLot = kNoLot;
    int32_t m_homeLot = kNoLot;
    int32_t m_offsetX = 0;
    int32_t m_offsetY = 0;
    int32_t m_neighborId = 0;
    int32_t m_updateCounter = 0;
    int32_t m_displayState = 0;
    int32_t m_currentIsland = 0;
    int32_t m_desiredIsland = 0;
    bool m_tweenActive = false;
    bool m_infoTweenActive = false;
    bool m_infoTweenActive2 = false;
    int32_t m_displayInfoLot = kNoLot;
    int32_t m_lastDisplayInfoLot = -2;
    bool m_infoBoxOpen = true;
    int32_t m_openBoxLength = 0;
    int32_t m_infoBoxCloseDelayCounter = 0;
    InteractorModule::CursorMovementTracker m_CursorTracker{20, 620, 20, 428};
    EVec2 m_CursorPoint{0.0f, 0.0f};
    bool m_lotHightlightInitialized = false;
    int32_t m_directionHighlighted = 0;
    int32_t m_lastFireFrame = -1;
    // The map was opened on a lot number outside 1..27: it leaves at once.
    bool m_bBadLot = false;
    bool m_bExists = false;
    bool m_bFirstPicturesShown = false;
};
