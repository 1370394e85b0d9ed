/*
 * Keeps the progress of six goal books, with their pages, goals and tutorials, in one byte array
 * and hands out plans as goals are reached. Events such as PlanMade and ResourceHarvested mark
 * open goals satisfied through GrantUnlock; a later TryEvaluateGoals call tests the rules that
 * depend on game state, completes what is satisfied and returns a result code, 0 for nothing to
 * report. Each book check drives a GoalBookPass that stops at the first step with a result, so
 * several changes take several calls. Book 0 stands for the miscellaneous goals, whose check also
 * opens locked books by lot number.
 */
#include "target/game/simulator/core/GoalUnlock.h"

#include "target/game/hub/EGlobal.h"
#include "target/game/dov/DovUtils.h"
#include "target/game/level/EHouse.h"
#include "target/game/simulator/core/Family.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/core/ReconBuffer.h"
#include "target/game/simulator/object/InventoryItems.h"
#include "target/game/simulator/object/PlanManager.h"
#include "target/game/simulator/object/RoomManager.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/simulator/objectdata/NamespaceSelector.h"
#include "target/game/simulator/objectdata/ObjectDataBehaviorConstants.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"
#include "target/game/ui/core/UIAUDIO.h"

#include <functional>
#include <optional>

namespace {

// Layout of m_goalAndUnlockVars: books at 0 to 5, pages at 6 to 23, goals at 24 to 95, tutorial
// bits in bytes 96 to 103 and miscellaneous goals at 104 to 126. DoStream writes the array as it
// stands, so moving a range changes what existing saves mean.
constexpr int32_t kFirstGoalIndex = 24;
constexpr int32_t kLastGoalIndex = 95;
constexpr int32_t kFirstTutorialByte = 96;
constexpr int32_t kFirstMiscIndex = 104;
constexpr int32_t kLastMiscIndex = 126;
constexpr int16_t kFirstMiscGoal = 1000;
constexpr int16_t kLastMiscGoal = 1022;
constexpr int16_t kMoodConstantsID = 316;
constexpr int16_t kDefaultMoodLevel = 30;
constexpr int8_t kSaveMarker = 1;
constexpr int32_t kFirstFullVersion = 17;
constexpr int32_t kFirstKeptVersion = 123;
constexpr int32_t kOldVarCount = 78;
constexpr float kHappyFun = 75.0f;
constexpr int32_t kFunMotive = 15;

// Motive m's lock tutorial, -1 for none.
constexpr int8_t kMotiveTutorial[16] = {-1, -1, -1, -1, -1, 8, 9, 10, 12, 11, -1, -1, -1, 15, 14, 13};

// Two-digit ids are pages, three-digit ids goals. The book checks leave the goals listed here out,
// because GoalBookPass::Goal lets whatever is not completed block its page. Page 12 is unused only
// until CheckBook1 finds more than one person on the islands.
constexpr int16_t kUnusedAtStart[] = {12,  33,  43,  134, 213, 214, 233, 234, 324, 414,
                                      423, 424, 532, 533, 534, 613, 614, 632, 633, 634};

using UT = IGoalUnlock::UnlockType;
constexpr UT kBook = IGoalUnlock::kUnlockTypeBook;
constexpr UT kPage = IGoalUnlock::kUnlockTypePage;
constexpr UT kGoal = IGoalUnlock::kUnlockTypeGoal;
constexpr UT kTutorial = IGoalUnlock::kUnlockTypeTutorial;

void PlaySound(uint32_t id)
{
    UIAUDIO::Instance()->PlaySound(id);
}

std::optional<int32_t> LotNumber()
{
    // Without a house there is no lot number, and both lot tests below then answer false.
    const EHouse* const house = EGlobal::GetHouse();
    return house ? std::optional<int32_t>(house->GetLotNum()) : std::nullopt;
}

bool LotIs(int32_t lot)
{
    return LotNumber() == lot;
}
bool LotAtMost(int32_t lot)
{
    // The explicit test for a value is needed: an empty optional compares as less than any number,
    // so a bare <= would be true with no house.
    return LotNumber() && *LotNumber() <= lot;
}

Neighbor* SelectedNeighbor()
{
    const cXPerson* const person = EGlobal::GetSelectedPerson();
    return person ? person->GetNeighbor() : nullptr;
}

// Gives 0 when nobody is selected, the same as for a person without relationships. A rule that
// compares the count with another number must therefore test SelectedNeighbor itself.
int32_t Relationships(Neighbor::RelType type, bool userMadeOnly)
{
    const Neighbor* const n = SelectedNeighbor();
    return n ? n->CountRelationshipsOfType(type, userMadeOnly) : 0;
}

int32_t PeopleOnIslands()
{
    const Neighborhood* const hood = GetNeighborhood();
    return hood ? hood->GetNumberOfPeopleOnIslands() : 0;
}

// Some room of the lot has walls and roof of at least these styles.
bool SomeRoomStyled(int32_t wallStyle, int32_t roofStyle)
{
    RoomManager* const rooms = RoomManager::GetRoomManager();
    if (!rooms) return false;
    const uint16_t last = rooms->GetMaxRoomId();
    // The counter is wider than the uint16_t room id, so the loop still ends when the last id is
    // 65535. Ids can have gaps, hence the null test on each room.
    for (uint32_t id = 1; id <= last; ++id) {
        const Room* const room = rooms->GetRoom(uint16_t(id));
        // One room has to meet both minimums; good walls in one room and a good roof in another do
        // not count together.
        if (room && room->m_LowestWallStyle >= wallStyle && room->m_LowestRoofStyle >= roofStyle) return true;
    }
    return false;
}

}  // namespace

// One evaluation of a book: the pass's common steps over the state, with the
// rules each book passes in.
class GoalBookPass {
public:
    using Rule = std::function<bool()>;
    // A goal completion of its own; answers whether it ends the pass.
    using Completion = std::function<bool(int16_t*)>;

    explicit GoalBookPass(GoalUnlock& g) : m_g(g) {}

    bool Ended() const { return m_ended; }
    int16_t Result() const { return m_result; }

    // Step 1: a locked first page opens (with the extra pages); the book's
    // first-page test then ends the pass with its result.
    bool FirstPage(int16_t page, const Rule& lotTest, int16_t result, const std::function<void()>& extras = {})
    {
        int8_t* const status = m_g.StatusRef(kPage, page);
        // Once opened the page is no longer locked, so this step and its extras take effect a
        // single time until the state is cleared.
        if (!status || *status != GoalUnlock::kLocked) return false;
        *status = GoalUnlock::kOpen;
        if (extras) extras();
        // When the lot test fails the page stays open, but silently, and the pass goes on to its
        // goals. Book 2 reports result 33 on lot 4 or 5, yet on lot 7 it moves straight on to page
        // 21.
        if (lotTest && !lotTest()) return false;
        PlaySound(GoalUnlock::kFirstPageSound);
        return End(result);
    }

    // Step 2a. outcome: the rule's verdict, nullopt when it is not asked.
    // An opening with a result ends the pass; 0 goes on.
    bool Opening(int16_t page, std::optional<bool> holds, const std::function<void()>& action, int16_t result,
                 bool blocksBook = true)
    {
        int8_t* const status = m_g.StatusRef(kPage, page);
        if (!status || *status != GoalUnlock::kLocked || !holds) return false;
        if (!*holds) {
            // The page flag is for the BeginPage call that follows and the book flag lasts until
            // Finish. An opening must therefore come directly before the BeginPage of its own
            // page.
            m_pageBlocked = true;
            if (blocksBook) m_bookBlocked = true;
            return false;
        }
        if (action) action();
        *status = GoalUnlock::kOpen;
        return result != 0 && End(result);
    }

    // Starts a page's goals; false when the page is not open, so its goals
    // are skipped.
    bool BeginPage(int16_t page)
    {
        m_page = page;
        // Takes over the flag left by Opening and clears it, so that from here on it records only
        // this page's goals.
        const bool blocked = m_pageBlocked;
        m_pageBlocked = false;
        return !blocked && m_g.StatusOf(kPage, page) == GoalUnlock::kOpen;
    }

    // Moves a goal along from open to satisfied to completed. A goal without a rule waits for
    // GrantUnlock to satisfy it; one with a rule can be satisfied and completed in the same call.
    // Completing it normally ends the pass, so the goals after it wait for the next one. With
    // blocks false, the page can be completed without this goal.
    bool Goal(int16_t id, int16_t result, const Rule& rule = {}, bool blocks = true, const Completion& complete = {})
    {
        int8_t* const status = m_g.StatusRef(kGoal, id);
        if (!status) return false;
        if (*status == GoalUnlock::kOpen && rule && rule()) *status = GoalUnlock::kSatisfied;
        if (*status == GoalUnlock::kSatisfied) {
            if (!complete) return End(m_g.Complete(kGoal, id, result));
            int16_t r = result;
            // A completion that answers false lets the pass go on, and its result is then unused.
            if (complete(&r)) return End(r);
        }
        // Reads the status again through the pointer, so a completion that goes on must have set
        // the goal to completed, or it would block its own page here.
        if (*status != GoalUnlock::kCompleted && blocks) {
            m_pageBlocked = true;
            m_bookBlocked = true;
        }
        return false;
    }

    // Step 2c: an open page nothing blocked is completed.
    bool EndPage(int16_t result, const std::function<void()>& after = {})
    {
        // Clears the flag before any return, so a goal left undone on this page cannot block the
        // next page as well.
        const bool blocked = m_pageBlocked;
        m_pageBlocked = false;
        if (blocked || m_g.StatusOf(kPage, m_page) != GoalUnlock::kOpen) return false;
        // Ending the pass here means the later pages, and the book itself, are looked at on a
        // later call at the earliest.
        const int16_t r = m_g.Complete(kPage, m_page, result);
        if (after) after();
        return End(r);
    }

    // A page completed without ending the pass.
    void CompletePageAndGoOn()
    {
        const bool blocked = m_pageBlocked;
        m_pageBlocked = false;
        // The result is dropped, which lets Finish complete the book in the same pass.
        if (!blocked && m_g.StatusOf(kPage, m_page) == GoalUnlock::kOpen) m_g.Complete(kPage, m_page, 0);
    }

    // Step 3.
    int16_t Finish(int16_t book)
    {
        if (m_ended) return m_result;
        // Reached only when no step ended the pass, so a book is completed in a pass that had
        // nothing else to report. The 0 returned means that the book's completion is not announced
        // through the result.
        if (!m_bookBlocked) m_g.SetStatus(kBook, book, GoalUnlock::kCompleted);
        return 0;
    }

private:
    bool End(int16_t result)
    {
        m_ended = true;
        m_result = result;
        return true;
    }

    // The pass changes the live state directly and must not outlive the GoalUnlock it refers to.
    GoalUnlock& m_g;
    int16_t m_page = 0;
    // Belongs to one page at a time: set by Opening or Goal, cleared by BeginPage, EndPage or
    // CompletePageAndGoOn.
    bool m_pageBlocked = false;
    // Never cleared during a pass, so one unfinished blocking goal on an open page keeps the book
    // from being completed.
    bool m_bookBlocked = false;
    bool m_ended = false;
    int16_t m_result = 0;
};

GoalUnlock::GoalUnlock()
{
    ClearGoalsAndUnlocks();
}

// Turns an id into an array index, or -1 when the id is out of range. Digits name the place in the
// books, each counted from 1: goal 312 is book 3, page 1, goal 2. The bit is written only for a
// valid tutorial, and only when the caller passes a pointer.
int32_t GoalUnlock::GetUnlockIndex(UnlockType type, int16_t id, int32_t* bit)
{
    switch (type) {
        case kUnlockTypeBook:
            return id >= 1 && id <= 6 ? id - 1 : -1;
        case kUnlockTypePage: {
            const int32_t b = id / 10;
            const int32_t p = id % 10;
            // Page 31 gives 3 * 2 + 1 + 5 = 12, and the last page, 63, gives 23.
            return b >= 1 && b <= 6 && p >= 1 && p <= 3 ? 3 * (b - 1) + p + 5 : -1;
        }
        case kUnlockTypeGoal: {
            // Miscellaneous ids are a plain run, 1000 to 104 up to 1022 to 126, and do not follow
            // the digit scheme below.
            if (id >= kFirstMiscGoal && id <= kLastMiscGoal) return id - 896;
            const int32_t b = id / 100;
            const int32_t p = id / 10 % 10;
            const int32_t g = id % 10;
            const bool valid = b >= 1 && b <= 6 && p >= 1 && p <= 3 && g >= 1 && g <= 4;
            // Goal 312 gives 12 * 2 + 4 * 0 + 2 + 23 = 49, and the last goal, 634, gives 95.
            return valid ? 12 * (b - 1) + 4 * (p - 1) + g + 23 : -1;
        }
        case kUnlockTypeTutorial:
            if (id < 0 || id > 63) return -1;
            if (bit) *bit = id % 8;
            // Eight tutorials share a byte: tutorial 27 is bit 3 of byte 99.
            return kFirstTutorialByte + id / 8;
        default:
            return -1;
    }
}

// The same slots by position, counted from 0. Page and goal both -1 mean the book, goal alone -1
// means the page: (2, 0, -1) gives 12, the slot of page 31, and (2, 0, 1) gives 49, the slot of
// goal 312.
int32_t GoalUnlock::GetUnlockIndex(int32_t book, int32_t page, int32_t goal)
{
    if (book < 0 || book > 5 || page < -1 || page > 2 || goal < -1 || goal > 3) return -1;
    if (goal == -1 && page == -1) return book;
    if (goal == -1) return 3 * book + page + 6;
    return 12 * book + 4 * page + goal + 24;
}

void GoalUnlock::ClearGoalsAndUnlocks()
{
    for (int8_t& v : m_goalAndUnlockVars) v = kLocked;
    // Goals start open, unlike books and pages, so they can be satisfied by events before their
    // page has opened. They are completed only once the pass reaches an open page.
    for (int32_t i = kFirstGoalIndex; i <= kLastGoalIndex; ++i) m_goalAndUnlockVars[i] = kOpen;
    for (int32_t i = kFirstMiscIndex; i <= kLastMiscIndex; ++i) m_goalAndUnlockVars[i] = kOpen;
    // Has to follow the loops above, which would otherwise overwrite the unused marks with open.
    for (const int16_t id : kUnusedAtStart) SetStatus(id < 100 ? kPage : kGoal, id, kUnused);
    ReadMoodLevelTuning();
}

void GoalUnlock::ReadMoodLevelTuning()
{
    ObjectFolder* const folder = GetObjectFolder();
    NamespaceSelector* const globals =
        folder ? folder->GetNamespaceSelector(ObjectFolder::GetGlobNamespaceID()) : nullptr;
    // Without the folder or the global namespace the tuning keeps its present value; the default
    // of 30 is used only when the namespace is there but the constant set is not.
    if (!globals) return;
    const ObjectDataBehaviorConstants* const set = globals->GetBehaviorConstants(kMoodConstantsID);
    Tuning_210_MoodLevel = set ? set->GetValue(2) : kDefaultMoodLevel;
}

// Counts slots, not what is in use: 6 books of 3 pages of 4 goals, including those marked unused.
// Miscellaneous goals are left out, and tutorials give 0.
int32_t GoalUnlock::GetUnlockCount(UnlockType type) const
{
    switch (type) {
        case kUnlockTypeBook:
            return 6;
        case kUnlockTypePage:
            return 18;
        case kUnlockTypeGoal:
            return 72;
        default:
            return 0;
    }
}

int8_t* GoalUnlock::StatusRef(UnlockType type, int16_t id)
{
    // A tutorial has one bit of a shared byte, so handing out a pointer to it would let a status
    // write overwrite seven others.
    if (type == kUnlockTypeTutorial) return nullptr;
    const int32_t index = GetUnlockIndex(type, id);
    return index < 0 ? nullptr : &m_goalAndUnlockVars[index];
}

int8_t GoalUnlock::StatusOf(UnlockType type, int16_t id) const
{
    // Tutorials and invalid ids both read as unused here; callers that must tell them apart test
    // the index or type first.
    const int32_t index = type == kUnlockTypeTutorial ? -1 : GetUnlockIndex(type, id);
    return index < 0 ? int8_t(kUnused) : m_goalAndUnlockVars[index];
}

bool GoalUnlock::TutorialSet(int16_t t) const
{
    int32_t bit = 0;
    const int32_t index = GetUnlockIndex(kUnlockTypeTutorial, t, &bit);
    // The byte is made unsigned before the shift, since bit 7 makes the int8_t negative.
    return index >= 0 && ((uint8_t(m_goalAndUnlockVars[index]) >> bit) & 1u) != 0;
}

bool GoalUnlock::IsUsed(UnlockType type, int16_t id) const
{
    if (GetUnlockIndex(type, id) < 0) return false;
    return type == kUnlockTypeTutorial || StatusOf(type, id) != kUnused;
}

bool GoalUnlock::IsLocked(UnlockType type, int16_t id) const
{
    if (GetUnlockIndex(type, id) < 0) return false;
    // A tutorial has two states only: a clear bit is locked, and a set bit counts as both unlocked
    // and completed.
    return type == kUnlockTypeTutorial ? !TutorialSet(id) : StatusOf(type, id) == kLocked;
}

bool GoalUnlock::IsUnlocked(UnlockType type, int16_t id) const
{
    if (GetUnlockIndex(type, id) < 0) return false;
    return type == kUnlockTypeTutorial ? TutorialSet(id) : StatusOf(type, id) > kLocked;
}

bool GoalUnlock::IsCompleted(UnlockType type, int16_t id) const
{
    if (GetUnlockIndex(type, id) < 0) return false;
    return type == kUnlockTypeTutorial ? TutorialSet(id) : StatusOf(type, id) == kCompleted;
}

bool GoalUnlock::IsUsed(int32_t book, int32_t page, int32_t goal) const
{
    const int32_t index = GetUnlockIndex(book, page, goal);
    return index >= 0 && m_goalAndUnlockVars[index] != kUnused;
}

bool GoalUnlock::IsUnlocked(int32_t book, int32_t page, int32_t goal) const
{
    const int32_t index = GetUnlockIndex(book, page, goal);
    return index >= 0 && m_goalAndUnlockVars[index] > kLocked;
}

bool GoalUnlock::IsCompleted(int32_t book, int32_t page, int32_t goal) const
{
    const int32_t index = GetUnlockIndex(book, page, goal);
    return index >= 0 && m_goalAndUnlockVars[index] == kCompleted;
}

// Moves a status one step forward and never back: a locked book or page opens, an open goal
// becomes satisfied, a tutorial bit is set. Repeating a grant changes nothing, so events can call
// this freely, and an unused or completed goal stays as it is. Plans are not handed out here but
// when the goal is completed.
void GoalUnlock::GrantUnlock(UnlockType type, int16_t id)
{
    int32_t bit = 0;
    const int32_t index = GetUnlockIndex(type, id, &bit);
    if (index < 0) return;
    int8_t& v = m_goalAndUnlockVars[index];
    if (type == kUnlockTypeTutorial)
        v = int8_t(uint8_t(v) | (1u << bit));
    else if (type == kUnlockTypeGoal && v == kOpen)
        v = kSatisfied;
    else if ((type == kUnlockTypeBook || type == kUnlockTypePage) && v == kLocked)
        v = kOpen;
}

int16_t GoalUnlock::GetStatus(UnlockType type, int16_t id) const
{
    if (type == kUnlockTypeTutorial) return IsCompleted(type, id) ? 1 : 0;
    // An invalid book, page or goal id gives -1, whereas an invalid tutorial id gives 0 on the
    // line above.
    return GetUnlockIndex(type, id) < 0 ? int16_t(-1) : int16_t(StatusOf(type, id));
}

void GoalUnlock::SetStatus(UnlockType type, int16_t id, int16_t status)
{
    if (type == kUnlockTypeTutorial) {
        // A tutorial is only ever granted; clearing waits for a new game.
        if (status == 1) GrantUnlock(type, id);
        return;
    }
    // Unlike GrantUnlock this writes whatever status it is given, even a step back; an invalid id
    // is ignored.
    if (int8_t* const v = StatusRef(type, id)) *v = int8_t(status);
}

bool GoalUnlock::AreAnyMotivesLocked() const
{
    // Tutorials 8 to 15 are exactly the ones kMotiveTutorial refers to, each once.
    for (int16_t t = 8; t <= 15; ++t)
        if (!TutorialSet(t)) return true;
    return false;
}

bool GoalUnlock::IsMotiveUnlocked(int32_t motive) const
{
    // A motive without a tutorial, such as motive 0, is reported as not unlocked.
    if (motive < 0 || motive >= 16 || kMotiveTutorial[motive] < 0) return false;
    return IsUnlocked(kUnlockTypeTutorial, kMotiveTutorial[motive]);
}

void GoalUnlock::OpenAllBooksAndPages()
{
    // Book 1's pages are left out, so page 11 is still opened by CheckBook1 together with its
    // extras. The other first pages are opened here, so FirstPage later finds them unlocked and
    // gives no sound or result for them.
    static constexpr struct {
        UT type;
        int16_t id;
    } kOrder[] = {{kBook, 1},  {kBook, 2}, {kPage, 21}, {kPage, 22}, {kPage, 23}, {kBook, 3},  {kPage, 31},
                  {kPage, 32}, {kBook, 4}, {kPage, 41}, {kPage, 42}, {kBook, 5},  {kPage, 51}, {kPage, 52},
                  {kPage, 53}, {kBook, 6}, {kPage, 61}, {kPage, 62}, {kPage, 63}};
    for (const auto& e : kOrder) GrantUnlock(e.type, e.id);
}

// Most branches return at once, so the first matching range decides. Plan 390, for one, lies in
// the clothing range at the end too, but grants 623 and stops.
void GoalUnlock::PlanMade(int16_t planID)
{
    const auto grant = [this](int16_t goal) { GrantUnlock(kUnlockTypeGoal, goal); };
    if (planID >= 214 && planID <= 230) {
        grant(114);
        grant(1010);
        return;
    }
    if (planID == 108) return grant(231);
    if (planID >= 12 && planID <= 19) return grant(222);
    if (planID >= 73 && planID <= 85) return grant(223);
    if (planID >= 389 && planID <= 392) return grant(623);
    if (planID == 21) return grant(111);
    if (planID == 22) {
        grant(111);
        grant(1006);
        return;
    }
    if (planID == 50) return grant(622);
    // Goal 612 takes two plans from this group: the first sets tutorial 27, and the next finds it
    // set and grants the goal. They may be the same plan made twice.
    if ((planID == 56 || planID == 60 || planID == 64 || planID == 68) && !IsCompleted(kUnlockTypeGoal, 612)) {
        if (IsCompleted(kUnlockTypeTutorial, 27))
            grant(612);
        else
            GrantUnlock(kUnlockTypeTutorial, 27);
    }
    // Clothing rule: a torso piece made.
    if (planID < 300 || planID > 461) return;
    // A missing manager, plan, clothing item or body part name each leaves something empty that
    // the next step tests, so the rule then grants nothing.
    PlanManager* const plans = PlanManager::GetInstance();
    const Plan plan = plans ? plans->GetPlanByID(planID) : Plan();
    const ClothingItems clothing =
        plan ? InventoryItems::GetClothingItemLookupFromID(plan.GetTokenID()) : ClothingItems();
    const char* const bodyPart = clothing ? clothing.bodyPart() : nullptr;
    if (bodyPart && DovUtils::GetBodyPartByName(bodyPart) == Character::kVOK_TORSO_MORVO) grant(224);
}

void GoalUnlock::ResourceHarvested(int16_t resource)
{
    static constexpr int16_t kHarvestGoals[][2] = {{123, 1001}, {111, 1004}, {154, 1002}, {143, 1003},
                                                   {153, 1005}, {302, 413},  {300, 321},  {217, 323},
                                                   {258, 323},  {266, 323},  {270, 323}};
    // Several resources can lead to the same goal, as 217, 258, 266 and 270 do to 323; whichever
    // comes first satisfies it.
    for (const auto& [harvested, goal] : kHarvestGoals)
        if (resource == harvested) GrantUnlock(kUnlockTypeGoal, goal);
}

// Unlocks the plan group numbered like the goal or page and passes the result through for the
// caller to return. The status is set even when no plans could be unlocked; only the sound
// differs.
int16_t GoalUnlock::Complete(UnlockType type, int16_t id, int16_t result)
{
    PlanManager* const plans = PlanManager::GetInstance();
    if (!plans || !plans->UnlockGroupPlan(id, false)) PlaySound(kNoNewPlansSound);
    SetStatus(type, id, kCompleted);
    return result;
}

int16_t GoalUnlock::TryEvaluateGoals(int16_t book)
{
    // The book checks and CheckMiscGoals use the plan manager without testing it, so they must be
    // entered through here.
    if (!PlanManager::GetInstance()) return 0;
    if (book == 0) return CheckMiscGoals();
    const int32_t index = GetUnlockIndex(kUnlockTypeBook, book);
    if (index < 0) return 0;
    const int8_t status = m_goalAndUnlockVars[index];
    // A locked book is skipped until CheckMiscGoals or a grant opens it, so book 0 has to be
    // evaluated as well for the lot number to open books.
    if (status == kLocked || status == kCompleted) return 0;
    switch (book) {
        case 1:
            return CheckBook1();
        case 2:
            return CheckBook2();
        case 3:
            return CheckBook3();
        case 4:
            return CheckBook4();
        case 5:
            return CheckBook5();
        case 6:
            return CheckBook6();
        default:
            return 0;
    }
}

int16_t GoalUnlock::CheckBook1()
{
    GoalBookPass pass(*this);
    const auto extras = [this] {
        // Page 12's goals need other people, so it stays unused for somebody alone on the islands.
        // Extras run only when page 11 opens, so later arrivals do not open page 12 here.
        if (PeopleOnIslands() > 1) SetStatus(kPage, 12, kOpen);
        SetStatus(kPage, 13, kOpen);
    };
    if (pass.FirstPage(
            11, [] { return LotAtMost(1); }, 20, extras))
        return pass.Result();

    if (pass.BeginPage(11)) {
        // Goals 111, 112 and 114 must be completed before the page can be. Goal 113 does not
        // block, and once the page is completed it is no longer tried. The || chain stops at the
        // first step that ends the pass.
        if (pass.Goal(111, 22) || pass.Goal(112, 24) ||
            pass.Goal(
                113, 30, [] { return LotIs(3); }, false) ||
            pass.Goal(114, 36) || pass.EndPage(25)) {
            return pass.Result();
        }
    }
    if (pass.BeginPage(12)) {
        const auto rel = [](Neighbor::RelType type) { return Relationships(type, true) > 0; };
        const auto family = [] {
            const Neighbor* const n = SelectedNeighbor();
            const Family* const f = n ? n->GetFamily() : nullptr;
            return f && f->CountMembers() > 1;
        };
        // Needs a user-made relationship with each other person: 4 people call for 3. The test for
        // a neighbor matters when one person is on the islands, as 0 == 1 - 1 would hold with
        // nobody selected.
        const auto everyone = [] {
            return SelectedNeighbor() && Relationships(Neighbor::Rel_All, true) == PeopleOnIslands() - 1;
        };
        if (pass.Goal(121, 58, [rel] { return rel(Neighbor::Rel_All); }) ||
            pass.Goal(122, 59, [rel] { return rel(Neighbor::Rel_Friend); }) || pass.Goal(123, 60, family) ||
            pass.Goal(124, 61, everyone) || pass.EndPage(62)) {
            return pass.Result();
        }
    }
    if (pass.BeginPage(13)) {
        if (pass.Goal(131, 64) || pass.Goal(132, 65) || pass.Goal(133, 66) || pass.EndPage(109)) return pass.Result();
    }
    return pass.Finish(1);
}

int16_t GoalUnlock::CheckBook2()
{
    GoalBookPass pass(*this);
    if (pass.FirstPage(
            21, [] { return LotAtMost(5); }, 33))
        return pass.Result();
    PlanManager* const plans = PlanManager::GetInstance();

    if (pass.BeginPage(21)) {
        // All friends less the user-made ones: 3 friends of which 2 are user-made leave 1, which
        // is enough.
        const auto friends = [] {
            return SelectedNeighbor() &&
                   Relationships(Neighbor::Rel_Friend, false) - Relationships(Neighbor::Rel_Friend, true) > 0;
        };
        // With page 12 unused (one person on the islands), its plans come
        // with page 21.
        const auto islandPlans = [this, plans] {
            if (StatusOf(kPage, 12) != kUnused) return;
            for (const int16_t group : {121, 122, 123, 124, 12}) plans->UnlockGroupPlan(group, false);
        };
        if (pass.Goal(211, 54, friends) || pass.Goal(212, 55) || pass.EndPage(56, islandPlans)) return pass.Result();
    }
    // Page 22 depends on goal 114 of book 1 being completed, not merely satisfied, so book 1 has
    // to be evaluated first. Its opening unlocks a plan group of its own, 822, apart from group 22
    // that comes with completing the page.
    if (pass.Opening(
            22, IsCompleted(kGoal, 114), [plans] { plans->UnlockGroupPlan(822, false); }, 37)) {
        return pass.Result();
    }
    if (pass.BeginPage(22)) {
        if (pass.Goal(221, 35) || pass.Goal(222, 39) || pass.Goal(223, 40) || pass.Goal(224, 41) || pass.EndPage(42)) {
            return pass.Result();
        }
    }
    if (pass.Opening(
            23, IsCompleted(kTutorial, 16), [plans] { plans->UnlockGroupPlan(823, false); }, 43)) {
        return pass.Result();
    }
    if (pass.BeginPage(23)) {
        // Completes goal 232 without a sound or a result; by answering false it lets the same pass
        // go on to complete the page.
        const auto quietly = [this, plans](int16_t*) {
            plans->UnlockGroupPlan(232, false);
            SetStatus(kGoal, 232, kCompleted);
            return false;
        };
        if (pass.Goal(231, 44) ||
            pass.Goal(
                232, 0, [] { return LotIs(7); }, true, quietly) ||
            pass.EndPage(46)) {
            return pass.Result();
        }
    }
    return pass.Finish(2);
}

int16_t GoalUnlock::CheckBook3()
{
    GoalBookPass pass(*this);
    if (pass.FirstPage(
            31, [] { return LotAtMost(7); }, 47))
        return pass.Result();
    PlanManager* const plans = PlanManager::GetInstance();

    if (pass.BeginPage(31)) {
        const auto withPlans = [this, plans](int16_t*) {
            // The three calls are made before their answers are combined, so a failure of one does
            // not skip the others. The sound is played unless all three succeed.
            const bool group = plans->UnlockGroupPlan(313, false);
            const bool first = plans->UnlockPlan(30, false, false);
            const bool second = plans->UnlockPlan(27, false, false);
            if (!(group && first && second)) PlaySound(kNoNewPlansSound);
            SetStatus(kGoal, 313, kCompleted);
            return true;
        };
        // Each lot rule is checked only at the moment of the pass, so the goal is missed if no
        // evaluation happens while the player is on that lot. Once satisfied, it is completed at
        // once.
        if (pass.Goal(311, 48, [] { return LotIs(8); }) || pass.Goal(312, 49, [] { return LotIs(9); }) ||
            pass.Goal(
                313, 50, [] { return LotIs(11); }, true, withPlans) ||
            pass.Goal(314, 51, [] { return LotIs(14); }) || pass.EndPage(52)) {
            return pass.Result();
        }
    }
    // Page 32 has no rule of its own: it opens as soon as the pass gets here.
    pass.Opening(32, true, {}, 0);
    if (pass.BeginPage(32)) {
        if (pass.Goal(321, 111) || pass.Goal(322, 112) || pass.Goal(323, 113) || pass.EndPage(121)) {
            return pass.Result();
        }
    }
    return pass.Finish(3);
}

int16_t GoalUnlock::CheckBook4()
{
    GoalBookPass pass(*this);
    if (pass.FirstPage(
            41, [] { return LotAtMost(11); }, 63))
        return pass.Result();
    PlanManager* const plans = PlanManager::GetInstance();

    if (pass.BeginPage(41)) {
        if (pass.Goal(411, 70) || pass.Goal(412, 71) || pass.Goal(413, 72) || pass.EndPage(73)) return pass.Result();
    }
    if (pass.Opening(
            42, IsCompleted(kTutorial, 19), [plans] { plans->UnlockGroupPlan(842, false); }, 74, false)) {
        return pass.Result();
    }
    // Reached in the same pass only if page 42 was open already, because its opening returns
    // result 74 first.
    if (pass.BeginPage(42)) {
        if (pass.Goal(421, 75) || pass.Goal(422, 76, [] { return LotIs(17); }) || pass.EndPage(77)) {
            return pass.Result();
        }
    }
    return pass.Finish(4);
}

int16_t GoalUnlock::CheckBook5()
{
    GoalBookPass pass(*this);
    if (pass.FirstPage(
            51, [] { return LotAtMost(17); }, 78))
        return pass.Result();
    PlanManager* const plans = PlanManager::GetInstance();
    // Tutorials 20 to 23 serve two rules: any one of them opens page 52, and all four satisfy goal
    // 521.
    const auto tutorials = [this](bool all) {
        int32_t set = 0;
        for (const int16_t t : {20, 21, 22, 23}) set += IsCompleted(kTutorial, t) ? 1 : 0;
        return all ? set == 4 : set > 0;
    };

    if (pass.BeginPage(51)) {
        if (pass.Goal(511, 79) || pass.Goal(512, 80, [] { return LotIs(22); }) ||
            pass.Goal(513, 81, [] { return LotIs(21); }) || pass.Goal(514, 82, [] { return LotIs(26); }) ||
            pass.EndPage(83)) {
            return pass.Result();
        }
    }
    std::optional<bool> opens52;
    // With nobody selected this stays nullopt and a locked page 52 is not judged in this pass.
    if (EGlobal::GetSelectedPerson()) opens52 = LotIs(21) || LotIs(24) || tutorials(false);
    if (pass.Opening(52, opens52, {}, 84)) return pass.Result();
    if (pass.BeginPage(52)) {
        const auto grantMisc = [this](int16_t* r) {
            *r = Complete(kGoal, 522, *r);
            // Satisfies goal 1015, which CheckMiscGoals turns into its own reward and result 132
            // on a later evaluation of book 0.
            GrantUnlock(kGoal, 1015);
            return true;
        };
        if (pass.Goal(521, 85, [tutorials] { return tutorials(true); }) || pass.Goal(522, 86, {}, true, grantMisc) ||
            pass.Goal(523, 87) || pass.Goal(524, 88) || pass.EndPage(89)) {
            return pass.Result();
        }
    }
    const auto stallPlans = [plans] {
        if (!plans->UnlockGroupPlan(853, false)) PlaySound(kNoNewPlansSound);
    };
    if (pass.Opening(53, LotIs(16), stallPlans, 90)) return pass.Result();
    if (pass.BeginPage(53)) {
        // The person has to be on lot 16 at that moment with a fun motive of 75 or more; 74.9 is
        // not enough.
        const auto happy = [] {
            const cXPerson* const person = EGlobal::GetSelectedPerson();
            return LotIs(16) && person && person->GetMotive(kFunMotive) >= kHappyFun;
        };
        if (pass.Goal(531, 114, happy) || pass.EndPage(91)) return pass.Result();
    }
    return pass.Finish(5);
}

int16_t GoalUnlock::CheckBook6()
{
    GoalBookPass pass(*this);
    // Having no lot test, the opening of page 61 always ends the pass with 92.
    if (pass.FirstPage(61, {}, 92)) return pass.Result();
    const InventoryItems* const inventory = InventoryItems::GetTribeInventory();

    if (pass.BeginPage(61)) {
        // Goal 611 asks for wall and roof styles of at least 3 in one room; goal 621 on the next
        // page raises only the walls, to 4.
        if (pass.Goal(611, 93, [] { return SomeRoomStyled(3, 3); }) || pass.Goal(612, 94) || pass.EndPage(95)) {
            return pass.Result();
        }
    }
    std::optional<bool> opens62;
    if (inventory) opens62 = inventory->GetTokenItemCount(6) > 0;
    if (pass.Opening(62, opens62, {}, 96)) return pass.Result();
    if (pass.BeginPage(62)) {
        if (pass.Goal(621, 97, [] { return SomeRoomStyled(4, 3); }) || pass.Goal(622, 98) || pass.Goal(623, 99) ||
            pass.Goal(624, 100) || pass.EndPage(101)) {
            return pass.Result();
        }
    }
    std::optional<bool> opens63;
    // Goal 1008 is completed in CheckMiscGoals, so page 63 can open only after book 0 has paid
    // that reward. The inventory decides merely whether the rule is asked.
    if (inventory) opens63 = IsCompleted(kGoal, 1008);
    if (pass.Opening(63, opens63, {}, 102)) return pass.Result();
    if (pass.BeginPage(63)) {
        if (pass.Goal(631, 103)) return pass.Result();
        // Once goal 631 is completed, an evaluation with nothing else outstanding completes page
        // 63 and book 6 together and returns 0.
        pass.CompletePageAndGoOn();
    }
    return pass.Finish(6);
}

int16_t GoalUnlock::CheckMiscGoals()
{
    if (const std::optional<int32_t> lot = LotNumber()) {
        // Books 1 to 5 open from a minimum lot on, book 6 on lot 18 alone. Lot 12 opens books 1 to
        // 4 if they are still locked; a book already open or completed is left as it is.
        const bool opens[6] = {*lot > 1, *lot >= 4, *lot >= 7, *lot >= 11, *lot >= 17, *lot == 18};
        for (int16_t book = 1; book <= 6; ++book)
            if (opens[book - 1] && StatusOf(kBook, book) == kLocked) SetStatus(kBook, book, kOpen);
    }
    // Relationships of any origin count here, not just user-made ones as on page 12.
    if (StatusOf(kGoal, 1009) == kOpen && SelectedNeighbor() && Relationships(Neighbor::Rel_All, false) > 0) {
        SetStatus(kGoal, 1009, kSatisfied);
    }
    PlanManager* const plans = PlanManager::GetInstance();
    static constexpr int16_t kMotiveGoals[][3] = {{1009, 14, 126}, {1010, 9, 127},  {1011, 12, 128},
                                                  {1012, 13, 129}, {1013, 15, 130}, {1014, 11, 131}};
    for (const auto& [goal, tutorial, result] : kMotiveGoals) {
        if (StatusOf(kGoal, goal) != kSatisfied) continue;
        plans->UnlockGroupPlan(goal, false);
        SetStatus(kGoal, goal, kCompleted);
        GrantUnlock(kTutorial, tutorial);
        // Up to lot 8 each motive goal is reported by itself and the rest wait for the next call.
        // On later lots, or with no house, the loop pays all satisfied ones without reporting them
        // and goes on to the rewards.
        if (LotAtMost(8)) return result;
    }
    // {goal, result, sound first, quiet unlock}
    static constexpr int16_t kRewards[][4] = {{1001, 117, 0, 0}, {1002, 118, 0, 0}, {1003, 119, 0, 0},
                                              {1004, 120, 0, 0}, {1005, 122, 0, 0}, {1006, 123, 0, 0},
                                              {1007, 124, 1, 1}, {1008, 125, 1, 1}, {1015, 132, 1, 1},
                                              {1016, 133, 0, 1}, {1017, 134, 0, 1}};
    // Pays one reward per call, in table order: with 1001 and 1004 both satisfied, the first call
    // returns 117 and the next 120.
    for (const auto& [goal, result, sound, quiet] : kRewards) {
        if (StatusOf(kGoal, goal) != kSatisfied) continue;
        if (sound) PlaySound(kMiscGoalSound);
        plans->UnlockGroupPlan(goal, quiet != 0);
        SetStatus(kGoal, goal, kCompleted);
        return result;
    }
    return 0;
}

void GoalUnlock::DoStream(ReconBuffer* r, int32_t version)
{
    if (version < kFirstFullVersion) {
        // Old data is read only to move the stream past it; the values are then replaced by a
        // fresh start.
        r->Recon8(m_goalAndUnlockVars, kOldVarCount);
        ClearGoalsAndUnlocks();
        return;
    }
    // Versions 17 to 122 hold the full array, but their progress is dropped as well.
    if (version < kFirstKeptVersion) {
        r->Recon8(m_goalAndUnlockVars, kNumVars);
        ClearGoalsAndUnlocks();
        return;
    }
    // The marker must be in place before the array is written, since clearing the state resets it
    // along with the rest.
    if (r->IsWriting()) m_goalAndUnlockVars[kMarkerIndex] = kSaveMarker;
    r->Recon8(m_goalAndUnlockVars, kNumVars);
    // An array read back without the marker is not taken as progress, and the state starts over.
    if (r->IsReading() && m_goalAndUnlockVars[kMarkerIndex] != kSaveMarker) ClearGoalsAndUnlocks();
}
