// The grid is filled once per showing, from the household of the selected
// person, and its cells are let go when the movie's hide animation ends; in
// between, the queued actions it shows are looked up again by id before
// anything is done to them, since the queue they came from moves on.
#include "target/game/ui/targets/SWSTarget.h"

#include "common/base/stdio/DbgTrace.h"
#include "common/base/stdio/NumberRead.h"
#include "common/engine/core/EControllerManager.h"
#include "common/engine/core/FrameGlobals.h"
#include "common/engine/resource/ERShader.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/simulator/core/Family.h"
#include "target/game/simulator/core/Neighbor.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/object/ActionQueue.h"
#include "target/game/simulator/object/Interaction.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/simulator/objectdata/ObjSelector.h"
#include "target/game/ui/core/UIDB.h"
#include "target/game/ui/core/UIScreenManager.h"
#include "target/game/ui/core/UISimulatorSupport.h"
#include "target/game/ui/targets/ActionMenu.h"
#include "target/game/ui/targets/H2DTarget.h"
#include "target/game/ui/targets/TargetAnswers.h"

#include <algorithm>

namespace {

constexpr const char* kSWSClassName = "SWSTarget";
constexpr const char* kSWSDisableAnalog = "DisableAnalogNavigation";
constexpr const char* kSWSGetNames[] = {
    "SWS_exists",      "SSH_exists",      "SWS_vok_count",   "SWS_highlight_start", "SWS_act_count_0",
    "SWS_act_count_1", "SWS_act_count_2", "SWS_act_count_3", "SWS_act_count_4",     "SWS_act_count_5",
    "SWS_test_delete",
};
constexpr const char* kSWSSetNames[] = {
    "SWS_highlight", "SWS_delete_action", "SWS_show_callback", "SWS_hide_callback", "SWS_loaded",  "SWS_Cancel",
    "SWS_rgKey",     "SWS_rgOffSetX",     "SWS_rgOffSetY",     "SWS_rgSizeX",       "SWS_rgSizeY",
};
constexpr const char* kSWSTextNames[] = {
    "SWS_title", "SWS_action", "SWS_aqn_0", "SWS_aqn_1", "SWS_aqn_2",
    "SWS_aqn_3", "SWS_aqn_4",  "SWS_aqn_5", "SWS_aqn_6", "SWS_aqn_7",
};
// The numbered families end in their one digit.
constexpr const char kSWSActCountPrefix[] = "SWS_act_count_";
constexpr const char kSWSActionNamePrefix[] = "SWS_aqn_";

constexpr struct {
    const char* name;
    uint32_t id;
} kSWSPictures[] = {
    {"SWS_dpad_shdr", SWSTarget::kDPadShader},
    {"SWS_sn", SWSTarget::kCellShader},
    {"SWS_sh", SWSTarget::kHighlightShader},
    {"SWS_sd", SWSTarget::kDeletedShader},
};
constexpr struct {
    const char* name;
    uint32_t id;
} kSWSSounds[] = {
    {"SWS_NAVIGATE", SWSTarget::kNavigateSound}, {"SWS_DELETE", SWSTarget::kDeleteSound},
    {"SWS_NODELETE", SWSTarget::kNoDeleteSound}, {"SWS_VOKSELECTED", SWSTarget::kSelectedSound},
    {"SWS_OPEN", SWSTarget::kOpenSound},         {"SWS_CLOSE", SWSTarget::kCloseSound},
};

// The neighbour's job, and the object data that is not 0 while a person is
// hidden.
constexpr int32_t kSWSJobPersonData = 32;
constexpr int32_t kSWSHiddenData = 34;
// A person with this motive 5 or less is away from the lot.
constexpr int32_t kSWSAwayMotive = 5;
constexpr float kSWSAwayValue = -99.0f;

// The grid's picture slot names, "SWS_sn" and the column and row digits.
struct SWSSlotNameTable {
    // Six stem characters, two digits and the terminator make nine. Each digit is a single
    // character, so neither the column nor the row count may pass ten.
    char text[SWSTarget::kCells][9];
};

constexpr SWSSlotNameTable MakeSWSSlotNames()
{
    SWSSlotNameTable table{};
    constexpr char kStem[] = "SWS_sn";
    for (int32_t column = 0; column < SWSTarget::kMaxColumns; ++column) {
        for (int32_t row = 0; row < SWSTarget::kMaxRows; ++row) {
            // Cells are numbered column by column, and AddCell computes the same index. Column 2,
            // row 3 gets "SWS_sn23".
            char* const name = table.text[column * SWSTarget::kMaxRows + row];
            for (int32_t i = 0; i < 6; ++i) name[i] = kStem[i];
            name[6] = char('0' + column);
            name[7] = char('0' + row);
            name[8] = '\0';
        }
    }
    return table;
}

constexpr SWSSlotNameTable kSWSSlotNames = MakeSWSSlotNames();

// The pointers refer into kSWSSlotNames, which lasts for the whole program, so cells can keep them
// without copying the text.
constexpr std::array<const char*, SWSTarget::kCells> MakeSWSSlotNamePointers()
{
    std::array<const char*, SWSTarget::kCells> names{};
    for (int32_t i = 0; i < SWSTarget::kCells; ++i) names[size_t(i)] = kSWSSlotNames.text[i];
    return names;
}

void SWSPlay(uint32_t sound)
{
    UISimulatorSupport::play_sound(sound);
}

void SWSCall(const char* function)
{
    UIObjectBase::KelViewer_CallFunction(function, nullptr, 0, nullptr, 0, nullptr);
}

// The digit that ends a numbered name, when it is below count; else -1.
template <size_t N>
int32_t SWSNameIndex(const char* name, const char (&prefix)[N], int32_t count)
{
    for (size_t i = 0; i + 1 < N; ++i)
        if (name[i] != prefix[i]) return -1;
    const char digit = name[N - 1];
    if (!IsDecimalDigit(digit) || name[N] != '\0' || digit - '0' >= count) return -1;
    return digit - '0';
}

// The job note's key and picture for the neighbour's job.
struct SWSJobNote {
    const char* male;
    const char* female;
    uint32_t shader;
};

SWSJobNote SWSJobNoteOf(int32_t job)
{
    switch (job) {
    case 2: return {"job_cook_m", "job_cook_f", SWSTarget::kCookNoteShader};
    case 4: return {"job_fisherman_m", "job_fisherman_f", SWSTarget::kFishermanNoteShader};
    case 5: return {"job_gatherer_m", "job_gatherer_f", SWSTarget::kGathererNoteShader};
    // Every job number other than 2, 4 and 5 lands here. AddNote filters out 0 before it calls.
    default: return {"job_collector_m", "job_collector_f", SWSTarget::kCollectorNoteShader};
    }
}

BString2 SWSFullName(const ObjSelector* type)
{
    if (!type) return BString2();
    BString2 name = type->GetUserName() + u' ';
    name += type->GetUserLastName();
    return name;
}

bool SWSPetsSelectable()
{
    return GetULMGlobals()->Cheats.m_enablePlayerSelectablePets;
}

int SWSPersonId(const cXPerson* person)
{
    return person ? int(person->GetID()) : 0;
}

}  // namespace

const std::array<const char*, SWSTarget::kCells> SWSTarget::s_SWSShaderNames = MakeSWSSlotNamePointers();

SWSTarget::SWSRecord::~SWSRecord()
{
    // Gives back the reference AddCell took for this record, so resetting a cell is all that is
    // needed to let its picture go.
    if (pShader) pShader->DelRef();
}

SWSTarget::SWSTarget()
    : m_WiiMoteToGridInteractor(kCells, "swsSel", nullptr, nullptr), m_CursorTracker(-30, 640, -35, 448)
{
    m_CursorTracker.SetEdgeFuzziness(8);
    TargetBegin(*this, kSWSClassName, {kSWSGetNames, kSWSSetNames, kSWSTextNames});
    for (const auto& picture : kSWSPictures) Install2DObject(picture.name, picture.id, 0);
    for (const auto& sound : kSWSSounds) InstallAudio(sound.name, sound.id);
    // The cursor reference is held while the switcher is closed: Show drops it and Hide takes it
    // again.
    TargetTakeCursor(m_CURRefID, "SWSTarget::SWSTarget");
    // This screen stays loaded for the life of the target, unlike UIScreenID_VokSwitcherHide,
    // which is loaded for each showing.
    TargetLoadScreen(UIScreenID_VokSwitcherCustom);
}

// The manager gives back every pause reference before it deletes its
// panels, so a switcher deleted while shown leaves the pause to it; the
// screen it loaded over the panels is its own to give back.
SWSTarget::~SWSTarget()
{
    // Goes first because popping the filter also turns off input for the custom screen, which is
    // unloaded below.
    PopControllerButtonFilter();
    CleanupVokSwitcherAllocations();
    if (m_SWSActive) TargetUnloadScreen(UIScreenID_VokSwitcherHide);
    TargetUnloadScreen(UIScreenID_VokSwitcherCustom);
    // Shown, the switcher holds no cursor reference: dropping one it does
    // not hold would push a request to hide the pointer that nobody
    // withdraws.
    if (m_CURRefID != 0) TargetDropCursor(m_CURRefID, "SWSTarget::~SWSTarget");
    UIObjectBaseClean();
}

SWSTarget::SWSRecord* SWSTarget::Cell(int32_t column, int32_t row) const
{
    // Null stands both for a position outside the grid and for an empty cell, so callers need a
    // single test.
    if (column < 0 || column >= kMaxColumns || row < 0 || row >= kMaxRows) return nullptr;
    return m_array[column][row].get();
}

const SWSTarget::SWSRecord* SWSTarget::GetCell(int32_t column, int32_t row) const
{
    return Cell(column, row);
}

int32_t SWSTarget::GetDisplayRows(int32_t column) const
{
    return column >= 0 && column < kMaxColumns ? m_displayRows[column] : 0;
}

void SWSTarget::CleanupVokSwitcherAllocations()
{
    // The row and column counts are left as they were, so a position can still be within
    // GetDisplayRows while its cell is null. Users of a cell must test the pointer as well.
    for (auto& column : m_array)
        for (std::unique_ptr<SWSRecord>& cell : column) cell.reset();
}

// The result points into the person's live queue and is good only until that queue changes.
// Callers look it up, test it and let it go within one call, keeping only the id in the cell.
const Interaction* SWSTarget::GetInteractionFromID(cXPerson* person, int32_t id)
{
    if (!person) return nullptr;
    const ActionQueue& queue = person->GetActionQueue();
    for (int32_t i = 0; i < queue.Count(); ++i)
        if (queue.Peek(i).GetID() == id) return &queue.Peek(i);
    return nullptr;
}

// ---------------------------------------------------------------- the grid

bool SWSTarget::AddCell(const Interaction* ia, const BString2& name, uint32_t shaderId, ERShader* shader, bool fake)
{
    if (m_column < 0 || m_column >= kMaxColumns || m_row < 0 || m_row >= kMaxRows || m_array[m_column][m_row])
        return false;
    auto cell = std::make_unique<SWSRecord>();
    cell->pPerson = m_currentPerson;
    cell->pAction = ia;
    cell->actionID = ia ? ia->GetID() : 0;
    cell->strName = name;
    cell->shaderID = shaderId;
    cell->pShader = shader;
    // The cell needs its own reference, since AddMemberColumn releases the portrait right after
    // this call.
    if (shader) shader->AddRef();
    cell->shaderName = s_SWSShaderNames[size_t(m_column * kMaxRows + m_row)];
    cell->fake = fake;
    // A shader object is preferred to an id, and id 0 shows the blank picture, so the slot does
    // not keep the picture of an earlier showing.
    if (shader)
        Install2DObject(cell->shaderName, shader, 0);
    else
        Install2DObject(cell->shaderName, shaderId != 0 ? shaderId : kBlankShaderID, 0);
    m_array[m_column][m_row] = std::move(cell);
    ++m_row;
    return true;
}

void SWSTarget::AddAction(const Interaction* ia, const BString2& name, uint32_t shaderId, ERShader* shader, int32_t)
{
    // An interaction without an id is left out, because later steps find the action again by id
    // alone. The last argument is ignored.
    if (ia && ia->HasID()) AddCell(ia, name, shaderId, shader, false);
}

void SWSTarget::AddFakeAction(const BString2& name, uint32_t shaderId, ERShader* shader)
{
    // A note has no interaction behind it; the fake flag keeps it from being offered for removal
    // or removed.
    AddCell(nullptr, name, shaderId, shader, true);
}

void SWSTarget::InitVokSwitcher()
{
    // AddCell refuses an occupied slot, so the grid must be emptied before it is filled again.
    CleanupVokSwitcherAllocations();
    std::fill(std::begin(m_displayRows), std::end(m_displayRows), 0);
    m_displayColumns = 0;
    m_startColumn = 0;
    cXPerson* const selected = EGlobal::GetSelectedPerson();
    m_cameraPerson = selected;

    // The household is the family of the selected family's first member
    // when the selection reaches that member, else the selected person's.
    Neighborhood* const hood = GetNeighborhood();
    Family* const selectedFamily = hood ? hood->GetFamily(GameData::GetSelectedFamily()) : nullptr;
    const FamilyMember* const first = selectedFamily ? selectedFamily->GetIndexedMember(0) : nullptr;
    m_currentPerson = selected;
    cXPerson* walk = selected;
    // Starts at the selected person and follows the next selectable person for at most kMaxColumns
    // steps, so the walk ends even if the first member never turns up. In that case
    // m_currentPerson stays the selected person.
    for (int32_t step = 0; first && walk && step < kMaxColumns; ++step) {
        if (walk->GetGUID() == first->fGUID) {
            m_currentPerson = walk;
            break;
        }
        walk = EGlobal::FindNextSelectablePerson(walk, true);
    }
    const Neighbor* const lead = m_currentPerson ? m_currentPerson->GetNeighbor() : nullptr;
    // A lead without a family falls back to the selected family. With neither, the grid stays at
    // zero columns, and Highlight then ignores its input.
    Family* const household = lead && lead->GetFamily() ? lead->GetFamily() : selectedFamily;
    if (!hood || !household) return;

    const int32_t members = std::min(household->CountMembers(), kMaxColumns);
    for (int32_t column = 0; column < members; ++column) {
        const FamilyMember* const member = household->GetIndexedMember(column);
        // A missing member still takes its column, with guid 0 and a blank first cell, so column
        // numbers keep matching member indexes.
        AddMemberColumn(column, member ? member->fGUID : 0);
    }
    m_displayColumns = members;
    // Finds the column where the highlight starts. If the selected person is the third member,
    // m_startColumn becomes 2; if the person is not in the household, it keeps the 0 set above.
    for (int32_t column = 0; column < m_displayColumns && m_array[column][0]; ++column) {
        if (m_array[column][0]->pPerson && m_array[column][0]->pPerson == selected) {
            m_startColumn = column;
            break;
        }
    }
}

void SWSTarget::AddMemberColumn(int32_t column, int32_t guid)
{
    Neighborhood* const hood = GetNeighborhood();
    const Neighbor* const neighbor = hood && guid != 0 ? hood->FindNeighborByGUID(guid) : nullptr;
    // AddCell reads the column, row and person from these members, so all three are set before the
    // first cell is added. They also place whatever is added while the queue is being sent below.
    m_column = column;
    m_row = 0;
    m_currentPerson = neighbor ? neighbor->GetPerson() : nullptr;
    ObjSelector* const type = neighbor ? neighbor->GetSelector() : nullptr;
    ERShader* portrait = nullptr;
    // A failed lookup must leave no pointer, since a non-null portrait is both shown and released
    // below.
    if (type && !type->GetThumbnail(&portrait)) portrait = nullptr;
    AddCell(nullptr, SWSFullName(type), portrait ? portrait->GetResId() : kBlankShaderID, portrait, false);
    if (portrait) portrait->DelRef();
    // Row 0 belongs to the person, so actions start at row 1 whatever became of the portrait cell.
    m_row = 1;
    if (m_currentPerson) m_currentPerson->SendActionQueueToVokSwitcher();
    // The note comes after the actions and is dropped when they have filled the column.
    if (m_row < kMaxRows) AddNote(column, m_currentPerson, neighbor);
    // The count includes the person's own row: a portrait, two actions and a note make 4.
    m_displayRows[column] = m_row;
}

// A job with the person not at work, or away, ends the search for a note:
// such a person gets none.
void SWSTarget::AddNote(int32_t column, const cXPerson* person, const Neighbor* neighbor)
{
    BString2& note = m_fakeNameArray[column];
    if (neighbor && neighbor->IsGhost()) {
        note = EGlobal::GetNewUIString("death_daisy", nullptr);
        AddFakeAction(note, kGhostNoteShader, nullptr);
    } else if (neighbor && neighbor->GetNeighborPersonData(kSWSJobPersonData) != 0) {
        if (!person || !person->IsAtWork()) return;
        const SWSJobNote job = SWSJobNoteOf(neighbor->GetNeighborPersonData(kSWSJobPersonData));
        note = EGlobal::GetPDAString(person->IsMale() ? job.male : job.female);
        AddFakeAction(note, job.shader, nullptr);
    } else if (person && person->GetMotive(kSWSAwayMotive) <= kSWSAwayValue) {
        note = EGlobal::GetNewUIString("off_lot", nullptr);
        AddFakeAction(note, kAwayNoteShader, nullptr);
    } else if (!person || !person->IsSelectableByPlayer() || !person->IsInWorld()) {
        note = EGlobal::GetNewUIString("off_lot", nullptr);
        AddFakeAction(note, kOffLotNoteShader, nullptr);
    }
}

// ---------------------------------------------------------------- the movie's variables

char* SWSTarget::GetVariable(const char* name)
{
    if (!name) return TargetAnswerText("");
    if (varcmp(name, "SWS_exists") || varcmp(name, "SSH_exists")) return TargetAnswerExists(m_SWSLoaded);
    if (varcmp(name, "SWS_vok_count")) return TargetAnswerNumber(m_displayColumns);
    if (varcmp(name, "SWS_highlight_start")) return TargetAnswerNumber(m_startColumn);
    if (varcmp(name, "SWS_test_delete")) return TargetAnswerFlag(CanActOnHighlightedCell());
    // The person's row is not counted: a column of 4 rows answers 3, and one that was never filled
    // answers -1.
    if (const int32_t column = SWSNameIndex(name, kSWSActCountPrefix, kMaxColumns); column >= 0)
        return TargetAnswerNumber(m_displayRows[column] - 1);
    return TargetAnswerText("");
}

// The texts follow the highlighted column, so the same name answers differently once the highlight
// moves sideways. An empty cell gives an empty text.
char16_t* SWSTarget::GetLocalizable(const char* name)
{
    const SWSRecord* cell = nullptr;
    if (varcmp(name, "SWS_title"))
        cell = Cell(m_highlighted_column, 0);
    else if (varcmp(name, "SWS_action"))
        cell = HighlightedCell();
    else if (const int32_t row = name ? SWSNameIndex(name, kSWSActionNamePrefix, kMaxRows - 1) : -1; row >= 0)
        cell = Cell(m_highlighted_column, row + 1);
    return TargetLocalizableAnswer(cell ? cell->strName : BString2());
}

void SWSTarget::SetVariable(const char* name, const char* value)
{
    if (!name) return;
    if (varcmp(name, "SWS_highlight")) {
        Highlight(value);
    } else if (varcmp(name, "SWS_delete_action")) {
        DeleteHighlightedAction();
    } else if (varcmp(name, "SWS_show_callback")) {
        // Update starts no show or hide while this is set, so one animation has to report its end
        // before the next can begin.
        m_loadUnloadPending = false;
        UIDB::UIDBSetInt(kSWSDisableAnalog, 0);
    } else if (varcmp(name, "SWS_hide_callback")) {
        // Only a hide the switcher asked for gives back its pause: another
        // screen's would go with an unasked one.
        if (!m_SWSActive) return;
        m_loadUnloadPending = false;
        CleanupVokSwitcherAllocations();
        // Matches the IncPause made in Show. The pause lasts through the hide animation and ends
        // here together with the cells.
        H2DTarget::ReleasePause(false);
        m_SWSActive = false;
        UIDB::UIDBSetInt(kSWSDisableAnalog, 1);
        ULMDbgTrace("switcher: frame %u closed\n", _framecount);
    } else if (varcmp(name, "SWS_loaded")) {
        m_SWSFlashLoaded = true;
    } else if (varcmp(name, "SWS_Cancel")) {
        // Only the wanted state changes; Update does the hiding once no animation is pending.
        m_displayState = false;
    } else if (varcmp(name, "SWS_rgKey")) {
        m_WiiMoteToGridInteractor.AddKey(value);
    } else if (varcmp(name, "SWS_rgOffSetX")) {
        m_WiiMoteToGridInteractor.SetXOffset(AtoI(value));
    } else if (varcmp(name, "SWS_rgOffSetY")) {
        m_WiiMoteToGridInteractor.SetYOffset(AtoI(value));
    } else if (varcmp(name, "SWS_rgSizeX")) {
        m_WiiMoteToGridInteractor.SetSizeX(AtoI(value));
    } else if (varcmp(name, "SWS_rgSizeY")) {
        m_WiiMoteToGridInteractor.SetSizeY(AtoI(value));
    }
}

// Two digits, column then row. Anything else, or a grid with no column,
// would index before the grid's start: it is ignored.
void SWSTarget::Highlight(const char* value)
{
    // The characters are tested in order, so a short string is rejected at its terminator and
    // nothing beyond it is read.
    if (!value || !IsDecimalDigit(value[0]) || !IsDecimalDigit(value[1]) || value[2] != '\0' || m_displayColumns <= 0)
        return;
    // Positions past the end move to the nearest valid one. With 3 columns and 4 rows in the last,
    // "38" becomes column 2, row 3. The inner maximum keeps the row at 0 for a column without
    // rows.
    const int32_t column = std::min(value[0] - '0', m_displayColumns - 1);
    const int32_t row = std::min(value[1] - '0', std::max(m_displayRows[column] - 1, 0));
    // Compared before the new position is stored; afterwards both tests would find no change.
    const bool columnChanged = column != m_highlighted_column;
    const bool cellChanged = columnChanged || row != m_highlighted_row;
    m_highlighted_column = column;
    m_highlighted_row = row;
    // The camera person changes only with the column, and only to someone present, selectable, not
    // hidden and not at work. Otherwise the previous camera person stays, even though the
    // highlight has moved on.
    if (columnChanged) {
        const SWSRecord* const first = Cell(column, 0);
        cXPerson* const person = first ? first->pPerson : nullptr;
        if (person && person->IsInWorld() && person->IsSelectableByPlayer() && person->GetData(kSWSHiddenData) == 0 &&
            !person->IsAtWork())
            m_cameraPerson = person;
    }
    // Repeating the current position makes no sound.
    if (!cellChanged) return;
    SWSPlay(kNavigateSound);
    ULMDbgTrace("switcher: frame %u highlights column %d row %d, camera person %d\n", _framecount, int(column), int(row),
                SWSPersonId(m_cameraPerson));
}

// The first row only closes the switcher: the person is picked by the
// highlight itself.
void SWSTarget::DeleteHighlightedAction()
{
    const int32_t column = m_highlighted_column;
    const int32_t row = m_highlighted_row;
    if (row == 0) {
        m_displayState = false;
        SWSPlay(kSelectedSound);
        return;
    }
    if (row >= GetDisplayRows(column)) return;
    SWSRecord* const cell = Cell(column, row);
    // The person's own row has already been handled, so these tests concern actions: a removed
    // cell, a note, a cell without a person or one whose person is at work is ignored.
    if (!cell || cell->deleted || cell->fake || !cell->pPerson || cell->pPerson->IsAtWork()) return;
    // The action may have finished or been cancelled since the grid was filled, so the queue is
    // asked again; pAction from the fill is not used.
    const Interaction* const ia = GetInteractionFromID(cell->pPerson, cell->actionID);
    if (!ia || ia->GetCancelled()) return;
    cell->pPerson->RemoveAction(cell->actionID);
    SWSPlay(kSelectedSound);
    // The cell stays in the grid until the switcher closes, and this mark stops a second press
    // from removing the action again.
    cell->deleted = true;
    ULMDbgTrace("switcher: frame %u removes action %d of person %d\n", _framecount, int(cell->actionID),
                SWSPersonId(cell->pPerson));
}

// Tells the movie whether the highlighted cell can be acted on. Row 0 needs only a person; an
// action must still be in the queue and not cancelled, and a pet's action also needs pets to be
// selectable.
bool SWSTarget::CanActOnHighlightedCell() const
{
    const SWSRecord* const cell = HighlightedCell();
    if (m_highlighted_row == 0) return cell && cell->pPerson;
    if (!cell || cell->deleted || cell->fake || !cell->pPerson) return false;
    if (cell->pPerson->IsPet() && !SWSPetsSelectable()) return false;
    const Interaction* const ia = GetInteractionFromID(cell->pPerson, cell->actionID);
    return ia && !ia->GetCancelled();
}

// ---------------------------------------------------------------- opening and closing

void SWSTarget::ActivateVokSwitcher()
{
    // Refused outright, where Update would otherwise clear the request on its next pass.
    if (GetULMGlobals()->m_pauseMenuLockout) return;
    UIDB::UIDBSetInt(kSWSDisableAnalog, 1);
    // The movie gives its cells' keys with every showing; an open grid
    // keeps the ones it has, or the pointer would find no cell until the
    // next.
    if (!m_SWSActive) m_WiiMoteToGridInteractor.SetMaxItems(kCells);
    // Records the wish alone. Update opens the grid when its timer, any pending animation and the
    // selection rules allow it.
    m_displayState = true;
}

// Gives the person the highlight has settled on, or null when the switcher is not active or
// selection may not change.
cXPerson* SWSTarget::GetVokSwitcherPlayer()
{
    cXPerson* const selected = EGlobal::GetSelectedPerson();
    const ObjectModule* const module = GetObjectModule();
    if (!m_SWSActive || !m_cameraPerson || !selected || !module || !module->IsSelectionSwitchingAllowed())
        return nullptr;
    // The camera person was chosen earlier and may no longer be selectable, so the chain is walked
    // again from the selected person. The walk stops when it returns to its start or after
    // kMaxColumns steps, and an unreachable camera person is replaced by the selected one.
    bool reachable = false;
    cXPerson* walk = selected;
    for (int32_t step = 0; walk && step < kMaxColumns; ++step) {
        if (walk == m_cameraPerson) {
            reachable = true;
            break;
        }
        walk = EGlobal::FindNextSelectablePerson(walk, true);
        if (walk == selected) break;
    }
    if (!reachable) m_cameraPerson = selected;
    return m_cameraPerson;
}

void SWSTarget::PushControllerButtonFilter()
{
    // A held filter is kept; a second push would overwrite the only id by which the first can be
    // popped.
    if (m_filterId != 0) return;
    m_filterId = pushKelButtonFilter(kSWSClassName);
    if (m_filterId != 0) {
        // Relies on the navigation commands through select being consecutive values in the enum.
        for (int32_t cmd = ECTRL_CMD_NAVIGATE_UP; cmd <= ECTRL_CMD_SELECT; ++cmd)
            addCmdToKelButtonFilter(m_filterId, ECTRL_CMD(cmd));
        addCmdToKelButtonFilter(m_filterId, ECTRL_CMD_VIEW_ACTION_TEXT);
    }
    if (UIScreenManager* const screens = GetULMGlobals()->m_pUIScreenManager)
        screens->SetHandlesInput(UIScreenID_VokSwitcherCustom, true);
}

void SWSTarget::PopControllerButtonFilter()
{
    // With no filter held there is nothing to undo, so the destructor can call this on a switcher
    // that was never shown.
    if (m_filterId == 0) return;
    TargetPopFilter(m_filterId);
    if (UIScreenManager* const screens = GetULMGlobals()->m_pUIScreenManager)
        screens->SetHandlesInput(UIScreenID_VokSwitcherCustom, false);
}

// Opens the switcher: the pause is taken and the action menu closed before the grid is built. Hide
// and the hide callback undo these steps between them.
void SWSTarget::Show()
{
    H2DTarget::IncPause(false);
    if (const H2DTarget* const hub = GetGameData()->m_pH2DTarget; hub && hub->m_pActionMenu)
        hub->m_pActionMenu->CloseMenu(false);
    TargetDropCursor(m_CURRefID, "SWSTarget::Update - Loading");
    TargetLoadScreen(UIScreenID_VokSwitcherHide);
    // The grid must be filled before "swsShow", because the movie's questions about counts, start
    // column and texts are answered from it.
    InitVokSwitcher();
    ULMDbgTrace("switcher: frame %u shows %d columns, the selected person %d in column %d\n", _framecount,
                int(m_displayColumns), SWSPersonId(EGlobal::GetSelectedPerson()), int(m_startColumn));
    SWSCall("swsShow");
    m_loadUnloadPending = true;
    m_SWSActive = true;
    PushControllerButtonFilter();
}

// Only starts the closing. m_SWSActive stays true and the cells remain until the movie reports the
// end of the animation, so the grid can still be drawn meanwhile.
void SWSTarget::Hide()
{
    ULMDbgTrace("switcher: frame %u hides\n", _framecount);
    TargetUnloadScreen(UIScreenID_VokSwitcherHide);
    SWSCall("swsHide");
    PopControllerButtonFilter();
    TargetTakeCursor(m_CURRefID, "SWSTarget::Update - Unloading");
    m_loadUnloadPending = true;
}

void SWSTarget::Update()
{
    // A lockout overrides the wish on every pass, so an open switcher closes and a waiting request
    // is dropped.
    if (GetULMGlobals()->m_pauseMenuLockout || GetGameData()->m_VokSwitcherLockout) m_displayState = false;
    if (m_SWSLoaded) {
        if (m_timer > 0.0f) m_timer -= _dt;
        // Compares the wanted state with the actual one and acts only where they differ. No change
        // starts during an animation or while the timer is still running.
        if (!m_loadUnloadPending && m_timer <= 0.0f) {
            const ObjectModule* const module = GetObjectModule();
            if (m_displayState && !m_SWSActive) {
                // If switching is not allowed or nobody is selected, the wish is kept, so the grid
                // opens on a later frame once both hold.
                if (module && module->IsSelectionSwitchingAllowed() && EGlobal::GetSelectedPerson()) Show();
            } else if (!m_displayState && m_SWSActive) {
                Hide();
            }
        }
    }
    // The pointer is followed while the switcher counts as active, which includes the hide
    // animation. The position is read last, only when the earlier tests let it through.
    if (!m_SWSActive || TargetCursorStopped() || !ReadControllerCursorPosition(_pCtrlMan)) return;
    m_CursorTracker.Update(EVec2{0.0f, 0.0f}, &m_CursorPoint, nullptr, false, m_CurrentControllerCursorPosXY);
    m_WiiMoteToGridInteractor.FindKeyByCursorIntersection(m_CursorPoint);
}
