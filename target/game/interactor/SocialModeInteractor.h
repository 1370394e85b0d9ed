// SocialModeInteractor (kind 8): the tool for a person in social mode. It
// takes no movement or pointer input of its own: between its start and its
// stop it narrows the player's controller with two filters, keeps its
// position on the selected person and records which interaction the player
// chose from a menu. The manager reserves its kind but makes none.
#pragma once

#include "target/game/interactor/Interactor.h"
#include "target/game/interactor/InteractorVisualizer.h"

#include <cstdint>

class EController;

namespace InteractorModule {

class SocialModeInteractor : public Interactor {
public:
    // Nothing chosen since the last reset.
    static constexpr int32_t kNoChoice = -1;
    // A choice made without an interaction.
    static constexpr int32_t kChoseNothing = -2;

    void OnCreate() override;
    void OnDestroy() override;
    void OnStart(const InteractorParams* params) override;
    void OnStop() override;
    void Update(float dt) override;
    void GetInteractorInfo(InteractorInfo&) override {}
    void OnCommandReleased(InteractorCommand) override {}
    void OnCommandUpdate(InteractorCommand, float) override {}
    void ResetInputState() override;
    float GetSelectionRadius() override { return 0.0f; }
    bool ChooseAction(Interaction* ia) override;
    void PreDraw(InteractorVisualizer& visualizer) override { visualizer.PreDraw(*this); }
    void Draw(InteractorVisualizer& visualizer) override { visualizer.Draw(*this); }

    void ResetChosenAction() { m_ChosenActionID = kNoChoice; }
    int32_t GetChosenActionID() const { return m_ChosenActionID; }
    uint32_t GetExternalFilterId() const { return m_externalFilterId; }
    uint32_t GetInternalFilterId() const { return m_internalFilterId; }

private:
    // The index of the chosen interaction in its object's tree table.
    int32_t m_ChosenActionID = kNoChoice;
    uint32_t m_externalFilterId = 0;
    uint32_t m_internalFilterId = 0;
    // The filters go from the controller they were put on, though the
    // player's controller may have changed since.
    EController* m_pFilterController = nullptr;
};

}  // namespace InteractorModule
