// The crafting screen. It opens on the cell the last screen of the same
// kind closed on, narrows the player camera's range while it is up and puts
// it back as it goes. An accept that fails the crafting rule, or a thing
// the lot has no room for, only plays the refusal: nothing is charged or
// hidden. Placement itself (the tools, the build/buy display, the payment
// once the thing stands) belongs to the interactor manager; this screen
// hides for it, starts it once hidden and pays when it hands back.
#include "target/game/ui/targets/KFTTarget.h"

#include "common/base/stdio/DbgTrace.h"
#include "common/base/stdio/NumberRead.h"
#include "common/engine/core/FrameGlobals.h"
#include "common/engine/core/EController.h"
#include "common/engine/core/EControllerManager.h"
#include "target/game/camera/EVoksCam.h"
#include "target/game/camera/VoksCameraParameters.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/interactor/BlueprintInteractor.h"
#include "target/game/simulator/object/PlanManager.h"
#include "target/game/simulator/object/cXObject.h"
#include "target/game/ui/core/UIScreenID.h"
#include "target/game/ui/targets/H2DTarget.h"
#include "target/game/ui/targets/PLNTarget.h"
#include "target/game/ui/targets/TargetAnswers.h"
#include "target/game/ui/targets/TargetGrid.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr const char* kKFTClassName = "KFTTarget";
// The size of each answer to the movie except the unavailable list, which is sized by the number
// of records.
constexpr uint32_t kKFTAnswerSize = 1024;
// Named apart from the sound table because EnterToolMode removes this sound and ExitToolMode
// installs it again under the same name and id.
constexpr const char* kKFTBrowseSound = "KFT_SND_BROWSE";
constexpr uint32_t kKFTBrowseSoundID = 0x0064AC15u;

// Only the fixed names stand here. The numbered ones, such as KFT_ResourceColor3, are installed
// from the slot tables in InstallVariables.
constexpr const char* kKFTGetNames[] = {
    "KFT_exists", "KFT_SelectedCell", "KFT_ResourceBoxCount", "KFT_MotiveBoxCount", "KFT_EnableBuildCallout",
    "KFT_TotInv", "KFT_NewInv",       "KFT_UnavInv",          "KFT_Circle",         "KFT_Display3D",
};
constexpr const char* kKFTSetNames[] = {
    "KFT_Accept",   "KFT_Cancel",    "KFT_Pause",     "KFT_ShowCallback", "KFT_Hover",     "KFT_ScrollCB",
    "KFT_HideCallback", "KFT_Hi",    "KFT_ShadMax",   "KFT_ShadToItem",   "KFT_rgKey",     "KFT_rgOffSetX",
    "KFT_rgOffSetY", "KFT_rgSizeX",  "KFT_rgSizeY",   "KFT_Rollover",
};
constexpr const char* kKFTTextNames[] = {"KFT_ScreenTitle", "KFT_PlanName", "KFT_PlanDescription"};

constexpr struct {
    const char* name;
    uint32_t id;
} kKFTSounds[] = {
    {kKFTBrowseSound, kKFTBrowseSoundID},   {"KFT_SND_ERR", 0x6E2778B7u},  {"KFT_SND_SEL", 0x374BDCEAu},
    {"KFT_SND_CANCEL", 0x2AAFF358u},        {"KFT_SND_OPEN", 0xCD34ABDCu}, {"KFT_SND_SEL_PLAN", 0xD0776A23u},
};

// The index at the end of a generated name ("KFT_ResourceColor3" gives 3),
// when name begins with the table's prefix; -1 otherwise.
int32_t KFTIndexIn(const char* name, const char* prefix)
{
    // A full prefix match proves that name is at least this long, so name[length] is at worst its
    // terminator. "KFT_PTSName" with no digit after it gives -1.
    const size_t length = std::strlen(prefix);
    if (std::strncmp(name, prefix, length) != 0 || !IsDecimalDigit(name[length])) return -1;
    return AtoI(name + length);
}

bool KFTPrefixed(const char* name, const char* prefix) { return std::strncmp(name, prefix, std::strlen(prefix)) == 0; }

void KFTPlay(uint32_t id) { UIAUDIO::Instance()->PlaySound(id); }

}  // namespace

KFTTarget::KFTTarget(eKFTType kind, UIObjectBase* parent) : m_parent(parent)
{
    m_records.reserve(kRecordRoom);
    m_mode = kind;
    // The object chosen on the plan screen; PopulateRecordsForMode replaces it when the kind
    // itself is a bench.
    m_object = eKFTType(PLNTarget::m_object);
    m_planCrafted = 0;
    // Must read m_lastMode before the next line overwrites it. If the last screen closed on cell
    // 7, the same kind opens on 7 and another kind on 0.
    m_currentCell = kind == m_lastMode ? m_lastIndex : 0;
    m_lastMode = kind;

    BindTarget(*this, kKFTClassName);
    UIObjectBaseInit();
    InstallVariables();
    Install2DObject("KFT_ObjDisp2D", kBlankShaderID, 0);
    Install2DObject("KFT_TitleIcon", ModeShader(m_mode), 0);
    for (const auto& sound : kKFTSounds) InstallAudio(sound.name, sound.id);
    // The returned id is needed twice more: to read the pad under this filter in GetVariable, and
    // to give to TargetEnd on closing.
    m_filterId = pushKelButtonFilterALL(m_className);
    InstallUpdate(UIUpdateTable::eBeforeFlashPriority);

    // The records come first, because the grid cells and the selected item's pictures below are
    // drawn from them.
    PopulateRecordsForMode(m_mode);
    // Cells start out showing the record of the same index; afterwards the movie reassigns them
    // through KFT_ShadToItem.
    for (int32_t cell = 0; cell < kNumGridCells; ++cell) ShowGridCell(cell, cell);
    UpdatedSelectedItemInfo();
    SetupCraftingCamera();
    KFTPlay(kOpenSound);
    TargetLoadScreen(UIScreenID_Crafting);
    TargetTakeCursor(m_CURRefID, "KFTTarget::KFTTarget");
    // Paired with ReleasePause in the destructor.
    H2DTarget::IncPause(false);
}

KFTTarget::~KFTTarget()
{
    // Kept in a static for the next screen of this kind, which reads it in its constructor.
    m_lastIndex = m_currentCell;
    H2DTarget::ReleasePause(false);
    // Switched off here even with a placement still open. The interactor manager is a member, so
    // its destructor, which drops an open tool, runs only after this body.
    GameData::SetBuildBuyMode(false);
    DeleteAllRecords();
    m_FireMarshall.EnforceFireCode();
    UIObjectBaseClean();
    RestoreCamera();
    TargetEnd(*this, UIScreenID_Crafting, m_filterId, m_CURRefID, "KFTTarget::~KFTTarget");
    InteractorModule::BlueprintInteractor::BlueprintNotifyQuittingBuildbuy();
}

void KFTTarget::InstallVariables()
{
    for (int32_t n = 0; n < KFTRecord::kNumResources; ++n) {
        InstallGetVariableCommand(m_resourceColorTable[n]);
        InstallGetLocalizableCommand(m_resourceNameTable[n]);
        InstallGetLocalizableCommand(m_resourceValueTable[n]);
    }
    for (int32_t n = 0; n < KFTRecord::kNumPTSs; ++n) {
        InstallGetVariableCommand(m_ptsColorTable[n]);
        InstallGetLocalizableCommand(m_ptsNameTable[n]);
    }
    for (int32_t n = 0; n < KFTRecord::kNumMotives; ++n) InstallGetLocalizableCommand(m_motiveValueTable[n]);
    // Gives every resource, PTS and motive box a blank picture before UpdatedSelectedItemInfo
    // fills in those the selected plan uses.
    BlankAllGridItemShaders();
    TargetInstallNames(*this, {kKFTGetNames, kKFTSetNames, kKFTTextNames});
}

// ---- The movie

char* KFTTarget::GetVariable(const char* name)
{
    // Null when the list is empty; the counts below then answer 0 and the callout flag is false.
    const KFTRecord* const record = GetCurrentItem();
    if (varcmp(name, "KFT_exists")) return TargetAnswerExists(m_KFTLoaded, kKFTAnswerSize);
    // A name with the prefix but no digit gives index -1, which ColourAnswer treats like an empty
    // slot.
    if (KFTPrefixed(name, "KFT_ResourceColor")) return ColourAnswer(KFTIndexIn(name, "KFT_ResourceColor"), true);
    if (KFTPrefixed(name, "KFT_PTSColor")) return ColourAnswer(KFTIndexIn(name, "KFT_PTSColor"), false);
    if (varcmp(name, "KFT_SelectedCell")) return TargetAnswerNumber(m_currentCell, kKFTAnswerSize);
    if (varcmp(name, "KFT_ResourceBoxCount")) {
        // Counts the filled slots, not the highest index: with slots 0 and 2 in use the answer is
        // 2.
        const auto count = record ? std::count_if(std::begin(record->resources), std::end(record->resources),
                                                  [](const auto& r) { return r != nullptr; })
                                  : 0;
        return TargetAnswerNumber(int32_t(count), kKFTAnswerSize);
    }
    if (varcmp(name, "KFT_MotiveBoxCount")) {
        // A negative motive marks an empty slot.
        const auto count = record ? std::count_if(std::begin(record->motives), std::end(record->motives),
                                                  [](int32_t m) { return m >= 0; })
                                  : 0;
        return TargetAnswerNumber(int32_t(count), kKFTAnswerSize);
    }
    if (varcmp(name, "KFT_EnableBuildCallout"))
        return TargetAnswerFlag(record && IsCraftingRequirementsMet(record), kKFTAnswerSize);
    if (varcmp(name, "KFT_TotInv")) return TargetAnswerNumber(int32_t(m_records.size()), kKFTAnswerSize);
    if (varcmp(name, "KFT_NewInv")) return IndexList(kKFTAnswerSize, "%d,", false);
    if (varcmp(name, "KFT_UnavInv")) return GetUnavailableList();
    if (varcmp(name, "KFT_Circle")) {
        const EController* const pad = TargetPlayerPad();
        return TargetAnswerFlag(pad && pad->GetCmdDown(ECTRL_CMD_OPEN_XAM_REL, m_filterId), kKFTAnswerSize);
    }
    if (varcmp(name, "KFT_Display3D")) return TargetAnswerText("0", kKFTAnswerSize);
    // An unknown name gets an empty text, not a null answer.
    return TargetAnswerText("", kKFTAnswerSize);
}

// "0" short, "1" met, "2" for no record or an empty slot.
char* KFTTarget::ColourAnswer(int32_t index, bool resource) const
{
    const KFTRecord* const record = GetCurrentItem();
    const int32_t slots = resource ? KFTRecord::kNumResources : KFTRecord::kNumPTSs;
    const char* answer = "2";
    // An index outside the slots is refused before the arrays are read, which leaves the answer
    // "2".
    if (record && index >= 0 && index < slots) {
        if (resource && record->resources[index])
            answer = record->resources[index]->haveCount < record->resources[index]->needCount ? "0" : "1";
        if (!resource && record->PTSs[index]) answer = record->PTSs[index]->satisfied ? "1" : "0";
    }
    return TargetAnswerText(answer, kKFTAnswerSize);
}

char16_t* KFTTarget::GetLocalizable(const char* name)
{
    const KFTRecord* const record = GetCurrentItem();
    if (varcmp(name, "KFT_ScreenTitle")) return ScreenTitle();
    if (varcmp(name, "KFT_PlanName")) return TargetLocalizableAnswer(record ? record->name : BString2());
    if (varcmp(name, "KFT_PlanDescription"))
        return TargetLocalizableAnswer(record ? record->description : BString2());
    // KFTIndexIn gives -1 for any other name, so each of these tests checks the name and the slot
    // together. A bad index or an empty slot falls through to the empty text at the end.
    const int32_t resource = KFTIndexIn(name, "KFT_ResourceName");
    if (resource >= 0 && resource < KFTRecord::kNumResources && record && record->resources[resource])
        return TargetLocalizableAnswer(record->resources[resource]->name);
    if (KFTPrefixed(name, "KFT_ResourceValue")) return ResourceValue(KFTIndexIn(name, "KFT_ResourceValue"));
    const int32_t pts = KFTIndexIn(name, "KFT_PTSName");
    if (pts >= 0 && pts < KFTRecord::kNumPTSs && record && record->PTSs[pts])
        return TargetLocalizableAnswer(record->PTSs[pts]->name);
    const int32_t motive = KFTIndexIn(name, "KFT_MotiveValue");
    // Here -1 marks the unused motive slot, which has no benefit to show.
    if (motive >= 0 && motive < KFTRecord::kNumMotives && record && record->motives[motive] != -1)
        return TargetLocalizableAnswer(record->motiveBenefit[motive]);
    return TargetLocalizableAnswer(u"");
}

char16_t* KFTTarget::ScreenTitle() const
{
    BString2 title = EGlobal::GetPDAString("header_crafting");
    for (const PLNIconData& row : PLNTarget::PLNIconDataTable) {
        // The first row of this kind supplies the second half, as in "header - kind". Without such
        // a row the title is the header alone.
        if (row.kftType != m_mode) continue;
        title += u" - ";
        title += EGlobal::GetPDAString(row.dbStringName);
        break;
    }
    return TargetLocalizableAnswer(title);
}

char16_t* KFTTarget::ResourceValue(int32_t index) const
{
    const KFTRecord* const record = GetCurrentItem();
    // An index of -1 from a name without a number ends here as an empty text.
    if (!record || index < 0 || index >= KFTRecord::kNumResources || !record->resources[index])
        return TargetLocalizableAnswer(u"");
    char16_t have[16] = {};
    char16_t need[16] = {};
    makeNumberString(record->resources[index]->haveCount, have);
    makeNumberString(record->resources[index]->needCount, need);
    // Joined as held over needed: 2 held of 5 needed reads "2/5".
    BString2 text(have);
    text += u"/";
    text += need;
    return TargetLocalizableAnswer(text);
}

void KFTTarget::SetVariable(const char* name, const char* value)
{
    if (varcmp(name, "KFT_Accept")) return Accept();
    if (varcmp(name, "KFT_Cancel")) return end_dialog(false);
    // The movie reports that it has finished hiding. This is the second half of an accepted
    // placement: Accept asks for the hide, and the tool starts only now.
    if (varcmp(name, "KFT_HideCallback")) return StartPlacement();
    if (varcmp(name, "KFT_Hi")) {
        const int32_t cell = AtoI(value);
        // A cell past the last record leaves the selection as it was.
        if (cell >= int32_t(m_records.size())) return;
        m_currentCell = cell;
        UpdatedSelectedItemInfo();
        m_lastIndex = cell;
        return;
    }
    if (varcmp(name, "KFT_ShadToItem")) {
        // A cell outside the list names no picture: the text's "below 20"
        // would take a negative one.
        int32_t cell = 0, index = 0;
        // An index past the end of the list is passed on, and ShowGridCell blanks that cell, so a
        // cell scrolled beyond the last record keeps no old picture.
        if (TargetSlotAndIndex(value, kNumGridCells, cell, index)) ShowGridCell(cell, index);
        return;
    }
    if (varcmp(name, "KFT_Rollover")) {
        // No rumble while a tool is in hand, when the list is hidden.
        if (!m_bInToolMode) TargetRolloverRumble();
        return;
    }
    // Names not handled above go to the shared grid code, which is given the "KFT" prefix.
    TargetGridVariable(m_WiiMoteToGridInteractor, "KFT", name, value);
}

void KFTTarget::Update()
{
    // The stop test comes first, so the pointer is not read at all while the cursor is stopped.
    if (!TargetCursorStopped() && ReadControllerCursorPosition(_pCtrlMan)) {
        TargetGridPointerStep(m_CurrentControllerCursorPosXY, m_CursorTracker, m_CursorPoint,
                              m_WiiMoteToGridInteractor);
    }
    m_FireMarshall.LaunchWarnings();
    // This can end a hand-over and rebuild m_records, so no record pointer may be kept across the
    // call.
    m_InteractorManager.Update();
}

// ---- Pictures

void KFTTarget::BlankAllGridItemShaders()
{
    // The boxes of the selected plan only; the cells of the grid itself are drawn by ShowGridCell.
    for (int32_t i = 0; i < KFTRecord::kNumResources; ++i) Install2DObject(m_resourceIconTable[i], kBlankShaderID, 0);
    for (int32_t i = 0; i < KFTRecord::kNumPTSs; ++i) Install2DObject(m_ptsIconTable[i], kBlankShaderID, 0);
    for (int32_t i = 0; i < KFTRecord::kNumMotives; ++i) Install2DObject(m_motiveIconTable[i], kBlankShaderID, 0);
}

void KFTTarget::ShowGridCell(int32_t cell, int32_t recordIndex)
{
    // Only recordIndex is checked here. The cell must already lie within the grid, as it does in
    // the constructor's loop and after TargetSlotAndIndex.
    const bool named = recordIndex >= 0 && size_t(recordIndex) < m_records.size();
    const uint32_t icon = named ? m_records[size_t(recordIndex)]->shaderId : 0;
    Install2DObject(m_gridShaderTable[cell], icon != 0 ? icon : kBlankShaderID, 0);
}

void KFTTarget::UpdatedSelectedItemInfo()
{
    const KFTRecord* const record = GetCurrentItem();
    if (!record) {
        BlankAllGridItemShaders();
        Install2DObject("KFT_ObjDisp2D", kBlankShaderID, 0);
        return;
    }
    // The large picture is preferred, the small one stands in for it, and with neither the display
    // is blank.
    const uint32_t picture = record->largeShaderId != 0 ? record->largeShaderId : record->shaderId;
    Install2DObject("KFT_ObjDisp2D", picture != 0 ? picture : kBlankShaderID, 0);
    // Empty slots are installed too, as blanks; otherwise the icons of the plan selected before
    // would remain.
    for (int32_t i = 0; i < KFTRecord::kNumResources; ++i) {
        const auto& resource = record->resources[i];
        Install2DObject(m_resourceIconTable[i], resource ? resource->shaderId : kBlankShaderID, 0);
    }
    for (int32_t i = 0; i < KFTRecord::kNumPTSs; ++i) {
        const auto& pts = record->PTSs[i];
        Install2DObject(m_ptsIconTable[i], pts ? pts->shaderId : kBlankShaderID, 0);
    }
    for (int32_t i = 0; i < KFTRecord::kNumMotives; ++i) {
        const int32_t motive = record->motives[i];
        // The remainder keeps the index inside the icon table: with 8 entries, motive 10 would
        // take entry 2. Negatives are sorted out first, because their remainder would be negative.
        const uint32_t icon = motive >= 0 ? UISimulatorSupport::MotiveShaderIDs[motive % UISimulatorSupport::kNumCatalogRatings]
                                          : kBlankShaderID;
        Install2DObject(m_motiveIconTable[i], icon, 0);
    }
}

// ---- Crafting

void KFTTarget::Accept()
{
    const KFTRecord* const record = GetCurrentItem();
    if (!record) return;
    // Tested here as well, whatever the movie shows, since an accept can arrive for a plan that is
    // short of something.
    if (!IsCraftingRequirementsMet(record)) {
        ULMDbgTrace("crafting: frame %u plan %d refused: needs not met\n", _framecount, int(record->id));
        return KFTPlay(kRefuseSound);
    }
    // Kept as an id because it outlives the record: StartPlacement matches the selection against
    // it, and ExitBBHMode pays by it.
    m_planCrafted = record->id;
    // A wall segment must be placed wherever it is crafted, a shelter only when not crafted at a
    // bench. Every other plan is charged and finished at once.
    const bool placed = record->type == eKFTType_wallSegment ||
                        (record->type == eKFTType_shelter && !IsCraftingBenchType(m_object));
    if (!placed) {
        const bool charged = record->plan && record->plan.ChargeTheVokForThePlan();
        ULMDbgTrace("crafting: frame %u plan %d crafted%s\n", _framecount, int(record->id),
                    charged ? "" : ", not charged");
        end_dialog(true);
        return KFTPlay(kAcceptSound);
    }
    // Only a wall segment is measured against the memory meter. A shelter, a plan without a hut
    // row, or a game without a meter passes the size test and leaves the decision to the fire
    // marshal.
    const HutData* const hut = record->type == eKFTType_wallSegment ? FindHutData(record->id) : nullptr;
    const EMemoryMeterWin* const meter = GameData::GetMemoryMeterWin();
    const bool fits = !hut || !meter || meter->TestPlacementCostOK(hut->objectCount, hut->nodesCount, hut->RAMCount);
    if (!fits || !m_FireMarshall.AllowPlacement()) {
        ULMDbgTrace("crafting: frame %u plan %d refused: no room on the lot\n", _framecount, int(record->id));
        return KFTPlay(kRefuseSound);
    }
    ULMDbgTrace("crafting: frame %u plan %d goes to placement\n", _framecount, int(record->id));
    // Only asks the movie to hide. Nothing has been paid and no tool started; that waits for
    // KFT_HideCallback.
    VisibilityCallFunction(false);
    KFTPlay(kAcceptSound);
}

void KFTTarget::StartPlacement()
{
    // Read afresh, as the selection may have moved since the accept. If it now names another plan,
    // the ids differ and nothing starts.
    KFTRecord* const record = GetCurrentItem();
    // Only the hide of an accepted placement starts one, and only one.
    if (!record || m_bInToolMode || record->id != m_planCrafted) return;
    // Before EnterToolMode, because a refused tool ends the hand-over inside that call and
    // switches this mode off again; set afterwards, it would stay on.
    GameData::SetBuildBuyMode(true);
    // A hut row decides the tool, not the record's type, so a shelter that has one also goes to
    // the hut-place tool.
    const eKFTIMToolMode mode = FindHutData(record->id) ? eKFTIMToolMode_huts : eKFTIMToolMode_objects;
    m_InteractorManager.EnterToolMode(this, record, mode);
}

void KFTTarget::ExitBBHMode(bool placed)
{
    if (placed) {
        PlanManager* const plans = PlanManager::GetInstance();
        // Looked up again by id, so the payment does not depend on which record is selected now.
        const Plan plan = plans ? plans->GetPlanByID(m_planCrafted) : Plan();
        // Refused when the resources have gone meanwhile; the list is
        // rebuilt all the same.
        const bool paid = plan && plan.ChargeTheVokForThePlan();
        ULMDbgTrace("crafting: frame %u plan %d placed and %s\n", _framecount, int(m_planCrafted),
                    paid ? "paid" : "not paid: its resources are gone");
        DeleteAllRecords();
        // Paying changes the held counts, so the list is rebuilt before VisibilityCallFunction
        // shows it. m_mode still holds the kind the screen was opened with, a bench included.
        PopulateRecordsForMode(m_mode);
    }
    if (!placed) ULMDbgTrace("crafting: frame %u plan %d not placed\n", _framecount, int(m_planCrafted));
    VisibilityCallFunction(true);
    UISimulatorSupport::play_sound(KFTInteractorManager::kReturnSound);
}

void KFTTarget::end_dialog(bool crafted)
{
    // The waiting dialog's return code is set before the parent hears of the end.
    if (GetGameData()->m_CraftingMode == 3)
        cXObject::SetOverrideDialogReturnCode(crafted ? kTrueComplete : kFalseComplete);
    // The parent gets "0" for crafted and "1" for cancelled, the reverse of the flag.
    if (m_parent) m_parent->SetVariable("KFTNotifyComplete", crafted ? "0" : "1");
}

void KFTTarget::VisibilityCallFunction(bool show)
{
    if (show) {
        // The pictures are refreshed before the movie is told to show, so a rebuilt list does not
        // appear with old counts or icons.
        UpdatedSelectedItemInfo();
        TargetTakeCursor(m_CURRefID, "KFTTarget::VisibilityCallFunction Show");
        KelViewer_CallFunction("kftShow", nullptr, 0, nullptr, 0, nullptr);
        return;
    }
    // The cursor goes with the list: dropped here under m_CURRefID, and taken again under the same
    // id on showing.
    TargetDropCursor(m_CURRefID, "KFTTarget::VisibilityCallFunction Hide");
    KelViewer_CallFunction("kftHide", nullptr, 0, nullptr, 0, nullptr);
}

void KFTTarget::EnterToolMode()
{
    // While set, it silences the rollover rumble and keeps a repeated hide callback from starting
    // a second placement.
    m_bInToolMode = true;
    UnInstallAudio(kKFTBrowseSound);
}

void KFTTarget::ExitToolMode()
{
    m_bInToolMode = false;
    InstallAudio(kKFTBrowseSound, kKFTBrowseSoundID);
}

// ---- The camera

void KFTTarget::SetupCraftingCamera()
{
    EVoksCam* const camera = GameData::GetPlayerCamera();
    // Returning before m_bCameraSaved is set makes RestoreCamera do nothing, so it does not write
    // back limits that were not saved.
    if (!camera || !camera->m_params) return;
    VoksCameraParameters& params = *camera->m_params;
    m_bCameraSaved = true;
    m_PrevCameraMode = camera->GetMode();
    m_PrevZoom = camera->GetZoom();
    m_PrevTilt = camera->GetTilt();
    // The old limits must be copied before the lines below overwrite them in the camera's own
    // parameters.
    m_PrevMinZoom = params.m_minZoom;
    m_PrevMaxZoom = params.m_maxZoom;
    m_PrevMinTilt = params.m_minTilt;
    m_PrevMaxTilt = params.m_maxTilt;
    params.m_minZoom = kMinZoom;
    params.m_maxZoom = kMaxZoom;
    params.m_minTilt = kMinTilt;
    params.m_maxTilt = kMaxTilt;
    // The present view is brought into the new range while the saved value stays as it was: in a
    // range of 2 to 5, a zoom of 8 becomes 5, and closing the screen returns it to 8.
    camera->SetZoom(std::clamp(m_PrevZoom, kMinZoom, kMaxZoom));
    camera->SetTilt(std::clamp(m_PrevTilt, kMinTilt, kMaxTilt));
}

void KFTTarget::RestoreCamera()
{
    EVoksCam* const camera = GameData::GetPlayerCamera();
    if (!m_bCameraSaved || !camera || !camera->m_params) return;
    VoksCameraParameters& params = *camera->m_params;
    // The limits go back before zoom and tilt, so the saved view is set under the range it was
    // taken in, not the narrower one.
    params.m_minZoom = m_PrevMinZoom;
    params.m_maxZoom = m_PrevMaxZoom;
    params.m_minTilt = m_PrevMinTilt;
    params.m_maxTilt = m_PrevMaxTilt;
    camera->SetMode(EVoksCam::CameraMode(m_PrevCameraMode));
    camera->SetZoom(m_PrevZoom);
    camera->SetTilt(m_PrevTilt);
    camera->CenterOnSelectedVok();
}
