// The family screen driven by a developer script ("-dovscript NAME"): the
// script takes the first free slot of a family made anew instead of the
// person editor, and its "done" saves and goes to the game as the menu's
// "done" does, the slot it edited the primary person.
#include "target/game/ui/targets/CAFTarget.h"

#include "common/base/core/CharClass.h"
#include "common/base/core/WideString.h"
#include "common/base/stdio/DbgTrace.h"
#include "common/base/stdio/Sprintf.h"
#include "common/engine/core/EApp.h"
#include "common/engine/core/FrameGlobals.h"
#include "common/engine/graphics/TextureUtils.h"
#include "target/game/dov/DovFamilyScript.h"
#include "target/game/dov/DovScene.h"
#include "target/game/dov/DovVokDescription.h"
#include "target/game/dov/DovVokRenderer.h"
#include "target/game/dov/DovVokState.h"
#include "target/game/hub/GameData.h"
#include "target/game/hub/HoodManager.h"
#include "target/game/simulator/core/ENeighborhoodCustomChar.h"

#include <cstring>

namespace {

// The stage's view of the family in the boat.
constexpr uint32_t kFamilyCameraAngle = 8;

// The script's disc file: what follows the switch in its own argument, or
// the argument after it.
const char* ScriptName()
{
    if (!_pApp) return nullptr;
    const size_t length = std::strlen(CAFTarget::kScriptSwitch);
    for (int i = 0; i < _pApp->m_nArgc; ++i) {
        const char* const arg = _pApp->m_ppszArgv[i];
        if (!arg || AsciiCompareNoCaseN(arg, CAFTarget::kScriptSwitch, unsigned(length)) != 0) continue;
        const char* rest = arg + length;
        if (*rest == '=') ++rest;
        if (*rest) return rest;
        return i + 1 < _pApp->m_nArgc ? _pApp->m_ppszArgv[i + 1] : nullptr;
    }
    return nullptr;
}

}  // namespace

bool CAFTarget::StartScriptFromSwitch()
{
    const char* const name = ScriptName();
    if (!name) return false;
    auto script = std::make_unique<DovFamilyScript>();
    if (script->LoadFromFile(name) && StartScript(std::move(script))) return true;
    // The player takes over on the screen's own menu.
    ULMDbgTrace("dov script \"%s\" cannot be read\n", name);
    return false;
}

bool CAFTarget::StartScript(std::unique_ptr<DovFamilyScript> script)
{
    EFamilyConstructData* const family = GetGameData()->m_pFamilyConstructData;
    if (!script || !family) return false;
    // A new game's family is made anew of the people created here: the
    // prepared members leave the stage and the script's person is the first.
    for (int32_t i = 0; i < EFamilyConstructData::kNumSlots; ++i) {
        m_bPreparedInSlot[i] = family->m_vokCustomData[i].IsVokInSlot();
        family->m_vokCustomData[i].SetVokInSlot(false);
        RemoveMember(i);
    }
    m_pScript = std::move(script);
    m_nScriptSlot = GetFirstFreeFamilySlot();
    m_currentCharSlot = m_nScriptSlot;
    if (m_pScene) m_pScene->InitCamera(kFamilyCameraAngle);
    SaveNewCharacter(DovVokDescription(false), m_nScriptSlot, true);
    return true;
}

void CAFTarget::UpdateScript()
{
    if (m_pScene) m_pScene->Update(_dt);
    UpdateRenderers();
    DovVokRenderer* const renderer = GetVokRenderer(m_nScriptSlot);
    if (m_pScript->IsFinished() || m_CAFMode == CAF_OFF_MODE || (renderer && renderer->IsChangingClothes())) return;
    const DovFamilyScript::Result result = m_pScript->Step(m_mediator);
    if (result == DovFamilyScript::kFailed) {
        ULMDbgTrace("dov script line %d\n", int(m_pScript->GetLineNumber()));
        FinishScript(false);
    } else if (result == DovFamilyScript::kDone) {
        FinishScript(true);
    }
}

void CAFTarget::FinishScript(bool done)
{
    EFamilyConstructData* const family = GetGameData()->m_pFamilyConstructData;
    const int32_t slot = m_nScriptSlot;
    if (!done) {
        // As without the script: the family as the game data prepared it,
        // and the player carries on with the screen's own menu.
        RemoveMember(slot);
        for (int32_t i = 0; i < EFamilyConstructData::kNumSlots; ++i) {
            family->m_vokCustomData[i].SetVokInSlot(m_bPreparedInSlot[i]);
            if (m_bPreparedInSlot[i]) AddFamilyMember(i);
        }
        m_pScript.reset();
        m_nScriptSlot = -1;
        m_currentCharSlot = 0;
        LoadCAFUIScreen();
        return;
    }
    // The script's person is the primary one; the store saves its slot.
    m_currentCharSlot = slot;
    GotoGame();
    const ENeighborhoodCustomChar& stored = family->m_vokCustomData[slot];
    char name[32];
    Snprintf(name, int(sizeof name), "portrait%d.png", int(slot));
    // The image maker leaves the picture bottom row first.
    if (!TextureUtils::WritePNG(name, stored.GetThumbnailTexturePtr(), true))
        ULMDbgTrace("dov script: %s not written\n", name);
    if (const DovVokDescription* const desc = stored.GetCustomVokDescription()) {
        char first[DovVokDescription::kNameLength];
        char last[DovVokDescription::kNameLength];
        CopyWStringToCharStr(desc->GetFirstName().c_str(), first, DovVokDescription::kNameLength);
        CopyWStringToCharStr(desc->GetLastName().c_str(), last, DovVokDescription::kNameLength);
        ULMDbgTrace("dov script done at line %d: %s %s in slot %d\n", int(m_pScript->GetLineNumber()), first, last,
                    int(slot));
    }
}
