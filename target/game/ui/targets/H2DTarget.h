// H2DTarget: the heads-up display's hub: its own dialogs, the modeless
// notices and the thought balloons, its action panel, the interaction menu
// and the household switcher. Until the display lands this is its least
// stand-in: the one hub, when the level (with its HUDTarget) or a test made
// it, recording what it was asked to show or close (the notices, balloons,
// tutorial pop-ups and see-through requests included), with the number of
// open modeless notices, and the interaction menu and switcher the level or
// a test gives it; the crafting screen it opens for a plan succeeds, and
// makes what a test says, unless a test says not.
#pragma once

#include "target/game/simulator/core/GoalUnlock.h"
#include "target/game/simulator/object/Interaction.h"
#include "target/game/ui/core/UIDialog.h"
#include "target/game/ui/targets/ActionMenu.h"
#include "target/game/ui/targets/SWSTarget.h"

#include <cstdint>
#include <string>
#include <vector>

class cXPerson;

class H2DTarget {
public:
    static H2DTarget* GetInstance() { return s_pInstance; }
    // The display the level made, or none; tests set their own.
    static void SetInstance(H2DTarget* hud) { s_pInstance = hud; }
    static void SetInstanceForTest(H2DTarget* hud) { SetInstance(hud); }
    // The game's pause references; the stand-in counts them (never below 0).
    static void IncPause(bool) { ++s_pauseCount; }
    static void ReleasePause(bool)
    {
        if (s_pauseCount > 0) --s_pauseCount;
    }
    static int32_t GetPauseCountForTest() { return s_pauseCount; }
    static void ResetPauseForTest() { s_pauseCount = 0; }
    static inline int32_t s_pauseCount = 0;

    // The modeless notices and thought balloons: the stand-in keeps a copy
    // of each request's fields, in order.
    struct DialogSpawn {
        enum Kind : int32_t { kModeless, kIntroThoughtBalloon } kind;
        UIDialogRequest request;
    };
    void SpawnModelessDialog(UIDialog* dialog) { m_DialogSpawns.push_back({DialogSpawn::kModeless, *dialog}); }
    void SpawnIntroThoughtBalloon(UIDialog* dialog)
    {
        m_DialogSpawns.push_back({DialogSpawn::kIntroThoughtBalloon, *dialog});
    }
    std::vector<DialogSpawn> m_DialogSpawns;

    // One call on the action panel or the household switcher.
    struct ActionCall {
        enum Kind : int32_t { kAdd, kAddToSwitcher, kRemove, kRemoveAll } kind;
        const Interaction* interaction;
        int32_t id;
        BString2 name;
        uint32_t shaderId;
        ERShader* shader;
        int32_t insertBeforeId;
    };

    void AddAction(Interaction* ia, const BString2& name, uint32_t shaderId, ERShader* shader, int32_t insertBefore)
    {
        m_actionCalls.push_back({ActionCall::kAdd, ia, ia->GetID(), name, shaderId, shader, insertBefore});
    }
    void AddActionVokSwitcher(Interaction* ia, const BString2& name, uint32_t shaderId, ERShader* shader,
                              int32_t insertBefore)
    {
        m_actionCalls.push_back({ActionCall::kAddToSwitcher, ia, ia->GetID(), name, shaderId, shader, insertBefore});
    }
    void RemoveAction(Interaction* ia)
    {
        m_actionCalls.push_back({ActionCall::kRemove, ia, ia->GetID(), {}, 0, nullptr, 0});
    }
    void RemoveAllActions() { m_actionCalls.push_back({ActionCall::kRemoveAll, nullptr, 0, {}, 0, nullptr, 0}); }
    bool IsActionQueueAvailable() const { return m_actionQueueAvailable; }
    void SetActionQueueAvailableForTest(bool on) { m_actionQueueAvailable = on; }

    std::vector<ActionCall> m_actionCalls;

    // The relationship panels' notice: the stand-in keeps each argument.
    void RelationshipChangeOccured(int32_t delta) { m_relationshipChanges.push_back(delta); }
    std::vector<int32_t> m_relationshipChanges;

    // The crafting screen for a plan: false when it cannot open (the plan
    // does not exist); the result of the last one, 0 when nothing was made.
    bool AutolaunchCrafting(int32_t planID)
    {
        m_craftingLaunches.push_back(planID);
        return !m_bCraftingFails;
    }
    int32_t GetCraftingResult() const { return m_craftingResult; }
    std::vector<int32_t> m_craftingLaunches;
    bool m_bCraftingFails = false;
    int32_t m_craftingResult = 0;

private:
    static inline H2DTarget* s_pInstance = nullptr;
    bool m_actionQueueAvailable = true;

public:
    // The generic call's services: the game-over screen, the modeless
    // notices (as many as a test says are open) and the interaction menu
    // (none unless a test gives one).
    void TriggerGameOver() { ++m_GameOvers; }
    int32_t CountModelessDialogs() const { return m_ModelessDialogs; }
    void CleanupModelessDialogs()
    {
        ++m_ModelessCleanups;
        m_ModelessDialogs = 0;
    }
    ActionMenu* m_pActionMenu = nullptr;
    int32_t m_GameOvers = 0;

    // The household switcher follows the selection: the stand-in keeps each
    // person it was told of, in order.
    void SelectedPersonChanged(cXPerson* person) { m_SelectionChanges.push_back(person); }
    std::vector<cXPerson*> m_SelectionChanges;
    int32_t m_ModelessDialogs = 0;
    int32_t m_ModelessCleanups = 0;

    // Whether the display should show: the stand-in answers what a test or
    // the live mode set last, hidden until then.
    static bool ShouldH2DBeVisible() { return s_bShouldBeVisible; }
    static void SetShouldH2DBeVisible(bool visible) { s_bShouldBeVisible = visible; }
    static inline bool s_bShouldBeVisible = false;

    // A reward moment has closed; the stand-in counts them.
    void RewardMomentDialogClosed() { ++m_RewardMomentsClosed; }
    int32_t m_RewardMomentsClosed = 0;

    // Whether the pause menu is over the display, as it was last told.
    void SetPauseMenuActive(bool active) { m_bPauseMenuActive = active; }
    bool GetPauseMenuActive() const { return m_bPauseMenuActive; }
    bool m_bPauseMenuActive = false;

    // The interaction menu's movie: the stand-in's menu needs none, so it is
    // ready as soon as there is a menu.
    bool IsActionMenuFlashReady() const { return m_pActionMenu != nullptr; }

    // The person switcher, when there is one (the level makes it; tests give
    // their own); without it nothing is active and nobody picked.
    SWSTarget* m_pSWSTarget = nullptr;
    bool IsVokSwitcherActive() const { return m_pSWSTarget && m_pSWSTarget->IsActive(); }
    void ActivateVokSwitcher()
    {
        if (m_pSWSTarget) m_pSWSTarget->Activate();
    }
    void DeactivateVokSwitcher()
    {
        if (m_pSWSTarget) m_pSWSTarget->Deactivate();
    }
    cXPerson* GetVokSwitcherPlayer() const { return m_pSWSTarget ? m_pSWSTarget->GetPickedPerson() : nullptr; }

    // The top-level tabs: the stand-in has none, so the pointer is never
    // over them and no screen opened from them waits to return.
    bool IsCursorOverSuperHud() const { return false; }
    bool IsHudReturnPending() const { return m_bHudReturnPending; }
    void SetHudReturnPending(bool pending) { m_bHudReturnPending = pending; }
    bool m_bHudReturnPending = false;

    // The see-through cycle of hut objects: the stand-in counts the requests.
    void ToggleHutObjectTransparency() { ++m_HutTransparencyToggles; }
    int32_t m_HutTransparencyToggles = 0;

    // The tutorial pop-ups: the stand-in keeps each request's index and
    // keys, in order.
    struct TutorialRequest {
        int32_t index;
        std::string titleKey;
        std::string bodyKey;
    };
    void TryCreateTutorialDialog(GoalUnlock::TutorialUnlockIndex index, const char* titleKey, const char* bodyKey,
                                 bool, bool, void (*)(int))
    {
        m_TutorialRequests.push_back({index, titleKey ? titleKey : "", bodyKey ? bodyKey : ""});
    }
    std::vector<TutorialRequest> m_TutorialRequests;
    // A fire the display asked for, started once the display is back.
    bool m_StartFire = false;
};
