// DOVArchetypeTarget: screen "CHT" (20), the person editor's chooser of
// seven archetypes (ready-made occupation looks) for a new person. It keeps
// a copy of the person as the chooser opened, the highlighted archetype and
// its name and description for the person's sex, read anew at every ask;
// the editor dresses the person on "CHT_Accept" and deletes the chooser.
// It holds one controller filter of its own; the editor calls its Update
// every frame. Application thread.
#pragma once

#include "common/base/core/EVec.h"
#include "target/game/dov/DovListener.h"
#include "target/game/dov/DovUtils.h"
#include "target/game/dov/DovVokDescription.h"
#include "target/game/interactor/CursorMovementTracker.h"
#include "target/game/interactor/WiiMoteToGridInteractor.h"
#include "target/game/ui/core/UIStringGenerator.h"
#include "target/game/ui/targets/UIObjectBase.h"

#include <cstdint>

class DovMediator;

class DOVArchetypeTarget : public UIObjectBase, public DovListener {
public:
    static constexpr int32_t kGridKeys = 9;
    static constexpr uint32_t kFilterPriority = 100;
    static constexpr uint32_t kBrowseSound = 0xD2EA5CE5u;
    static constexpr uint32_t kTitleIcon = 0xF93864ECu;
    static constexpr uint32_t kTypeIcons[kNUM_ARCHETYPES] = {
        0x2BFAB9A4u, 0x7EDF2272u, 0x0225E17Eu, 0xAB0B00FEu, 0xF1D13CE0u, 0x42637E20u, 0x57A0CB3Du,
    };

    explicit DOVArchetypeTarget(DovMediator& mediator);
    ~DOVArchetypeTarget() override;

    void SetVariable(const char* name, const char* value) override;
    char* GetVariable(const char* name) override;
    char16_t* GetLocalizable(const char* name) override;
    void Update() override;

    eArchetype GetSelectedArchetype() const { return m_selectedArchetype; }
    DovVokDescription* GetStoredVokDescription() { return &m_storedVokDescription; }
    bool IsCharacterMale() const;
    uint32_t GetButtonFilter() const { return m_buttonFilter; }

    // The archetype's texts into text (a scratch of 4096 units); empty
    // outside the seven.
    void ParseNameText(eArchetype archetype, char16_t* text) const;
    static void ParseDescriptionText(eArchetype archetype, char16_t* text);

private:
    eArchetype m_selectedArchetype = kARCHETYPE_RANGER;
    UIStringGenerator m_archetypeShaderTable{"CHT_TypeIcon%s", kNUM_ARCHETYPES, 1};
    uint32_t m_buttonFilter = 0;
    DovVokDescription m_storedVokDescription{false};
    InteractorModule::WiiMoteToGridInteractor m_WiiMoteToGridInteractor{kGridKeys, "chtSel", nullptr, nullptr};
    InteractorModule::CursorMovementTracker m_CursorTracker{-30, 640, -35, 448};
    EVec2 m_CursorPoint{0.0f, 0.0f};
};
