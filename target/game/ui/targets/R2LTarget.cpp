// The list is a snapshot taken when the panel opens. The detail area's
// level text stays neutral after construction, though its icon shows record
// 0's level, until the movie highlights a record itself: the movie asks for
// the highlight as the page comes up. A selected person whose own record
// cannot be found has nobody listed, as one with no relationships.
#include "target/game/ui/targets/R2LTarget.h"

#include "common/base/core/WideString.h"
#include "common/base/stdio/NumberRead.h"
#include "common/base/stdio/Sscanf.h"
#include "common/engine/core/EControllerManager.h"
#include "common/engine/resource/ERShader.h"
#include "target/game/app/Player.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/hub/HoodManager.h"
#include "target/game/hub/HubTables.h"
#include "target/game/hub/UIStringTables.h"
#include "target/game/simulator/core/Family.h"
#include "target/game/simulator/core/Neighbor.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/simulator/objectdata/ObjSelector.h"
#include "target/game/ui/core/UIDB.h"
#include "target/game/ui/targets/G2DTarget.h"
#include "target/game/ui/targets/TargetAnswers.h"
#include "target/game/ui/targets/TargetGrid.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr const char* kR2LClassName = "R2LTarget";
constexpr uint32_t kR2LAnswerSize = 32;
constexpr const char* kR2LDisableAnalogNavigation = "DisableAnalogNavigation";

// The three name lists follow the handler that serves them: GetVariable, SetVariable and
// GetLocalizable. A new name needs both an entry here and a case there.
constexpr const char* kR2LGetNames[] = {"R2L_exists", "R2L_TotInv"};
constexpr const char* kR2LSetNames[] = {"R2L_Hi",        "R2L_ShadToItem", "R2L_ShadMax", "R2L_ShowHelp", "R2L_rgKey",
                                        "R2L_rgOffSetX", "R2L_rgOffSetY",  "R2L_rgSizeX", "R2L_rgSizeY"};
constexpr const char* kR2LTextNames[] = {"R2L_FullName", "R2L_Description", "R2L_RelationshipValue",
                                         "R2L_RelationshipLevel", "R2L_Title"};
constexpr const char* R2L_gHeadTable[R2LTarget::kGridCells] = {
    "R2L_gHead00", "R2L_gHead01", "R2L_gHead02", "R2L_gHead03", "R2L_gHead04", "R2L_gHead05", "R2L_gHead06",
    "R2L_gHead07", "R2L_gHead08", "R2L_gHead09", "R2L_gHead10", "R2L_gHead11", "R2L_gHead12", "R2L_gHead13",
    "R2L_gHead14", "R2L_gHead15", "R2L_gHead16", "R2L_gHead17", "R2L_gHead18", "R2L_gHead19"};
constexpr const char* R2L_gLevelTable[R2LTarget::kGridCells] = {
    "R2L_gLevel00", "R2L_gLevel01", "R2L_gLevel02", "R2L_gLevel03", "R2L_gLevel04", "R2L_gLevel05", "R2L_gLevel06",
    "R2L_gLevel07", "R2L_gLevel08", "R2L_gLevel09", "R2L_gLevel10", "R2L_gLevel11", "R2L_gLevel12", "R2L_gLevel13",
    "R2L_gLevel14", "R2L_gLevel15", "R2L_gLevel16", "R2L_gLevel17", "R2L_gLevel18", "R2L_gLevel19"};
constexpr const char* R2L_gValTable[R2LTarget::kGridCells] = {
    "R2L_gVal00", "R2L_gVal01", "R2L_gVal02", "R2L_gVal03", "R2L_gVal04", "R2L_gVal05", "R2L_gVal06",
    "R2L_gVal07", "R2L_gVal08", "R2L_gVal09", "R2L_gVal10", "R2L_gVal11", "R2L_gVal12", "R2L_gVal13",
    "R2L_gVal14", "R2L_gVal15", "R2L_gVal16", "R2L_gVal17", "R2L_gVal18", "R2L_gVal19"};
// The detail area's text of each level; none where the level has no name.
constexpr const char* kR2LLevelTexts[R2LTarget::kNumLevels] = {
    nullptr, nullptr,      "rel_archenemy",  "rel_enemy", "rel_neutral",
    nullptr, "rel_friend", "rel_bestfriend", "rel_crush", "rel_lover"};

constexpr struct {
    const char* name;
    uint32_t id;
} kR2LSounds[] = {{"R2L_SndBrowse", 0x6A7A1517u}, {"R2L_SndCancel", 0x76D81C2Au}};

constexpr uint32_t kR2LBlank = UIObjectBase::kBlankShaderID;

// May be null; LevelTowards and sort_records_by_name test for it.
Neighbor* R2LSelectedNeighbor()
{
    return GameData::GetPlayer()->GetSelectedNeighbor();
}

// A string without text gives a null pointer; the empty text in its place lets callers join and
// compare without a test.
const char16_t* R2LUnits(const BString2& text)
{
    return text.c_str() ? text.c_str() : u"";
}

// Without a scratch buffer the number is not written, and the null goes on to
// TargetLocalizableFinish.
char16_t* R2LNumber(int32_t value)
{
    char16_t* const scratch = TargetLocalizableScratch();
    if (scratch) UIObjectBase::makeNumberString(value, scratch);
    return TargetLocalizableFinish(scratch);
}

// The person type's portrait in the slot, installed by shader and then let
// go (the table holds its own reference); the empty picture without one.
ERShader* R2LShowPortrait(UIObjectBase& self, const char* slot, const Neighbor* person)
{
    ObjSelector* const type = person ? person->GetSelector() : nullptr;
    ERShader* thumbnail = nullptr;
    if (!type || !type->GetThumbnail(&thumbnail) || !thumbnail) {
        self.Install2DObject(slot, kR2LBlank, 0);
        return nullptr;
    }
    self.Install2DObject(slot, thumbnail, 0);
    // Released after the install, when the slot has its own reference. The returned pointer is
    // therefore not counted, and a caller must not release it.
    thumbnail->DelRef();
    return thumbnail;
}

}  // namespace

R2LTarget::R2LTarget()
{
    TargetBegin(*this, kR2LClassName, {kR2LGetNames, kR2LSetNames, kR2LTextNames});
    // The value names are installed as localisable texts, so the grid's numbers are asked for
    // through GetLocalizable.
    TargetInstallNames(*this, {{}, {}, R2L_gValTable});
    Install2DObject("R2L_TabIcon0", kTabIcon, 0);
    // The cells stay blank until the movie assigns them records with "R2L_ShadToItem".
    for (int32_t cell = 0; cell < kGridCells; ++cell) {
        Install2DObject(R2L_gHeadTable[cell], kR2LBlank, 0);
        Install2DObject(R2L_gLevelTable[cell], kR2LBlank, 0);
    }
    for (const auto& sound : kR2LSounds) InstallAudio(sound.name, sound.id);
    m_ControllerFilterID = pushKelButtonFilterALL(m_className);
    TargetTakeCursor(m_CURRefID, "R2LTarget::R2LTarget");
    TargetAnalogOnlyNavigation(true);
    UIDB::UIDBSetInt(kR2LDisableAnalogNavigation, 0);

    // Set before SetupRelationships, which selects record 0 if it finds anyone. With an empty list
    // the -1 stays and no record counts as highlighted.
    m_selectedRecord = -1;
    m_relationshipValue = 0;
    SetupRelationships();
    // Has to follow SetupRelationships, whose ChangeSelection(0) stores the record's real level
    // and would overwrite the neutral one.
    m_relationshipLevel = kNeutralLevel;
}

R2LTarget::~R2LTarget()
{
    // The dialog service may still hold the addresses of these two members, which die with the
    // panel, so it must drop them first. The service itself may be gone already.
    if (G2DTarget* const service = GetULMGlobals()->m_pG2DTarget) {
        service->ForgetCallee(&m_helpDialog);
        service->ForgetCallee(&m_summaryDialog);
    }
    m_records.reset();
    m_recordCount = 0;
    TargetPopFilter(m_ControllerFilterID);
    TargetAnalogOnlyNavigation(false);
    // The flag is 0 while the panel lives and goes to 1 here, the reverse of the constructor.
    UIDB::UIDBSetInt(kR2LDisableAnalogNavigation, 1);
    TargetDropCursor(m_CURRefID, "R2LTarget::~R2LTarget");
    UIObjectBaseClean();
}

// Empties the list first, so an early return leaves no records instead of old ones. Fills one
// record for each related neighbour, sorts them, and then highlights the first.
void R2LTarget::SetupRelationships()
{
    m_recordCount = 0;
    m_records.reset();
    cXPerson* const person = EGlobal::GetSelectedPerson();
    const Neighborhood* const hood = GetNeighborhood();
    if (!person || !hood) return;
    std::vector<Neighbor*> related;
    HoodManager::GetRelatedPeople(0, person, &related);
    const Neighbor* const self = hood->FindNeighborByGUID(person->GetGUID());
    // Clearing the list keeps the loop below from running, and so from using a null self.
    if (!self) related.clear();

    m_recordCount = int32_t(related.size());
    m_records = std::make_unique<R2LRecord[]>(related.size());
    for (size_t i = 0; i < related.size(); ++i) {
        Neighbor* const other = related[i];
        R2LRecord& record = m_records[i];
        self->GetRelationship(other, record.relValue);
        record.guid = uint32_t(other->GetGUID());
        // Without a selector the names stay empty, which R2LUnits turns into empty text.
        if (const ObjSelector* const type = other->GetSelector()) {
            record.firstName = type->GetUserName();
            record.lastName = type->GetUserLastName();
        }
        record.pNeighbor = other;
        // Filled in later by ShadToItem, when a cell shows the record.
        record.shader = nullptr;
        record.m_bIsMarried = self->IsMarriedTo(other);
        // Master, mine and pack are asked of the other person towards the selected one; the
        // direction matters, as m_bIsMaster means that the other is the master.
        record.m_bIsMaster = other->IsMasterTo(self);
        record.m_bIsMine = other->IsMineTo(self);
        record.m_bIsPack = other->IsPackTo(self);
    }
    // The three-way result becomes a less-than by testing for below zero. Being stable, the sort
    // leaves equal records in the order they were found.
    std::stable_sort(m_records.get(), m_records.get() + m_recordCount,
                     [](const R2LRecord& a, const R2LRecord& b) { return sort_records_by_name(&a, &b) < 0; });
    // Selected after the sort, because the index refers to the sorted list.
    if (m_recordCount > 0) ChangeSelection(0);
}

// Worked out anew at each call, while the value in the record dates from when the list was built.
// Gives -1 without a selected neighbour or a neighbour in the record, which callers treat as an
// unknown level.
int32_t R2LTarget::LevelTowards(const R2LRecord& record) const
{
    const Neighbor* const self = R2LSelectedNeighbor();
    return self && record.pNeighbor ? self->CalculateRelationshipLevel(record.pNeighbor) : -1;
}

// Takes any index. One that is no record, such as -1, blanks both pictures and sets the level to
// -1; m_relationshipValue keeps its old number, but GetLocalizable does not read it without a
// highlighted record.
void R2LTarget::ChangeSelection(int32_t i)
{
    m_selectedRecord = i;
    if (!IsRecord(i)) {
        Install2DObject("R2L_RelationshipLevelIcon", kR2LBlank, 0);
        Install2DObject("R2L_Person2D", kR2LBlank, 0);
        m_description = u" ";
        m_relationshipLevel = -1;
        return;
    }
    const R2LRecord& record = m_records[size_t(i)];
    const RelationshipTable row = EGlobal::GetRelationshipTableRow(record.guid);
    // A person without a row in the relationship table gets a single space as description.
    m_description = row ? HubText(row.description()) : BString2(u" ");
    m_relationshipValue = record.relValue;
    m_relationshipLevel = LevelTowards(record);

    // Guards the index into the icon table. An unknown level blanks the icon even for a master or
    // mine record; otherwise master wins over mine, and mine over the level's face.
    const bool known = m_relationshipLevel >= 0 && m_relationshipLevel < kNumLevels;
    const uint32_t icon = !known               ? kR2LBlank
                          : record.m_bIsMaster ? kMasterIcon
                          : record.m_bIsMine   ? kMineIcon
                                               : R2L_IconHappyFaceShaders[m_relationshipLevel];
    Install2DObject("R2L_RelationshipLevelIcon", icon, 0);

    // The table's own large picture comes first; an ID of 0 counts as none and falls back to the
    // portrait.
    if (row && row.largeHead() != 0)
        Install2DObject("R2L_Person2D", row.largeHead(), 0);
    else
        R2LShowPortrait(*this, "R2L_Person2D", record.pNeighbor);
}

// Shows record r in grid cell c. With c = 3 and r = 7, record 7's portrait goes to "R2L_gHead03",
// its level icon to "R2L_gLevel03", and "R2L_gVal03" then answers its value. A bad cell is
// ignored, while a bad record blanks the cell.
void R2LTarget::ShadToItem(int32_t c, int32_t r)
{
    if (c < 0 || c >= kGridCells) return;
    // The cell's value follows the record it shows, the empty one included.
    m_gridItems[c] = r;
    if (!IsRecord(r)) {
        Install2DObject(R2L_gHeadTable[c], kR2LBlank, 0);
        Install2DObject(R2L_gLevelTable[c], kR2LBlank, 0);
        return;
    }
    R2LRecord& record = m_records[size_t(r)];
    record.shader = R2LShowPortrait(*this, R2L_gHeadTable[c], record.pNeighbor);
    const int32_t level = LevelTowards(record);
    const bool known = level >= 0 && level < kNumLevels;
    // The grid shows the plain level face; the master and mine icons appear in the detail area
    // alone.
    Install2DObject(R2L_gLevelTable[c], known ? R2L_IconHappyFaceShaders[level] : kR2LBlank, 0);
}

void R2LTarget::SetTabState(bool selected)
{
    Install2DObject("R2L_TabIcon0", selected ? kTabSelectedIcon : kTabIcon, 0);
}

char* R2LTarget::GetVariable(const char* name)
{
    if (varcmp(name, "R2L_exists")) return TargetAnswerText("loaded", kR2LAnswerSize);
    if (varcmp(name, "R2L_TotInv")) return TargetAnswerNumber(m_recordCount, kR2LAnswerSize);
    return TargetAnswerText("", kR2LAnswerSize);
}

void R2LTarget::SetVariable(const char* name, const char* value)
{
    if (varcmp(name, "R2L_Hi")) return ChangeSelection(AtoI(value));
    if (varcmp(name, "R2L_ShadToItem")) {
        int32_t cell = 0, record = 0;
        // Both numbers must be read, or the request is dropped. A null value is read as empty text
        // and so does nothing.
        if (Sscanf(value ? value : "", "%d,%d", &cell, &record) == 2) ShadToItem(cell, record);
        return;
    }
    if (varcmp(name, "R2L_ShowHelp")) return SpawnSummaryDialog();
    // "R2L_ShadMax" and the "R2L_rg" names have no case above and end up here, with the prefix
    // telling the shared grid code whose they are.
    TargetGridVariable(m_WiiMoteToGridInteractor, "R2L", name, value);
}

// The cell values, title, name and description are answered first because they do not need a
// highlighted record. The value and level texts come after the test for one.
char16_t* R2LTarget::GetLocalizable(const char* name)
{
    const bool highlighted = IsRecord(m_selectedRecord);
    const R2LRecord* const record = highlighted ? &m_records[size_t(m_selectedRecord)] : nullptr;
    // The index is negative when the name is no cell value. The cell leads to its record through
    // m_gridItems, as ShadToItem last set it.
    if (const int32_t cell = TargetNameIndex(name, R2L_gValTable); cell >= 0)
        return IsRecord(m_gridItems[cell]) ? R2LNumber(m_records[size_t(m_gridItems[cell])].relValue)
                                           : TargetLocalizableAnswer(u"");
    if (varcmp(name, "R2L_Title")) return TargetPDAText("header_relationships");
    if (varcmp(name, "R2L_FullName")) {
        // An empty list has its own text, while a list with nothing highlighted answers empty.
        if (m_recordCount == 0) return TargetPDAText("rel_none_name");
        if (!record) return TargetLocalizableAnswer(u"");
        const std::u16string full = std::u16string(R2LUnits(record->firstName)) + u" " + R2LUnits(record->lastName);
        return TargetLocalizableAnswer(full.c_str());
    }
    if (varcmp(name, "R2L_Description")) {
        if (m_recordCount == 0) return TargetPDAText("rel_none_desc");
        return TargetLocalizableAnswer(record ? R2LUnits(m_description) : u"");
    }
    if (!record) return TargetLocalizableAnswer(u"");
    if (varcmp(name, "R2L_RelationshipValue")) return R2LNumber(m_relationshipValue);
    if (varcmp(name, "R2L_RelationshipLevel")) {
        // Keeps the icon's order, master before mine before level, so that text and picture agree.
        if (record->m_bIsMaster) return TargetPDAText("rel_master");
        if (record->m_bIsMine) return TargetPDAText("rel_mine");
        const bool known = m_relationshipLevel >= 0 && m_relationshipLevel < kNumLevels;
        // Levels 0, 1 and 5 have no text in the table, so they pass null just as an unknown level
        // does.
        return TargetPDAText(known ? kR2LLevelTexts[m_relationshipLevel] : nullptr);
    }
    return TargetLocalizableAnswer(u"");
}

void R2LTarget::Update()
{
    // Without a position read this frame the grid step is skipped, leaving the tracker as it was.
    if (TargetCursorStopped() || !ReadControllerCursorPosition(_pCtrlMan)) return;
    TargetGridPointerStep(m_CurrentControllerCursorPosXY, m_CursorTracker, m_CursorPoint, m_WiiMoteToGridInteractor);
}

// Negative puts a first. People with a person object come first, then members of the selected
// neighbour's family, then the rest by name. Each test returns as soon as the two differ, so a
// later one compares people equal so far.
int32_t sort_records_by_name(const R2LRecord* a, const R2LRecord* b)
{
    if (a == b) return 0;
    const bool aOnLot = a->pNeighbor && a->pNeighbor->GetPerson();
    const bool bOnLot = b->pNeighbor && b->pNeighbor->GetPerson();
    if (aOnLot != bOnLot) return aOnLot ? -1 : 1;
    const Neighbor* const self = R2LSelectedNeighbor();
    const Family* const family = self ? self->GetFamily() : nullptr;
    const bool aMember = family && family->TestMember(int32_t(a->guid));
    const bool bMember = family && family->TestMember(int32_t(b->guid));
    if (aMember != bMember) return aMember ? -1 : 1;
    // Both are members here, since a difference has returned above. The family goes by neighbour
    // ID and not by name, with 0 for a record without a neighbour.
    if (aMember) {
        const int32_t aId = a->pNeighbor ? a->pNeighbor->GetID() : 0;
        const int32_t bId = b->pNeighbor ? b->pNeighbor->GetID() : 0;
        return aId < bId ? -1 : aId > bId ? 1 : 0;
    }
    // The last name decides only between equal first names: "Ann Young" comes before "Bob Adams".
    if (const int first = ewcscmp(R2LUnits(a->firstName), R2LUnits(b->firstName)); first != 0) return first;
    return ewcscmp(R2LUnits(a->lastName), R2LUnits(b->lastName));
}
