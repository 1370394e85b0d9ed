/*
 * Creates a family member from a script named on the command line, or goes straight to the game
 * when there is none. StartScript builds a mediator with a scene, a person's state and a renderer
 * as its listeners, and Update then advances them and the script together. FinishScript stores the
 * person and a portrait in the family slot, or on failure puts the prepared slots back; both ways
 * end in GotoGame. The drawing and closing-sequence methods work on the same scene and renderer
 * while a script is present.
 */
#include "target/game/dov/CAFTarget.h"

#include "common/base/core/CharClass.h"
#include "common/base/core/WideString.h"
#include "common/base/stdio/DbgTrace.h"
#include "common/base/stdio/Sprintf.h"
#include "common/engine/core/EApp.h"
#include "common/engine/graphics/EGraphics.h"
#include "common/engine/graphics/TextureUtils.h"
#include "target/game/dov/DovEvents.h"
#include "target/game/dov/DovFamilyScript.h"
#include "target/game/dov/DovMediator.h"
#include "target/game/dov/DovSceneDefault.h"
#include "target/game/dov/DovVokDescription.h"
#include "target/game/dov/DovVokRenderer.h"
#include "target/game/dov/DovVokState.h"
#include "target/game/dov/VokImageMaker.h"
#include "target/game/simulator/core/ENeighborhoodCustomChar.h"

#include <cstring>
#include <new>

namespace {

// The family screen's mode of the character-creation stage.
constexpr int32_t kFamilyDovMode = 6;
constexpr int32_t kPortraitSide = 32;
// The stage's view of the family in the boat.
constexpr uint32_t kFamilyCameraAngle = 8;

// The script's disc file: what follows the switch in its own argument, or
// the argument after it.
const char* ScriptName()
{
    if (!_pApp) return nullptr;
    for (int i = 0; i < _pApp->m_nArgc; ++i) {
        const char* const arg = _pApp->m_ppszArgv[i];
        const size_t length = std::strlen(CAFTarget::kScriptSwitch);
        // Just the switch's own length is compared, without regard to case, so an argument with
        // the name attached matches as well.
        if (!arg || AsciiCompareNoCaseN(arg, CAFTarget::kScriptSwitch, unsigned(length)) != 0) continue;
        const char* rest = arg + length;
        if (*rest == '=') ++rest;
        if (*rest) return rest;
        // A bare switch, with or without '=', takes the next argument as the name; as the last
        // argument it gives null, which means no script. The result points into the argument list
        // and is not to be freed.
        return i + 1 < _pApp->m_nArgc ? _pApp->m_ppszArgv[i + 1] : nullptr;
    }
    return nullptr;
}

}  // namespace

CAFTarget::CAFTarget(bool skipUI) : m_bSkipUI(skipUI) {}

CAFTarget::~CAFTarget() { StopScript(); }

void CAFTarget::LoadInitialScreen()
{
    ++m_InitialScreens;
    if (const char* const name = ScriptName()) {
        auto script = std::make_unique<DovFamilyScript>();
        // A script that cannot be loaded or started is traced, and control falls through to
        // GotoGame as if none had been named.
        if (script->LoadFromFile(name) && StartScript(std::move(script))) return;
        ULMDbgTrace("dov script \"%s\" cannot be read\n", name);
    }
    GotoGame();
}

bool CAFTarget::StartScript(std::unique_ptr<DovFamilyScript> script)
{
    // Any earlier script ends here, even if the checks below then return false.
    StopScript();
    EFamilyConstructData* const family = GetGameData()->m_pFamilyConstructData;
    if (!script || !family) return false;
    // A new game's family is made anew of the people created here: the
    // members the game data prepared are let go of, and the script's
    // person is the first.
    for (int32_t i = 0; i < EFamilyConstructData::kNumSlots; ++i) {
        // Just the in-slot flags are cleared, after being noted, so FinishScript can restore the
        // prepared family by setting them back.
        m_bPreparedInSlot[i] = family->m_vokCustomData[i].IsVokInSlot();
        family->m_vokCustomData[i].SetVokInSlot(false);
    }
    const int32_t slot = 0;
    m_pScript = std::move(script);
    m_nScriptSlot = slot;
    m_pScriptMediator = std::make_unique<DovMediator>();
    DovMediator& mediator = *m_pScriptMediator;
    mediator.SetDovMode(kFamilyDovMode);
    mediator.SetCAFTarget(this);
    m_pScriptScene = new DovSceneDefault;
    // The mediator holds the scene's only reference.
    mediator.SetScene(m_pScriptScene);
    mediator.AddListener(m_pScriptScene);
    m_pScriptScene->Init();
    m_pScriptScene->InitCamera(kFamilyCameraAngle);
    DovVokDescription person(false);
    m_pScriptState = std::make_unique<DovVokState>(person, slot);
    mediator.AddListener(m_pScriptState.get());
    mediator.SetVokState(m_pScriptState.get());
    m_pScriptRenderer = std::make_unique<DovVokRenderer>(slot, true);
    mediator.AddListener(m_pScriptRenderer.get());
    mediator.SetVokRenderer(m_pScriptRenderer.get());
    // Posted last, once the scene, the state and the renderer are all listeners and can receive
    // it.
    mediator.PostEvent(DovEventInitCharacter(*m_pScriptState->GetVokDescription(), true, slot, true));
    return true;
}

void CAFTarget::StopScript()
{
    // The mediator lets go of its listeners and its plain pointers before the objects behind them
    // are destroyed. With no script running the whole method does nothing harmful, so the
    // destructor and StartScript call it without a test.
    if (m_pScriptMediator) {
        m_pScriptMediator->RemoveAllListeners();
        m_pScriptMediator->SetVokRenderer(nullptr);
        m_pScriptMediator->SetVokState(nullptr);
        m_pScriptMediator->SetScene(nullptr);
    }
    m_pScriptRenderer.reset();
    m_pScriptState.reset();
    m_pScriptMediator.reset();
    // The pointer was borrowed from the mediator's reference, which is gone by now, so it must not
    // be used again.
    m_pScriptScene = nullptr;
    m_pScript.reset();
    // No valid slot equals -1, so SaveCharToFamilySlot refuses every slot until a new script
    // starts.
    m_nScriptSlot = -1;
}

void CAFTarget::Update(float dt)
{
    if (!IsScripted()) return;
    m_pScriptScene->Update(dt);
    m_pScriptRenderer->Update(dt);
    // The scene and renderer go on updating above, but the script waits while clothes are changing
    // and is not stepped again once finished.
    if (m_pScript->IsFinished() || m_pScriptRenderer->IsChangingClothes()) return;
    const DovFamilyScript::Result result = m_pScript->Step(*m_pScriptMediator);
    if (result == DovFamilyScript::kFailed) {
        // The line number has to be read before FinishScript(false), which destroys the script.
        ULMDbgTrace("dov script line %d\n", int(m_pScript->GetLineNumber()));
        FinishScript(false);
    } else if (result == DovFamilyScript::kDone) {
        FinishScript(true);
    }
}

// Failure tears the script's objects down; success leaves them in place, so the person can still
// be drawn and the closing sequence played.
void CAFTarget::FinishScript(bool done)
{
    if (!done) {
        // As without the script: the family as the game data prepared it.
        EFamilyConstructData* const family = GetGameData()->m_pFamilyConstructData;
        for (int32_t i = 0; i < EFamilyConstructData::kNumSlots; ++i)
            family->m_vokCustomData[i].SetVokInSlot(m_bPreparedInSlot[i]);
        StopScript();
        GotoGame();
        return;
    }
    const int32_t slot = m_nScriptSlot;
    // The save comes first because the portrait and the names below are read back from the stored
    // slot.
    SaveCharToFamilySlot(slot);
    const ENeighborhoodCustomChar& stored = GetGameData()->m_pFamilyConstructData->m_vokCustomData[slot];
    char name[32];
    Snprintf(name, int(sizeof name), "portrait%d.png", int(slot));
    // The image maker leaves the picture bottom row first.
    if (!TextureUtils::WritePNG(name, stored.GetThumbnailTexturePtr(), true))
        ULMDbgTrace("dov script: %s not written\n", name);
    const DovVokDescription* const desc = stored.GetCustomVokDescription();
    char first[DovVokDescription::kNameLength];
    char last[DovVokDescription::kNameLength];
    CopyWStringToCharStr(desc->GetFirstName().c_str(), first, DovVokDescription::kNameLength);
    CopyWStringToCharStr(desc->GetLastName().c_str(), last, DovVokDescription::kNameLength);
    ULMDbgTrace("dov script done at line %d: %s %s in slot %d\n", int(m_pScript->GetLineNumber()), first, last,
                int(slot));
    GotoGame();
}

void CAFTarget::SaveCharToFamilySlot(int32_t slot)
{
    EFamilyConstructData* const family = GetGameData()->m_pFamilyConstructData;
    // The script's own slot is the one with a state and a renderer to save from, so other slots
    // are refused.
    if (!family || slot < 0 || slot >= EFamilyConstructData::kNumSlots || slot != m_nScriptSlot) return;
    ENeighborhoodCustomChar& data = family->m_vokCustomData[slot];
    const DovVokDescription& member = *m_pScriptState->GetVokDescription();
    data.SetVokInSlot(true);
    // The slot gets its own copy, since the script's state is destroyed by StopScript.
    auto* const copy = new (std::nothrow) DovVokDescription(true);
    if (copy) copy->CopyFrom(member);
    data.SetCustomVokDescription(copy);
    data.SetNeighborData(0, 0);
    const int32_t personality[] = {5, 1, 4, 6, 2};
    // The table maps the person's value i to a data entry, scaled by 100: value 0 goes to entry 5
    // and value 1 to entry 1, and a value of 3 is stored as 300.
    for (int32_t i = 0; i < 5; ++i) data.SetNeighborData(personality[i], int16_t(member.GetPersonalityValue(i) * 100));
    data.SetNeighborData(48, int16_t(member.GetArchetype()));
    m_pScriptMediator->SetVokState(m_pScriptState.get());
    data.SetThumbnailTexturePtr(m_pScriptRenderer->CreateImage(kIMAGE_MODEL_SET_TYPE_PORTRAIT, kPortraitSide,
                                                               kPortraitSide, 8, 0));
}

void CAFTarget::Draw(ERC* rc)
{
    if (!IsScripted() || !rc) return;
    m_pScriptScene->Draw(rc);
    EMat4 orient;
    // The scene decides where the slot's person sits, so the orientation is fetched on each draw
    // and set before the renderer draws.
    m_pScriptScene->GetVokOrient(m_pScriptScene->MapVokIndexToCrewPosition(uint32_t(m_nScriptSlot)), orient);
    m_pScriptRenderer->SetBaseOrient(orient);
    m_pScriptRenderer->Draw(rc);
}

// With no scene there is nothing to play, so the sequence counts as complete at once and a caller
// waiting on IsClosingSequenceComplete is not held up.
void CAFTarget::PlayClosingSequence()
{
    if (IsScripted())
        m_pScriptScene->PlayClosingSequence();
    else
        m_bClosingSequenceComplete = true;
}

bool CAFTarget::IsClosingSequenceComplete() const
{
    return IsScripted() ? m_pScriptScene->IsClosingSequenceComplete() : m_bClosingSequenceComplete;
}

void CAFTarget::PauseClosingSequence()
{
    // The count moves with or without a script, so each pause needs its matching unpause to bring
    // it back.
    ++m_ClosingSequencePauses;
    if (IsScripted()) m_pScriptScene->PauseSequence();
}

void CAFTarget::UnpauseClosingSequence()
{
    --m_ClosingSequencePauses;
    if (IsScripted()) m_pScriptScene->UnpauseSequence();
}

DovVokRenderer* CAFTarget::GetVokRenderer(int32_t slot) const
{
    if (slot < 0 || slot >= EFamilyConstructData::kNumSlots) return nullptr;
    // The target keeps ownership of this renderer, and the pointer is good until StopScript.
    if (IsScripted() && slot == m_nScriptSlot) return m_pScriptRenderer.get();
    return m_pVokRenderersForTest[slot];
}
