// COLTarget: screen "COL" (73), the family's two collections of nine
// pieces: tab 0 the hieroglyphs, tab 1 the treasure map. The pieces found
// are counted from the family inventory at each ask and shown as found
// from the first on, whichever the family picked up. The game keeps
// running under it: its button filter holds back only the commands that
// would open the display's menu or change the game's speed. The in-level
// state makes it on request 46 and deletes it on 10 and 26; it posts 26
// when the player leaves. At most one lives. Application thread.
#pragma once

#include "common/base/core/EVec.h"
#include "target/game/interactor/CursorMovementTracker.h"
#include "target/game/interactor/WiiMoteToGridInteractor.h"
#include "target/game/ui/core/UIStringGenerator.h"
#include "target/game/ui/targets/UIObjectBase.h"

#include <cstdint>

class COLTarget : public UIObjectBase {
public:
    enum Tab : int32_t { kTabHieroglyphs = 0, kTabTreasureMap = 1 };
    static constexpr int32_t kNumTabs = 2;
    static constexpr int32_t kNumPieces = 9;
    static constexpr int32_t kGridKeys = 4;
    // "1," or "0," for each piece and the terminator.
    static constexpr uint32_t kCountsSize = 3 * kNumPieces + 1;

    static constexpr uint32_t kTitleIcon = 0x41AE6FABu;
    static constexpr uint32_t m_heiroglyphics_shaders[kNumPieces] = {
        0xDF22307Cu, 0xA82500EAu, 0x312C5150u, 0x462B61C6u, 0xD84FF465u,
        0xAF48C4F3u, 0x36419549u, 0x4146A5DFu, 0xD1F9B84Eu,
    };
    static constexpr uint32_t m_treasure_map_shaders[kNumPieces] = {
        0xD2501765u, 0xA55727F3u, 0x3C5E7649u, 0x4B5946DFu, 0xD53DD37Cu,
        0xA23AE3EAu, 0x3B33B250u, 0x4C3482C6u, 0xDC8B9F57u,
    };
    // The two tab icons while each tab is shown, the shown one lit.
    struct TabPictures {
        uint32_t icon0;
        uint32_t icon1;
    };
    static constexpr TabPictures kTabPictures[kNumTabs] = {{0x96277EA5u, 0x0AF9FD4Cu}, {0xA74E337Du, 0xB3F22D40u}};

    COLTarget();
    ~COLTarget() override;

    void SetVariable(const char* name, const char* value) override;
    char* GetVariable(const char* name) override;
    char16_t* GetLocalizable(const char* name) override;
    void Update() override;

    // Shows the tab (any but 1 is 0): its tab pictures, and with pieces its
    // nine piece pictures too.
    void ChangeTab(int32_t tab, bool pieces);
    // The pieces found of the tab's collection: 0 without an inventory.
    static int32_t GetFoundPieces(int32_t tab);
    static int32_t GetNumberOfPiecesThisTab() { return kNumPieces; }

    int32_t GetTab() const { return m_tab; }
    bool IsMovieLoaded() const { return m_COLLoaded; }
    uint32_t GetFilterId() const { return m_filterId; }
    const InteractorModule::WiiMoteToGridInteractor& GetGrid() const { return m_WiiMoteToGridInteractor; }

private:
    char* CountsAnswer() const;

    UIStringGenerator m_shaderNameTable{"COL_shdr%s", kNumPieces, 1};
    int32_t m_tab = kTabHieroglyphs;
    uint32_t m_filterId = 0;
    bool m_COLLoaded = false;
    InteractorModule::WiiMoteToGridInteractor m_WiiMoteToGridInteractor{kGridKeys, "colSel", nullptr,
                                                                       "colDeSelectAll"};
    InteractorModule::CursorMovementTracker m_CursorTracker{-30, 640, -35, 448};
    EVec2 m_CursorPoint{0.0f, 0.0f};
};
