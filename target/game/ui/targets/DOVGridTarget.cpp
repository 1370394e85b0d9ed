// The clothing grid. Its answers are sized by the number of entries, as
// the movie reads one short number per entry; a block is never smaller
// than 4 bytes, so a set index of three digits keeps its last digit and
// terminator when the list has one entry or none.
#include "target/game/ui/targets/DOVGridTarget.h"

#include "common/base/core/WideString.h"
#include "common/base/stdio/NumberRead.h"
#include "common/base/stdio/Sscanf.h"
#include "common/engine/core/EController.h"
#include "common/engine/core/EControllerManager.h"
#include "common/engine/resource/ERShader.h"
#include "common/engine/resource/ERTexture.h"
#include "target/game/dov/DovEvents.h"
#include "target/game/dov/DovMediator.h"
#include "target/game/dov/DovVokDescription.h"
#include "target/game/dov/VokModelMorvo.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/ui/core/UIDB.h"
#include "target/game/ui/core/UIScreenID.h"
#include "target/game/ui/targets/DOVTargetMorvo.h"
#include "target/game/ui/targets/TargetAnswers.h"
#include "target/game/ui/targets/TargetGrid.h"

#include <algorithm>

namespace {

using Change = DovEventChangeCharacter;

constexpr const char* kCGRClassName = "DOVGridTarget";
constexpr const char* kCGRFilterName = "Dov_Grid_Filter";
constexpr uint32_t kCGRMinAnswerSize = 4;
// Focus 33 is the one whose choices are tattoos, so Initialize, the texture lookup and the title
// each test for it instead of going by a body part.
constexpr int32_t kCGRFaceTattooFocus = 33;

// CGR_showKissCode, CGR_NewInv and CGR_UnavInv have no branch of their own in GetVariable and get
// its empty answer.
constexpr const char* kCGRGetNames[] = {
    "CGR_firstSelect", "CGR_showKissCode", "CGR_TotInv", "CGR_NewInv", "CGR_UnavInv",
};
constexpr const char* kCGRSetNames[] = {
    "CGR_Hi",        "CGR_ScrollCB",  "CGR_ShadMax", "CGR_ShadToItem", "CGR_rgKey",
    "CGR_rgOffSetX", "CGR_rgOffSetY", "CGR_rgSizeX", "CGR_rgSizeY",    "CGR_Rollover",
};
constexpr const char* kCGRTextNames[] = {"CGR_kissingCode", "CGR_itemTag"};

// What each focus offers: its body part (or none), its change-event part
// (-1 none) and its title with the title's icon. Focuses 32, 33 and 37
// depend on the person and are settled where they are read.
struct CGRFocus {
    int32_t focus;
    // kVOK_UNUSED_BODY_PART_MORVO stands for no body part. ConvertUiFocusToBodyPart refuses such a
    // row, which is what sends focus 33 down the tattoo path.
    eBodyPart part;
    int32_t changePart;
    const char* title;
    uint32_t icon;
};
constexpr CGRFocus kCGRFocuses[] = {
    {12, Character::kVOK_HAIR_MORVO, Change::HAIR, "dov_head_hair", 0xAA628CADu},
    {29, Character::kVOK_HAIR_MORVO, Change::HAIR, "dov_head_hair", 0xAA628CADu},
    {30, Character::kVOK_HAT_MORVO, Change::HAT, "dov_body_hat", 0x2209D027u},
    {31, Character::kVOK_GLASSES_MORVO, Change::GLASSES, "dov_body_glasses", 0xC9E7A4CCu},
    {32, Character::kVOK_FACIALFEATURE_MORVO, Change::FACIAL_FEATURE, "dov_body_moustache", 0x5E4C57ABu},
    {33, Character::kVOK_UNUSED_BODY_PART_MORVO, Change::TATTOO_FACE, "dov_body_male_facial_tattoos", 0xC881326Eu},
    {35, Character::kVOK_TORSO_MORVO, Change::INNER_LAYER_TORSO, "dov_tops_under", 0xF35C8D23u},
    {37, Character::kVOK_LOWERBODY_MORVO, Change::LOWERBODY, "dov_body_pants", 0xF1397628u},
    {38, Character::kVOK_SHOES_MORVO, Change::SHOES, "dov_body_shoes", 0xE39B4327u},
    {40, Character::kVOK_ARM_ACCESSORY_MORVO, Change::ARM_ACCESSORY, "dov_acc_arm", 0x11769DAEu},
    {41, Character::kVOK_BELT_MORVO, Change::BELT, "dov_acc_waist", 0x84CD099Eu},
    {42, Character::kVOK_NECKLACE_EARRING_MORVO, Change::NECKLACE_EARRING, "dov_body_jewelry", 0xAC09B4A8u},
};
constexpr const char* kCGRFemaleLowerBodyTitle = "dov_body_pants_skirts";
constexpr const char* kCGRMakeupTitle = "dov_body_makeup";
constexpr uint32_t kCGRMakeupIcon = 0xF174A11Au;

const CGRFocus* CGRFocusRow(unsigned int focus)
{
    // Comparing as unsigned lets callers cast a signed focus: a negative one becomes a huge number
    // that no row has, so it yields null just as 34 does.
    for (const CGRFocus& row : kCGRFocuses)
        if (unsigned(row.focus) == focus) return &row;
    return nullptr;
}

}  // namespace

// Initialize returns at once while m_pMediator is null, so the grid is registered as a listener
// before it runs. The cells get the blank shader before the screen loads, so they have a picture
// until the movie asks for entries through CGR_ShadToItem.
DOVGridTarget::DOVGridTarget(DovMediator& mediator)
{
    BindTarget(*this, kCGRClassName);
    UIObjectBaseInit();
    TargetInstallNames(*this, {kCGRGetNames, kCGRSetNames, kCGRTextNames});
    CreateSelectionShaders();
    for (const char* cell : GridGadgetShaderTable) Install2DObject(cell, kBlankShaderID, 0);
    TargetLoadScreen(UIScreenID_CGR);
    mediator.AddListener(this);
    Initialize();
}

DOVGridTarget::~DOVGridTarget()
{
    if (m_pMediator) m_pMediator->RemoveListener(this);
    TargetUnloadScreen(UIScreenID_CGR);
    RemoveButtonFilter();
    // Gives back the references taken in CreateSelectionShaders; a null entry holds none.
    for (ERShader*& shader : m_pIconShaders) {
        if (shader) shader->DelRef();
        shader = nullptr;
    }
    if (m_pBlankShader) m_pBlankShader->DelRef();
    m_pBlankShader = nullptr;
    UIObjectBaseClean();
}

// One id table serves both kinds: entries 0 to 15 become the cells' picture shaders and entry 16
// (kNumCells) the blank one. These references are the grid's own, so its shaders outlast a release
// of the editor's preloaded set.
void DOVGridTarget::CreateSelectionShaders()
{
    for (int32_t i = 0; i < kNumCells; ++i) m_pIconShaders[i] = _shaderman.AddRef(DOVTargetMorvo::kGRID_SHADERS_IDS[i]);
    m_pBlankShader = _shaderman.AddRef(DOVTargetMorvo::kGRID_SHADERS_IDS[kNumCells]);
}

// Zero means no filter is held, so a second call does nothing. The id is cleared even when there
// is no pad to remove it from.
void DOVGridTarget::RemoveButtonFilter()
{
    if (m_buttonFilter == 0) return;
    if (EController* const pad = TargetPlayerPad()) pad->RemoveFilter(m_buttonFilter);
    m_buttonFilter = 0;
}

// Copies the editor's focus and lists what can be chosen for it. Without a mediator or an editor
// it returns before touching anything, so an earlier list and filter stay in force.
void DOVGridTarget::Initialize()
{
    if (!m_pMediator) return;
    DOVTargetMorvo* const editor = m_pMediator->GetNavTarget();
    if (!editor) return;
    // A second run (bonus clothing while the grid is open) replaces the
    // first's filter and list rather than adding to them.
    RemoveButtonFilter();
    if (EController* const pad = TargetPlayerPad()) m_buttonFilter = pad->AddFilter(0, kCGRFilterName, kFilterPriority);
    m_partUIFocus = editor->GetCurrentUIFocus();
    m_partUIFocusIsMale =
        UIDB::UIDBGetInt("DOV_gender") == VokModelMorvo::ConvertSpeciesToGenderIndex(Character::kVokMale) ? 1 : 0;
    // Emptied before the next check can return, so that a failed check leaves a grid of no entries
    // rather than the previous part's list.
    m_totalOptions = 0;
    m_partList.clear();
    const DovVokDescription* const description = m_pMediator->GetEditVokDescription();
    if (!editor->GetDOVTarget() || !description) return;
    eBodyPart part = Character::kVOK_UNUSED_BODY_PART_MORVO;
    // Focus 33 lists face tattoos; a focus with a body part lists that part's clothing sets, as 30
    // does for the hat. A focus with neither leaves the list empty and the total at 0.
    if (m_partUIFocus == kCGRFaceTattooFocus)
        m_totalOptions = description->GetValidTattooIndexes(kTATTOO_FACE, m_partList);
    else if (ConvertUiFocusToBodyPart(unsigned(m_partUIFocus), part))
        m_totalOptions = description->GetValidClothingSetIndexes(part, m_partList);
}

// ---- The highlighted entry

const ClothingSetIndexInfo* DOVGridTarget::Highlighted() const
{
    // The movie sets the index and the list can be rebuilt after that, so both ends are tested on
    // each read. The sign is tested before the cast, which would turn -1 into a huge index. With
    // an empty list even the initial 0 gives null.
    if (m_highlightOption < 0 || size_t(m_highlightOption) >= m_partList.size()) return nullptr;
    return &m_partList[size_t(m_highlightOption)];
}

int32_t DOVGridTarget::GetHighlightedOption() const
{
    const ClothingSetIndexInfo* const entry = Highlighted();
    return entry ? entry->m_nClothingSetIndex : -1;
}

int16_t DOVGridTarget::GetHighlightedClothingItemInstanceID() const
{
    const ClothingSetIndexInfo* const entry = Highlighted();
    return entry ? entry->m_nClothingItemInstanceID : int16_t(0);
}

bool DOVGridTarget::GetIsHighlightedOptionDeletable() const
{
    const ClothingSetIndexInfo* const entry = Highlighted();
    // Bit 0 of the flags marks an entry that cannot be deleted: flags 0x2 give true, 0x3 give
    // false.
    return entry && (entry->m_nFlags & 0x1) == 0;
}

// Reads the edited description on each call, unlike m_partUIFocusIsMale, which Initialize fixes
// from the UI database. Without a description the answer is false, so callers then take their
// female branch.
bool DOVGridTarget::IsCharacterMale() const
{
    const DovVokDescription* const description = m_pMediator ? m_pMediator->GetEditVokDescription() : nullptr;
    return description && description->GetFlag(DovVokDescription::kFlagMale);
}

// ---- The focus

bool DOVGridTarget::ConvertUiFocusToBodyPart(unsigned int focus, eBodyPart& part)
{
    const CGRFocus* const row = CGRFocusRow(focus);
    // On failure part keeps the caller's value, which is why callers preset it to the unused part.
    if (!row || row->part == Character::kVOK_UNUSED_BODY_PART_MORVO) return false;
    part = row->part;
    return true;
}

bool DOVGridTarget::ConvertUiFocusToBodyTextureType(unsigned int focus, eTattooLocation& location)
{
    if (focus != unsigned(kCGRFaceTattooFocus)) return false;
    location = kTATTOO_FACE;
    return true;
}

eBodyPart DOVGridTarget::GetCurrentUIFocusBodyPart() const
{
    eBodyPart part = Character::kVOK_UNUSED_BODY_PART_MORVO;
    return ConvertUiFocusToBodyPart(unsigned(m_partUIFocus), part) ? part : Character::kVOK_UNUSED_BODY_PART_MORVO;
}

// Focus 33 succeeds with TATTOO_FACE although it has no body part. Focus 32 fails for a woman, and
// also without an edited description, since IsCharacterMale is then false.
bool DOVGridTarget::ConvertCurUIFocusToChangeEvent(int& part) const
{
    const CGRFocus* const row = CGRFocusRow(unsigned(m_partUIFocus));
    if (!row) return false;
    // A woman has no moustache to change.
    if (row->changePart == Change::FACIAL_FEATURE && !IsCharacterMale()) return false;
    part = row->changePart;
    return true;
}

uint8_t DOVGridTarget::ConvertCurUIFocusToCharDescriptionField(const DovVokDescription* pVokDesc) const
{
    if (!pVokDesc) return 0;
    eBodyPart part = Character::kVOK_UNUSED_BODY_PART_MORVO;
    if (ConvertUiFocusToBodyPart(unsigned(m_partUIFocus), part)) return uint8_t(pVokDesc->GetClothingSetUIIndex(part));
    eTattooLocation location = kTATTOO_NONE;
    if (ConvertUiFocusToBodyTextureType(unsigned(m_partUIFocus), location)) return pVokDesc->GetTattooIndex(location);
    return 0;
}

// ---- The movie

char* DOVGridTarget::GetVariable(const char* name)
{
    // Twenty entries give 60 bytes; none or one gives 3, which is raised to 4.
    const uint32_t size = std::max(3u * uint32_t(std::max(m_totalOptions, 1)), kCGRMinAnswerSize);
    if (varcmp(name, "CGR_firstSelect")) {
        const DovVokDescription* const description = m_pMediator ? m_pMediator->GetEditVokDescription() : nullptr;
        return TargetAnswerNumber(ConvertCurUIFocusToCharDescriptionField(description), size);
    }
    if (varcmp(name, "CGR_TotInv")) return TargetAnswerNumber(m_totalOptions, size);
    return TargetAnswerText("", size);
}

void DOVGridTarget::SetVariable(const char* name, const char* value)
{
    if (varcmp(name, "CGR_Hi")) {
        // Stored as it comes; Highlighted tests it against the list whenever it is used.
        m_highlightOption = AtoI(value);
        return;
    }
    if (varcmp(name, "CGR_ShadToItem")) {
        // The value is a cell and a list index: "3,17" shows entry 17 in cell 3. Unless both
        // numbers are read, the cells stay as they are.
        int cell = 0, index = 0;
        if (value && Sscanf(value, "%d,%d", &cell, &index) == 2) FillCell(cell, index);
        return;
    }
    if (varcmp(name, "CGR_Rollover")) return TargetRolloverRumble();
    TargetGridVariable(m_WiiMoteToGridInteractor, "CGR", name, value);
}

void DOVGridTarget::FillCell(int32_t cell, int32_t index)
{
    if (cell < 0 || cell >= kNumCells) return;
    const char* const slot = GridGadgetShaderTable[cell];
    // -1 asks for an empty cell. Other negative indexes, and those past the list, leave the cell
    // with the picture it had.
    if (index == -1) {
        Install2DObject(slot, m_pBlankShader, 0);
        return;
    }
    if (index < 0 || size_t(index) >= m_partList.size()) return;
    const uint32_t textureId = m_partList[size_t(index)].m_nIconTextureID;
    ERShader* const shader = m_pIconShaders[cell];
    // The swap hands the texture's reference to the cell's shader.
    ERTexture* const texture = textureId != 0 && shader ? _textureman.AddRef(textureId, nullptr, 0) : nullptr;
    // A zero id, a missing cell shader or a failed load ends here. The shader is tested before the
    // texture is acquired, so no reference is taken that has no shader to receive it.
    if (!texture) {
        Install2DObject(slot, kNoIconPicture, 0);
        return;
    }
    shader->SwapTexture(texture, 0);
    Install2DObject(slot, shader, 0);
}

void DOVGridTarget::SubGetLocalizable(const char* szVar, char16_t* wideStr, int capacity)
{
    if (!wideStr || capacity <= 0) return;
    // CMU_title is the one name composed here; for others wideStr keeps what it holds and goes
    // straight to the substitution at the end.
    const CGRFocus* const row = varcmp(szVar, "CMU_title") ? CGRFocusRow(unsigned(m_partUIFocus)) : nullptr;
    if (row) {
        const bool male = IsCharacterMale();
        const char* title = row->title;
        uint32_t icon = row->icon;
        // A null title leaves both wideStr and the title icon as they were.
        if (row->part == Character::kVOK_FACIALFEATURE_MORVO && !male) title = nullptr;
        if (row->part == Character::kVOK_LOWERBODY_MORVO && !male) title = kCGRFemaleLowerBodyTitle;
        if (row->focus == kCGRFaceTattooFocus && DovUtils::UseArchetype() && !male) {
            title = kCGRMakeupTitle;
            icon = kCGRMakeupIcon;
        }
        if (title) {
            const BString2 text = EGlobal::GetNewUIString(title, nullptr);
            // One unit is kept back for the terminator, written by hand in case the text fills the
            // buffer: capacity 64 copies at most 63 units and ends at index 63.
            ewcsncpy(wideStr, text.c_str(), capacity - 1);
            wideStr[capacity - 1] = 0;
            Install2DObject("CMU_titleIcon", icon, 0);
        }
    }
    doUIQDStringSubstitution(wideStr, capacity);
}

void DOVGridTarget::Update()
{
    // A stopped cursor is tested first and skips the controller read as well; in either case the
    // grid pointer is not stepped this frame.
    if (TargetCursorStopped() || !ReadControllerCursorPosition(_pCtrlMan)) return;
    TargetGridPointerStep(m_CurrentControllerCursorPosXY, m_CursorTracker, m_CursorPoint, m_WiiMoteToGridInteractor);
}
