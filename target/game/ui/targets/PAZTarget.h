// PAZTarget: screen "PZ5" (51), the pause menu, the hub of paused play. It
// shows nine destinations with the selected person's portrait, name, money
// and pet points, and sends the player on by posting a flow request; it
// never opens a screen itself. A destination is refused, back to live play,
// while the selected person is about to die (or nobody is selected outside
// author mode), and the ones that leave the lot also while the pause menu
// is locked. The row it was left on is where the next menu starts. The
// in-level state makes it on request 26 (the flag says whether from live
// play) and deletes it as it takes a destination. Application thread.
#pragma once

#include "common/base/core/EVec.h"
#include "target/game/interactor/CursorMovementTracker.h"
#include "target/game/interactor/WiiMoteToGridInteractor.h"
#include "target/game/ui/targets/UIObjectBase.h"

#include <cstdint>

struct PAZItemInfo {
    int32_t mItemID;
    const char* mFlashShaderName;
    uint32_t mShaderId;
    const char* mTabNameID;
    int32_t mAcceptID;
    int32_t mCancelID;
};

class PAZTarget : public UIObjectBase {
public:
    static constexpr int32_t kNumItems = 9;
    static constexpr int32_t kGridKeys = 12;
    // Cancelling with a row of this code closes the menu.
    static constexpr int32_t kCancelClose = 12;
    static constexpr uint32_t kRefusedSound = 0x3804219Fu;
    static constexpr uint32_t kNoPortrait = 0x9F93FF74u;
    static constexpr uint32_t kIconPicture = 0x656D5C79u;

    // What choosing a row does.
    enum Destination : int32_t {
        kPlans = 0,
        kInventory = 1,
        kPersonalInfo = 2,
        kNeighborhood = 3,
        kOptions = 4,
        kGoals = 5,
        kCollectibles = 6,
        kWardrobe = 7,
        kSaveQuit = 8,
        kObjectCatalog = 9,
        kBuyCatalog = 10,
    };

    static const PAZItemInfo sRootItems[kNumItems];
    // The row selected when the last menu closed.
    static inline int32_t sInitialSelectedItem_Root = 0;
    static void ResetForTest() { sInitialSelectedItem_Root = 0; }

    explicit PAZTarget(bool launchFromLiveMode = true);
    ~PAZTarget() override;

    char* GetVariable(const char* name) override;
    void SetVariable(const char* name, const char* value) override;
    char16_t* GetLocalizable(const char* name) override;
    void Update() override;

    // The last menu's movie is gone: a new menu may be made.
    static bool FlashScreenReady();

    bool IsLaunchFromLiveMode() const { return m_launchFromLiveMode; }
    bool IsMovieLoaded() const { return m_bPAZLoaded; }
    int32_t GetSelectedItem() const { return m_SelectedItem; }
    const InteractorModule::WiiMoteToGridInteractor& GetGrid() const { return m_WiiMoteToGridInteractor; }

    // "1" or "0" for each row in table order, joined by commas.
    static void IconStates(char (&out)[2 * kNumItems]);

private:
    void TabSelected();
    void Refuse();

    bool m_bPAZLoaded = false;
    const PAZItemInfo* m_pItemInfoArray = sRootItems;
    uint32_t m_ControllerFilterID = 0;
    int32_t m_SelectedItem = 0;
    bool m_launchFromLiveMode;
    InteractorModule::WiiMoteToGridInteractor m_WiiMoteToGridInteractor{kGridKeys, "pazSel", nullptr, nullptr};
    InteractorModule::CursorMovementTracker m_CursorTracker{-30, 640, -35, 448};
    EVec2 m_CursorPoint{0.0f, 0.0f};
};
