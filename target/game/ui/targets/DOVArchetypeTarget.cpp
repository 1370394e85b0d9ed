// The archetype chooser. The highlighted archetype is kept as the movie
// sets it, whatever the number; only 0..6 name an archetype, and any other
// value, negative ones included, answers empty texts rather than reading
// outside the name tables.
#include "target/game/ui/targets/DOVArchetypeTarget.h"

#include "common/base/stdio/NumberRead.h"
#include "common/engine/core/EController.h"
#include "common/engine/core/EControllerManager.h"
#include "target/game/dov/DovMediator.h"
#include "target/game/dov/DovVokState.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/ui/core/UIAUDIO.h"
#include "target/game/ui/core/UIScreenID.h"
#include "target/game/ui/targets/DovTargetText.h"
#include "target/game/ui/targets/TargetAnswers.h"
#include "target/game/ui/targets/TargetGrid.h"
#include "target/game/ui/targets/UITargetText.h"

#include <cstring>

namespace {

constexpr const char* kCHTClassName = "DOVArchetypeTarget";
constexpr const char* kCHTFilterName = "Dov_Archetype_Filter";

constexpr const char* kCHTGetNames[] = {"CHT_InitCell"};
constexpr const char* kCHTSetNames[] = {
    "CHT_Cancel",    "CHT_CurrCell", "CHT_rgKey",   "CHT_rgOffSetX",
    "CHT_rgOffSetY", "CHT_rgSizeX",  "CHT_rgSizeY", "CHT_Rollover",
};
constexpr const char* kCHTTextNames[] = {"CHT_Title", "CHT_Name", "CHT_Desc"};

// Rows must stay in eArchetype order, because the parse methods use the archetype as the index.
constexpr struct {
    const char* male;
    const char* female;
    const char* description;
} kCHTTexts[kNUM_ARCHETYPES] = {
    {"dov_arch_ranger_m", "dov_arch_ranger_f", "dov_arch_ranger_desc"},
    {"dov_arch_teacher_m", "dov_arch_teacher_f", "dov_arch_teacher_desc"},
    {"dov_arch_mechanic_m", "dov_arch_mechanic_f", "dov_arch_mechanic_desc"},
    {"dov_arch_executive_m", "dov_arch_executive_f", "dov_arch_executive_desc"},
    {"dov_arch_chef_m", "dov_arch_chef_f", "dov_arch_chef_desc"},
    {"dov_arch_musician_m", "dov_arch_musician_f", "dov_arch_musician_desc"},
    {"dov_arch_doctor_m", "dov_arch_doctor_f", "dov_arch_doctor_desc"},
};

// Arrays and not pointers, so that sizeof gives the text's length: 9 with the terminator, hence 8
// characters compared in GetLocalizable.
constexpr const char kCHTNamePrefix[] = "CHT_Name";
constexpr const char kCHTDescPrefix[] = "CHT_Desc";

// m_selectedArchetype can hold any number the movie sent, so both parse methods call this before
// they index kCHTTexts.
bool CHTNamesArchetype(eArchetype archetype)
{
    return archetype >= kARCHETYPE_RANGER && archetype < kNUM_ARCHETYPES;
}

}  // namespace

DOVArchetypeTarget::DOVArchetypeTarget(DovMediator& mediator)
{
    BindTarget(*this, kCHTClassName);
    UIObjectBaseInit();
    TargetInstallNames(*this, {kCHTGetNames, kCHTSetNames, kCHTTextNames});
    // The generated icon names and kTypeIcons are walked with one index, so the ids must stay in
    // archetype order too.
    for (int32_t i = 0; i < kNUM_ARCHETYPES; ++i) Install2DObject(m_archetypeShaderTable[i], kTypeIcons[i], 0);
    Install2DObject("CHT_TitleIcon", kTitleIcon, 0);
    TargetLoadScreen(UIScreenID_DOV_CHT);
    mediator.AddListener(this);
    // Without a pad no filter is added and m_buttonFilter stays 0, which the destructor reads as
    // nothing to remove.
    if (EController* const pad = TargetPlayerPad()) m_buttonFilter = pad->AddFilter(0, kCHTFilterName, kFilterPriority);
    const DovVokState* const state = mediator.GetVokState();
    // Copies the description, so later edits to the person leave the stored one as it was. With no
    // state or no description the stored one stays as it was constructed.
    if (const DovVokDescription* const edited = state ? state->GetVokDescription() : nullptr)
        m_storedVokDescription.CopyFrom(*edited);
}

DOVArchetypeTarget::~DOVArchetypeTarget()
{
    // Leaves the listener list before anything is torn down, so the mediator cannot notify a
    // chooser that is partly destroyed.
    if (m_pMediator) m_pMediator->RemoveListener(this);
    TargetUnloadScreen(UIScreenID_DOV_CHT);
    // The pad is looked up again and not kept from the constructor, since it may be absent by now.
    if (EController* const pad = TargetPlayerPad(); pad && m_buttonFilter != 0) pad->RemoveFilter(m_buttonFilter);
    m_buttonFilter = 0;
    UIObjectBaseClean();
}

bool DOVArchetypeTarget::IsCharacterMale() const
{
    // Reads the description being edited now, not the stored copy, so the name texts follow a
    // change of sex. Without a mediator or a description the answer is false, which selects the
    // female names.
    const DovVokDescription* const description = m_pMediator ? m_pMediator->GetEditVokDescription() : nullptr;
    return description && description->GetFlag(DovVokDescription::kFlagMale);
}

// ---- The movie

void DOVArchetypeTarget::SetVariable(const char* name, const char* value)
{
    if (varcmp(name, "CHT_CurrCell")) {
        // Kept without a range check; the check is made when a text is asked for. The texts are
        // not pushed to the movie here, but follow this value the next time it asks.
        m_selectedArchetype = eArchetype(AtoI(value));
        UIAUDIO::Instance()->PlaySound(kBrowseSound);
        return;
    }
    if (varcmp(name, "CHT_Rollover")) return TargetRolloverRumble();
    // Names not handled above go on to the grid helper, which is given the "CHT" prefix to
    // recognise its own.
    TargetGridVariable(m_WiiMoteToGridInteractor, "CHT", name, value);
}

char* DOVArchetypeTarget::GetVariable(const char* name)
{
    if (!varcmp(name, "CHT_InitCell")) return UITargetText("");
    // Asking for the first cell has a side effect: the grid's selected row and column are reset,
    // even when there is no description to answer from.
    m_WiiMoteToGridInteractor.ResetSelectedRowCol();
    const DovVokDescription* const description = m_pMediator ? m_pMediator->GetEditVokDescription() : nullptr;
    if (!description) return UITargetText("");
    // The highlight starts on the edited person's own archetype. Storing it here keeps the name
    // and description in step with the cell the movie is told to light.
    m_selectedArchetype = eArchetype(description->GetArchetype());
    return TargetAnswerNumber(m_selectedArchetype, kUITargetTextSize);
}

void DOVArchetypeTarget::ParseNameText(eArchetype archetype, char16_t* text) const
{
    // Emptied first, so an archetype outside the seven leaves an empty text and not what the
    // scratch buffer held before. The caller must pass a real buffer.
    text[0] = 0;
    if (!CHTNamesArchetype(archetype)) return;
    const auto& row = kCHTTexts[archetype];
    DovTextCopy(EGlobal::GetNewUIString(IsCharacterMale() ? row.male : row.female, nullptr), text);
}

void DOVArchetypeTarget::ParseDescriptionText(eArchetype archetype, char16_t* text)
{
    text[0] = 0;
    if (!CHTNamesArchetype(archetype)) return;
    DovTextCopy(EGlobal::GetNewUIString(kCHTTexts[archetype].description, nullptr), text);
}

char16_t* DOVArchetypeTarget::GetLocalizable(const char* name)
{
    const char* const n = DovTextName(name);
    if (!n) return nullptr;
    // Only the beginning is compared, so a name with something after "CHT_Name" or "CHT_Desc" gets
    // the same text.
    const bool isName = std::strncmp(n, kCHTNamePrefix, sizeof kCHTNamePrefix - 1) == 0;
    const bool isDesc = std::strncmp(n, kCHTDescPrefix, sizeof kCHTDescPrefix - 1) == 0;
    const bool isTitle = varcmp(n, "CHT_Title");
    // Unknown names leave before the shared scratch is asked for, and so get null, not an empty
    // text.
    if (!isName && !isDesc && !isTitle) return nullptr;
    char16_t* const scratch = TargetLocalizableScratch();
    if (!scratch) return nullptr;
    if (isName)
        ParseNameText(m_selectedArchetype, scratch);
    else if (isDesc)
        ParseDescriptionText(m_selectedArchetype, scratch);
    else
        DovTextCopy(EGlobal::GetNewUIString("dov_arch_title", nullptr), scratch);
    return TargetLocalizableFinish(scratch);
}

void DOVArchetypeTarget::Update()
{
    // The order matters: while the cursor is stopped, the controller position is not even read.
    // Without a reading the grid step is skipped, so the pointer does not act on an old point.
    if (TargetCursorStopped() || !ReadControllerCursorPosition(_pCtrlMan)) return;
    TargetGridPointerStep(m_CurrentControllerCursorPosXY, m_CursorTracker, m_CursorPoint, m_WiiMoteToGridInteractor);
}
