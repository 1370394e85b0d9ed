// InLevelBaseState ('FINL'): the game flow's state while a lot is played,
// state 13 as InLevelStoryState. Each frame it runs the game modes (live
// play) and turns the flow requests of the in-game screens into screens:
// the heads-up display, the pause menu and its pages, shops, inventories,
// catalogues, options and save screens, at most one of each kind. It takes
// a game pause while the pause menu is open and leaves the level for the
// main menu (returning 2 to its caller) or for the person editor (a call of
// state 14). It owns the screens of its slots; the heads-up display, the
// pause menu, the memory-card manager and the pause menu's detail page are
// the game data's. Application thread.
#pragma once

#include "target/game/statemachine/StateMachineFlow.h"
#include "target/game/ui/core/UIDialog.h"

#include <cstdint>

class CLPTarget;
class COLTarget;
class EResource;
class GOLTarget;
class INGTarget;
class KBXTarget;
class KNLTarget;
class MSOTarget;
class NV5Target;
class O2TTarget;
class PLNTarget;
class PPCTarget;
class PRGTarget;
class SVQTarget;

class InLevelBaseState : public StateMachineFlow {
public:
    static constexpr uint32_t kMachineId = 0x46494E4C;  // 'FINL'
    // The game-flow states this one calls or hears back from.
    static constexpr int32_t kInLevelCreateAVokState = 14;
    static constexpr int32_t kChangeHouseState = 19;
    static constexpr uint32_t kPauseSound = 0x5D6996BB;
    static constexpr uint32_t kResumeSound = 0xE1327588;

    explicit InLevelBaseState(int32_t stateId);
    ~InLevelBaseState() override;

    // Entry: in level, the person switcher unlocked, the pause flags clear.
    void Reset() override;
    // Exit: the heads-up display goes; the slots' screens stay.
    void Shutdown() override;
    void Update(float seconds) override;
    // The game modes draw only while game play runs.
    void Draw(ERC* rc) override;

    // Lets the screens of the pause and save paths go and asks live mode to
    // leave the level.
    void HandleExitToMainMenu();
    // Notes for the person editor whether player 0 held the ray tool.
    void SavePlayerInteractorState();
    // Accepts the request and gives the movie screens the analog stick.
    void HandleFlowToIngameDialog();

    int32_t GetInteractorType() const { return m_InteractorType; }
    bool IsPauseMenuActive() const { return m_bPauseMenuActive; }
    bool IsResumeSimulation() const { return m_bResumeSimulation; }
    int32_t GetGoingToDovStage() const { return m_goingToDovStage; }
    PRGTarget* GetPRGTarget() const { return m_pPRGTarget; }
    O2TTarget* GetO2TTarget() const { return m_pO2TTarget; }
    INGTarget* GetINGTarget() const { return m_pINGTarget; }
    MSOTarget* GetMSOTarget() const { return m_pMSOTarget; }
    NV5Target* GetNV5Target() const { return m_pNV5Target; }
    PPCTarget* GetPPCTarget() const { return m_pPPCTarget; }
    SVQTarget* GetSVQTarget() const { return m_pSVQTarget; }
    KNLTarget* GetKNLTarget() const { return m_pKNLTarget; }
    KBXTarget* GetKBXTarget() const { return m_pKBXTarget; }
    PLNTarget* GetPLNTarget() const { return m_pPLNTarget; }
    CLPTarget* GetCLPTarget() const { return m_pCLPTarget; }
    COLTarget* GetCOLTarget() const { return m_pCOLTarget; }
    GOLTarget* GetGOLTarget() const { return m_pGOLTarget; }

private:
    // A request that waits for a screen, or that is not this state's, stays
    // pending.
    void HandleRequest(eGameState request);
    void GotoHUD();
    void GotoPauseMenu();
    void GotoGameSubmenu();
    void GoToWardrobe();
    void LeaveForMainMenu();
    void ReleaseRandomPetData();
    // The house change gave up on the new lot (its auto-save failed).
    bool HouseChangeFailed(int32_t returnValue) const;

    // The slot's screen, if any, is deleted first; a screen that cannot be
    // had leaves the slot empty. The person switcher stays locked either way.
    template <class Screen, class Slot, class... Args>
    void Replace(Slot*& slot, Args... args);

    int32_t m_InteractorType = 0;
    UIDialog m_UIDialog;
    PRGTarget* m_pPRGTarget = nullptr;
    O2TTarget* m_pO2TTarget = nullptr;
    INGTarget* m_pINGTarget = nullptr;
    MSOTarget* m_pMSOTarget = nullptr;
    NV5Target* m_pNV5Target = nullptr;
    PPCTarget* m_pPPCTarget = nullptr;
    SVQTarget* m_pSVQTarget = nullptr;
    KNLTarget* m_pKNLTarget = nullptr;
    KBXTarget* m_pKBXTarget = nullptr;
    PLNTarget* m_pPLNTarget = nullptr;
    CLPTarget* m_pCLPTarget = nullptr;
    COLTarget* m_pCOLTarget = nullptr;
    GOLTarget* m_pGOLTarget = nullptr;
    uint32_t m_nPreloadingDataID = 0;
    EResource* m_pRandomPetData = nullptr;
    bool m_bPauseMenuActive = false;
    bool m_bResumeSimulation = false;
    // Where the way to the wardrobe is. It belongs to the state, not the
    // program, and starts again on entry and whenever another request
    // replaces the wardrobe's: a wardrobe request cut off half-way must
    // not let the next one skip the house save and the auto-save.
    int32_t m_goingToDovStage = 0;
};

class InLevelStoryState final : public InLevelBaseState {
public:
    InLevelStoryState() : InLevelBaseState(13) {}
};
