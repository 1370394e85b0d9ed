#include "target/game/dov/DOVTargetMorvo.h"

#include "target/game/dov/DovMediator.h"
#include "target/game/dov/DovNpcEditor.h"
#include "target/game/hub/EGlobal.h"

DOVTargetMorvo::DOVTargetMorvo(bool skipUI) : m_bSkipUI(skipUI) {}

// The editor leaves the mediator's listeners before it goes; a mediator
// gone first has already let go of it (and cleared its mediator).
DOVTargetMorvo::~DOVTargetMorvo()
{
    if (m_pNpcEditor && m_pNpcEditor->GetMediator()) m_pNpcEditor->GetMediator()->RemoveListener(m_pNpcEditor.get());
}

void DOVTargetMorvo::Init(DovMediator* mediator)
{
    if (m_pNpcEditor || !mediator) return;
    const auto& cheats = GetULMGlobals()->Cheats;
    if (!cheats.m_dovEnableVokNpcEditing && !cheats.m_dovEnableIconEditing) return;
    m_pNpcEditor = std::make_unique<DovNpcEditor>();
    mediator->AddListener(m_pNpcEditor.get());
    m_pNpcEditor->Enable(cheats.m_dovEnableVokNpcEditing ? DovNpcEditor::kEDIT_NPC : DovNpcEditor::kEDIT_ICONS);
}

void DOVTargetMorvo::Update(float dt)
{
    if (m_pNpcEditor) m_pNpcEditor->Update(dt);
}

void DOVTargetMorvo::Draw(ERC* rc)
{
    if (m_pNpcEditor) m_pNpcEditor->Draw(rc);
}
