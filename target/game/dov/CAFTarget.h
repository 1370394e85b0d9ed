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

class DovVokRenderer;

class CAFTarget {
public:
    // The family's primary person: the first slot, where the selector
    // stands when the screen opens.
    static constexpr int32_t kPrimarySlot = 0;
    // "MEM_source" of a caller that wants the neighbourhood left alone.
    static constexpr int32_t kMemSourceKeepNeighborhood = 5;

    explicit CAFTarget(bool skipUI) : m_bSkipUI(skipUI) {}

    void LoadInitialScreen()
    {
        ++m_InitialScreens;
        GotoGame();
    }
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
        if (gd->SaveCreateAFamily(true, kPrimarySlot)) {
            m_bFamilySaved = true;
            Neighborhood* const hood = GetNeighborhood();
            if (hood && GetNghResFile()) hood->Save(GetNghResFile(), GetSaveFileVersion());
        }
        return true;
    }
    void PlayClosingSequence() { m_bClosingSequenceComplete = true; }
    bool IsClosingSequenceComplete() const { return m_bClosingSequenceComplete; }
    void PauseClosingSequence() { ++m_ClosingSequencePauses; }
    void UnpauseClosingSequence() { --m_ClosingSequencePauses; }
    void ResetToCAFMainMode() { ++m_MainModeResets; }
    // The family's people on the stage, as the slide show drives them.
    void FreezeVokAnimations() { ++m_AnimationFreezes; }
    void UpdateVokAnimations() { ++m_AnimationUpdates; }
    void UpdateVokAnimationTracksForNewSlide() { ++m_NewSlideTracks; }
    // Null for a slot without a person or off the family.
    DovVokRenderer* GetVokRenderer(int32_t slot) const
    {
        return slot >= 0 && slot < EFamilyConstructData::kNumSlots ? m_pVokRenderersForTest[slot] : nullptr;
    }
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
};
