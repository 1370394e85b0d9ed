// CAFTarget: the family editor's screen. Until character creation lands this
// is its least stand-in: it keeps whether it was made without its user
// interface, and once its screen is asked for it accepts the family the
// game data prepared as it stands (family 1 in a new game) as the editor's
// "done" does: the family saved into the neighbourhood as a new game's, the
// transition a new game's, then the memory-card manager asked for, which
// offers the save before play. It counts the calls the game flow makes on
// it, finishes its closing sequence at once, keeps how many pauses of that
// sequence are still held and shuts down as soon as it is asked to. It
// counts what the family stage's slide show asks of its people and holds
// the stage renderers a test gives it. Its users link the hub it calls.
//
// Behind the developer switch "-dovscript NAME" (a text file on the disc,
// DovFamilyScript) it is a scripted family screen instead, making a new
// game's family anew (the prepared members let go of): the stage's
// mediator, scene, and the first slot's edited person and renderer,
// edited a script line a frame once no change is under way; "done" stores
// that person into its slot with its 32 x 32 portrait (also written as
// "portrait<slot>.png" on the host) and goes to the game as above, and the
// closing sequence is the scene's. A script that cannot be read or run
// traces why and finishes as without the switch, storing nothing of it.
#pragma once

#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/hub/HoodManager.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/core/NghResFile.h"
#include "target/game/simulator/objectdata/Commander.h"
#include "target/game/statemachine/StateMachineFlow.h"
#include "target/game/ui/core/UIDB.h"

#include <cstdint>
#include <memory>

class DovFamilyScript;
class DovMediator;
class DovSceneDefault;
class DovVokRenderer;
class DovVokState;
class ERC;

class CAFTarget {
public:
    // The family's primary person: the first slot, where the selector
    // stands when the screen opens.
    static constexpr int32_t kPrimarySlot = 0;
    // "MEM_source" of a caller that wants the neighbourhood left alone.
    static constexpr int32_t kMemSourceKeepNeighborhood = 5;

    // The developer switch naming the script.
    static constexpr const char* kScriptSwitch = "-dovscript";

    explicit CAFTarget(bool skipUI);
    CAFTarget(const CAFTarget&) = delete;
    CAFTarget& operator=(const CAFTarget&) = delete;
    ~CAFTarget();

    void LoadInitialScreen();
    // A frame of the scripted screen: the stage, then the script's next
    // line once no change is under way. Nothing without a script.
    void Update(float dt);
    // The scripted screen's stage and person. Nothing without a script.
    void Draw(ERC* rc);
    // Starts the scripted screen over the script's text, its person in slot
    // 0 of a family made anew; false (nothing made) without a text or
    // family data.
    bool StartScript(std::unique_ptr<DovFamilyScript> script);
    bool IsScripted() const { return m_pScriptMediator != nullptr; }
    // The edited slot of the scripted screen, -1 without one.
    int32_t GetScriptSlot() const { return m_nScriptSlot; }
    DovMediator* GetScriptMediator() const { return m_pScriptMediator.get(); }
    // The slot's member stored into the family data: its description,
    // personality and archetype, and its 32 x 32 portrait.
    void SaveCharToFamilySlot(int32_t slot);
    // The editor's "done".
    void GotoGame()
    {
        SaveDOVDataToNeighborhood();
        EGlobal::SetTransitionType(Globs::kTTNewGame);
        StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_MEMORY_TARGET);
    }
    // Whether the family stands: false when it has nobody.
    bool SaveDOVDataToNeighborhood()
    {
        if (UIDB::UIDBGetInt("MEM_source") == kMemSourceKeepNeighborhood) return true;
        GameData* const gd = GetGameData();
        const EFamilyConstructData* const family = gd->m_pFamilyConstructData;
        bool anyone = false;
        for (int32_t i = 0; family && i < EFamilyConstructData::kNumSlots; ++i)
            anyone = anyone || family->m_vokCustomData[i].IsVokInSlot();
        if (!anyone) return false;
        // The person being edited is the family's primary one.
        if (gd->SaveCreateAFamily(true, m_nScriptSlot >= 0 ? m_nScriptSlot : kPrimarySlot)) {
            m_bFamilySaved = true;
            Neighborhood* const hood = GetNeighborhood();
            if (hood && GetNghResFile()) hood->Save(GetNghResFile(), GetSaveFileVersion());
        }
        return true;
    }
    void PlayClosingSequence();
    bool IsClosingSequenceComplete() const;
    void PauseClosingSequence();
    void UnpauseClosingSequence();
    void ResetToCAFMainMode() { ++m_MainModeResets; }
    // The family's people on the stage, as the slide show drives them.
    void FreezeVokAnimations() { ++m_AnimationFreezes; }
    void UpdateVokAnimations() { ++m_AnimationUpdates; }
    void UpdateVokAnimationTracksForNewSlide() { ++m_NewSlideTracks; }
    // Null for a slot without a person or off the family.
    DovVokRenderer* GetVokRenderer(int32_t slot) const;
    void Shutdown() { m_bShutdown = true; }
    bool IsShuttingdown() const { return false; }
    bool IsShutdown() const { return m_bShutdown; }

    bool m_bSkipUI;
    int32_t m_InitialScreens = 0;
    int32_t m_MainModeResets = 0;
    bool m_bClosingSequenceComplete = false;
    bool m_bShutdown = false;
    bool m_bFamilySaved = false;
    int32_t m_ClosingSequencePauses = 0;
    int32_t m_AnimationFreezes = 0;
    int32_t m_AnimationUpdates = 0;
    int32_t m_NewSlideTracks = 0;
    DovVokRenderer* m_pVokRenderersForTest[EFamilyConstructData::kNumSlots] = {};

private:
    // The script's end: stored and to the game when done, else the family
    // as prepared; the stage stays for the closing sequence when done.
    void FinishScript(bool done);
    void StopScript();

    std::unique_ptr<DovMediator> m_pScriptMediator;
    // Held by the mediator.
    DovSceneDefault* m_pScriptScene = nullptr;
    std::unique_ptr<DovVokState> m_pScriptState;
    std::unique_ptr<DovVokRenderer> m_pScriptRenderer;
    std::unique_ptr<DovFamilyScript> m_pScript;
    int32_t m_nScriptSlot = -1;
    // The slots the game data had filled, given back when the script fails.
    bool m_bPreparedInSlot[EFamilyConstructData::kNumSlots] = {};
};
