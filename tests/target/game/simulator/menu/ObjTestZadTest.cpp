// Interaction tests, the pie menu and autonomy candidates over a table of
// four entries whose order indices are 2, 0, 3, 1, with check trees scripted
// through a person whose test primitives set the display result, add menu
// items and overwrite temporaries.
#include "target/game/simulator/menu/ObjTestZad.h"

#include "target/game/simulator/objectdata/TTabScratchEntry.h"
#include "tests/target/game/interactor/ToolDoubles.h"
#include "tests/target/game/simulator/object/ObjectWorld.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

// Builds a small world of one object and two persons, puts interactions through ObjTestZad and
// checks which ones reach a menu or autonomy list, in what order and with which flags. LoadTables
// writes the tree tables, types and behaviour trees and then makes the objects, so each test calls
// it first. Menu and Auto run a fresh ObjTestZad and return the names it listed. Check trees use
// opcodes that MenuPerson answers, and their effects come back through its data, its temporaries
// or new menu items. ObjTestZad also keeps static build state, which TearDown resets.
constexpr int32_t kObjGUID = 0x100;
constexpr int32_t kPersonGUID = 0x300;
// A part of a multi-tile object that follows interaction group 2, alone.
constexpr int32_t kLoosePartGUID = 0x101;
// Entry e0 has index 100 and e3 has 103; the person table uses 200 and 201, so an index tells
// which table an entry came from.
constexpr int16_t kObjTable = 10;
constexpr int16_t kPersonTable = 11;
constexpr int16_t kFirstEntry = 100;
// Check trees: data 50 := operand, then true (or false).
constexpr int16_t kTrue0 = 300, kTrueHidden = 301, kTrueGreyed = 302, kFalse = 303, kFalseGreyed = 304;
// Two menu items, then true; temp 0 := 99, then true; temps 2 and 3 := its
// first two arguments; local 1 := 33, then a menu item.
constexpr int16_t kTwoItems = 305, kSetsTemp = 306, kReadsArgs = 307, kItemWithLocals = 308;

// Opcodes free in the dispatch that the test person answers itself.
constexpr int16_t kOpDisplay = 240, kOpMenuItem = 241, kOpSetTemp = 242, kOpSetLocal = 243, kOpReadArgs = 244;

// Handles five opcodes itself and passes the rest to cXPerson. Each handled opcode succeeds, so
// whether a tree ends true or false is decided by the exits given to its nodes, not by the
// primitive.
class MenuPerson : public cXPerson {
public:
    using cXPerson::cXPerson;

    TreeReturnCode TryElement(StackElem* elem, int16_t opcode, XPrimParam param) override
    {
        switch (opcode) {
        case kOpDisplay: SetData(ObjTestZad::kDisplayResultField, param.GetParam(0)); return kTrueComplete;
        case kOpMenuItem: {
            const int16_t vars[4] = {param.GetParam(0), param.GetParam(1), param.GetParam(2), param.GetParam(3)};
            const std::u16string name = u"item" + std::u16string(1, char16_t(u'0' + param.GetParam(0)));
            // Parameter 1 serves twice, as the second stack variable and as the item's display
            // result: {8, 2} gives "item8", greyed. Parameter 0 must be 0 to 9, because the name
            // takes it as a single digit.
            ObjTestZad::MakeNewMenuItem(BString2(name.c_str()), vars, elem, param.GetParam(1));
            return kTrueComplete;
        }
        case kOpSetTemp: SetTemp(param.GetParam(0), param.GetParam(1)); return kTrueComplete;
        // The tree needs a frame with room for this index: kItemWithLocals writes local 1 and is
        // given two locals.
        case kOpSetLocal: elem->GetLocals()[param.GetParam(0)] = param.GetParam(1); return kTrueComplete;
        case kOpReadArgs:
            // The arguments are copied to temporaries because the stack element is gone once the
            // tree ends, while the temporaries can still be read by the test.
            SetTemp(2, elem->GetParams()[0]);
            SetTemp(3, elem->GetParams()[1]);
            return kTrueComplete;
        default: return cXPerson::TryElement(elem, opcode, param);
        }
    }
};

// A default row has no check tree, no flags and an autonomy minimum of 0, so {} stands for an
// entry that is simply offered.
struct EntryRow {
    int16_t checkTree = 0;
    uint32_t flags = 0;
    int16_t minAutonomy = 0;
};

class ObjTestZadTest : public ObjectWorld {
protected:
    static constexpr uint8_t kF = kBehaviorReturnFalse;

    // The last build's interaction stays in a static and was made from this world's person and
    // object, so the statics are reset before the base class takes the world down.
    void TearDown() override
    {
        ObjTestZad::ResetStaticsForTest();
        InteractorModule::InteractorManager::ResetForTest();
        ObjectWorld::TearDown();
    }

    static ObjectDataTreeTableEntry Entry(int16_t resID, int16_t order, const EntryRow& row, const char16_t* name)
    {
        ObjectDataTreeTableEntry e;
        e.resID = resID;
        e.orderIndex = order;
        e.checkTreeID = row.checkTree;
        // Entry 101 gets action tree 501 and entry 201 gets 601, which lets a test tell from the
        // tree ID which entry an interaction took.
        e.actionTreeID = int16_t(resID + 400);
        e.flags = row.flags;
        e.minAutonomy = row.minAutonomy;
        e.joinIndex = -1;
        e.name = name;
        return e;
    }

    // The object's four entries e0..e3 (indices 100..103) with order indices
    // `order`; the person type's table has "talk", which can be joined
    // through "join in", whose check tree is joinTree.
    void LoadTables(const std::array<EntryRow, 4>& rows, std::array<int16_t, 4> order = {2, 0, 3, 1},
                    int16_t prefixTree = 0, int16_t joinTree = 0, std::vector<ObjectDataTreeTableAd> firstAds = {})
    {
        ObjectDataTreeTable obj;
        obj.resID = kObjTable;
        obj.numAds = 16;
        obj.prefixCheckTreeID = prefixTree;
        static const char16_t* const kNames[] = {u"e0", u"e1", u"e2", u"e3"};
        // order[p] is stored in entry p but describes menu slot p: it holds the position of the
        // entry shown there. With {2, 0, 3, 1} slot 0 shows e2, slot 1 e0, slot 2 e3 and slot 3
        // e1.
        for (size_t p = 0; p < 4; ++p)
            obj.entries.push_back(Entry(int16_t(kFirstEntry + p), order[p], rows[p], kNames[p]));
        obj.entries[0].ads = std::move(firstAds);
        ObjectDataTreeTable people;
        people.resID = kPersonTable;
        // "talk" carries the join flag and names entry 201 as its join. "join in" is also an
        // ordinary entry of the same table, so it can appear in a list twice, once as the join and
        // once for itself.
        ObjectDataTreeTableEntry talk = Entry(200, 0, {0, kTTECanJoin, 0}, u"talk");
        talk.joinIndex = 201;
        people.entries = {talk, Entry(201, 1, {joinTree, 0, 0}, u"join in")};
        m_treeTables = {obj, people};

        ObjDefinitionRecord objRow = TypeRow(128, kObjGUID);
        objRow.Set<DL::treeTableID>(kObjTable);
        ObjDefinitionRecord personRow = TypeRow(129, kPersonGUID);
        personRow.Set<DL::type>(2);
        personRow.Set<DL::treeTableID>(kPersonTable);
        ObjDefinitionRecord partRow = TypeRow(130, kLoosePartGUID);
        partRow.Set<DL::treeTableID>(kObjTable);
        partRow.Set<DL::masterID>(1);
        partRow.Set<DL::subIndex>(0x0100);
        // The part is given group 2 but no group leader is made beside it, so nothing else can
        // supply its interactions.
        partRow.Set<DL::interactionGroup>(2);
        // A first exit of 1 leads to node 1, so kTwoItems adds item7 and then item8 before it ends
        // true. Tree kFirstEntry + 401 is the action tree of e1; the 77 it leaves in temporary 0
        // is the visible sign that it ran.
        Load({objRow, personRow, partRow},
             {{kTrue0, Answer(0, kT)},
              {kTrueHidden, Answer(1, kT)},
              {kTrueGreyed, Answer(2, kT)},
              {kFalse, Answer(0, kF)},
              {kFalseGreyed, Answer(2, kF)},
              {kTwoItems, Tree({Prim(kOpMenuItem, 1, 1, {7, 0}), Prim(kOpMenuItem, kT, kT, {8, 2})})},
              {kSetsTemp, Tree({Prim(kOpSetTemp, kT, kT, {0, 99})})},
              {kReadsArgs, WithFrame(Tree({Prim(kOpReadArgs, kT, kT)}), 4, 0)},
              {kItemWithLocals,
               WithFrame(Tree({Prim(kOpSetLocal, 1, 1, {1, 33}), Prim(kOpMenuItem, kT, kT, {5, 0})}), 0, 2)},
              {kFirstEntry + 401, Tree({Prim(kOpSetTemp, kT, kT, {0, 77})})},
              {391, Tree({Prim(0, 0, 0)})}});
        // The objects are made after Load because Make finds them by the GUIDs of the rows just
        // loaded. Both persons share one type and therefore one table, so either can be the target
        // of the other.
        m_obj = Make(kObjGUID);
        m_person = Make<MenuPerson>(kPersonGUID);
        m_other = Make<MenuPerson>(kPersonGUID);
    }

    static AssembledTree WithFrame(AssembledTree tree, uint8_t params, uint8_t locals)
    {
        tree.numParams = params;
        tree.numLocals = locals;
        return tree;
    }

    // Both exits of the single node are the same result, so a tree can set a display result and
    // still answer false, as kFalseGreyed does.
    static AssembledTree Answer(int16_t display, uint8_t result)
    {
        return Tree({Prim(kOpDisplay, result, result, {display})});
    }

    static std::vector<std::u16string> Names(const InteractionList& list)
    {
        std::vector<std::u16string> out;
        for (InteractionList::iterator it = list.begin(); it != list.end(); ++it) {
            const BString2& name = it->GetName();
            std::u16string s;
            for (uint32_t i = 0; i < name.length(); ++i) s += name[i];
            out.push_back(s);
        }
        return out;
    }

    // A null `on` means m_obj, and the default of 100 is far above the entries in either table, so
    // it sets no practical limit. The ObjTestZad is a temporary that is destroyed at the end of
    // its statement, so its destructor has run by the time the names are returned.
    std::vector<std::u16string> Menu(int32_t numToAdd = 100, cXObject* on = nullptr, bool sameTile = false)
    {
        InteractionList list;
        ObjTestZad(m_person, on ? on : m_obj).AppendInteractionsForMenu(list, numToAdd, sameTile);
        return Names(list);
    }

    std::vector<std::u16string> Auto(cXObject* on = nullptr)
    {
        InteractionList list;
        ObjTestZad(m_person, on ? on : m_obj).AppendInteractionsForAuto(list);
        return Names(list);
    }

    // These stay null until LoadTables has run.
    TestObject* m_obj = nullptr;
    MenuPerson* m_person = nullptr;
    MenuPerson* m_other = nullptr;
};

using Names16 = std::vector<std::u16string>;

// p's running action becomes a copy of action, or none.
static void RunAs(cXPerson* p, const Interaction* action)
{
    // The queue and the executing flag are cleared first so that nothing from an earlier call
    // remains; with a null action the person ends up idle and has nothing to join.
    p->GetActionQueue().Clear();
    p->m_bActionExecuting = false;
    if (action) p->SetCurrentAction(*action);
}

TEST_F(ObjTestZadTest, MenuFollowsOrderIndicesAndAutonomyWalksItBackwards)
{
    LoadTables({});
    EXPECT_EQ(Menu(), (Names16{u"e2", u"e0", u"e3", u"e1"}));
    // Autonomy goes through the same slots from the last to the first, which is the exact reverse
    // of the menu.
    EXPECT_EQ(Auto(), (Names16{u"e1", u"e3", u"e0", u"e2"}));
    EXPECT_FALSE(ObjTestZad::IsMenuInProgress());
    EXPECT_EQ(ObjTestZad::sMenuBuilder, nullptr);
    EXPECT_NE(ObjTestZad::sMenu, nullptr) << "the last build's list is kept";
    EXPECT_NE(ObjTestZad::sInteraction, nullptr) << "the last build's interaction is kept";
}

TEST_F(ObjTestZadTest, CheckTreeAnswersAndDisplayResultsShapeTheMenu)
{
    // The rows cover the four outcomes: no tree, answer false, true with display result 1 (hidden)
    // and true with display result 2 (greyed). A hidden or unavailable entry gets no item, while a
    // greyed one does.
    LoadTables({EntryRow{0}, EntryRow{kFalse}, EntryRow{kTrueHidden}, EntryRow{kTrueGreyed}});
    InteractionList list;
    ObjTestZad(m_person, m_obj).AppendInteractionsForMenu(list, 100, false);
    ASSERT_EQ(Names(list), (Names16{u"e0", u"e3"})) << "e2 hidden, e1 unavailable";
    InteractionList::iterator it = list.begin();
    EXPECT_TRUE(it->GetAvailable());
    EXPECT_FALSE(it->GetDisabled());
    ++it;
    EXPECT_TRUE(it->GetDisabled()) << "display result 2 greys the item";
    EXPECT_TRUE(it->GetAvailable());
}

TEST_F(ObjTestZadTest, EntryWithoutCheckTreeIsAvailableAndKeepsItsColours)
{
    LoadTables({EntryRow{0}, EntryRow{kTrue0}, {}, {}});
    ObjTestZad zad(m_person, m_obj);
    Interaction ia(m_person, m_obj, kFirstEntry, 50);
    // Both flags are set beforehand because a fresh interaction could not show whether
    // TestInteraction left them alone or cleared them.
    ia.SetHidden(true);
    ia.SetDisabled(true);
    zad.TestInteraction(ia, false, false, true, nullptr);
    EXPECT_TRUE(ia.GetAvailable());
    EXPECT_TRUE(ia.GetHidden());
    EXPECT_TRUE(ia.GetDisabled());

    Interaction checked(m_person, m_obj, kFirstEntry + 1, 50);
    checked.SetHidden(true);
    zad.TestInteraction(checked, false, false, true, nullptr);
    EXPECT_TRUE(checked.GetAvailable());
    EXPECT_FALSE(checked.GetHidden()) << "a check tree that ran sets the colours";
}

TEST_F(ObjTestZadTest, CheckTreeItemsReplaceTheInteraction)
{
    LoadTables({EntryRow{kTwoItems}, {}, {}, {}});
    InteractionList list;
    ObjTestZad zad(m_person, m_obj);
    // RunMenuCheckTree is called directly here, so the test sets the statics that mark a build in
    // progress; without them the items made by the tree would be dropped.
    ObjTestZad::sMenuBuilder = &zad;
    ObjTestZad::sMenu = &list;
    Interaction ia(m_person, m_obj, kFirstEntry, 50);
    // The result counts what was added to the list: two items, with e0 itself left out because the
    // tree supplied items in its place.
    EXPECT_EQ(zad.RunMenuCheckTree(list, ia), 2);
    ASSERT_EQ(Names(list), (Names16{u"item7", u"item8"}));
    const Interaction& second = *++list.begin();
    EXPECT_EQ(second.GetStackVars()[0], 8);
    EXPECT_TRUE(second.GetDisabled()) << "the item's own display result";
    EXPECT_EQ(second.GetTreeTabEntryIndex(), kFirstEntry);
}

TEST_F(ObjTestZadTest, MenuItemsCarryTheCheckTreesLocals)
{
    LoadTables({EntryRow{kItemWithLocals}, {}, {}, {}});
    InteractionList list;
    ObjTestZad(m_person, m_obj).AppendInteractionsForMenu(list, 100, false);
    // item5 stands where e0 would have been, in slot 1 of the order e2, e0, e3, e1.
    ASSERT_EQ(Names(list), (Names16{u"e2", u"item5", u"e3", u"e1"}));
    const Interaction& item = *++list.begin();
    ASSERT_EQ(item.GetNumLocalVars(), 2);
    // The tree writes 33 to its local before it makes the item, so the item takes the locals as
    // they are at that moment.
    EXPECT_EQ(item.GetLocalVars()[1], 33);
    EXPECT_TRUE(item.GetChecked());
}

TEST_F(ObjTestZadTest, CheckTreeArgumentsSayAutonomyAndJoin)
{
    LoadTables({EntryRow{kReadsArgs}, {}, {}, {}}, {2, 0, 3, 1}, 0, kReadsArgs);
    Interaction talking(m_other, m_other, 200, 50);
    RunAs(m_other, &talking);
    const struct {
        const char* what;
        bool autonomous, join;
    } cases[] = {{"menu", false, false}, {"autonomy", true, false}, {"join", false, true}};
    for (const auto& c : cases) {
        ObjTestZad zad(m_person, m_obj);
        // The constructor without an entry index builds a join from the action m_other is running,
        // which is why m_other has to be talking first.
        Interaction ia = c.join ? Interaction(m_person, m_other) : Interaction(m_person, m_obj, kFirstEntry, 50);
        zad.TestInteraction(ia, c.autonomous, false, true, nullptr);
        EXPECT_TRUE(ia.GetAvailable()) << c.what;
        // The temporaries are read while zad is still alive, since its destructor puts the old
        // values back after a tree has run.
        EXPECT_EQ(m_person->GetTemp(2), c.autonomous ? 1 : 0) << c.what;
        EXPECT_EQ(m_person->GetTemp(3), c.join ? 1 : 0) << c.what;
    }
}

TEST_F(ObjTestZadTest, MenuItemsOutsideABuildAreIgnored)
{
    LoadTables({EntryRow{kTwoItems}, {}, {}, {}});
    InteractionList list;
    Interaction ia(m_person, m_obj, kFirstEntry, 50);
    EXPECT_EQ(ObjTestZad(m_person, m_obj).RunMenuCheckTree(list, ia), 1) << "no build in progress: the interaction";
    EXPECT_EQ(Names(list), (Names16{u"e0"}));
}

TEST_F(ObjTestZadTest, NumToAddStopsAfterTheFirstEntryThatProducedAnItem)
{
    // Menu order e2 (false), e0, e3, e1.
    LoadTables({EntryRow{0}, {}, EntryRow{kFalse}, {}});
    // e2 answers false and does not count, so the limit of 1 is used up by e0; with 2 the walk
    // goes on to e3 and never reaches e1.
    EXPECT_EQ(Menu(1), (Names16{u"e0"}));
    EXPECT_EQ(Menu(2), (Names16{u"e0", u"e3"}));
}

TEST_F(ObjTestZadTest, JoinComesFirstOnAnotherPersonWhoseActionCanBeJoined)
{
    LoadTables({}, {2, 0, 3, 1}, 0, kTrue0);
    // The other person runs "talk" on itself. That entry can be joined, so the join to entry 201
    // is offered ahead of the table's own two entries.
    Interaction talking(m_other, m_other, 200, 50);
    RunAs(m_other, &talking);
    EXPECT_EQ(Menu(100, m_other), (Names16{u"join in", u"talk", u"join in"}));

    // The roles are swapped: now the acting person talks and the target is idle, so only the plain
    // entries are left.
    RunAs(m_person, &talking);
    RunAs(m_other, nullptr);
    EXPECT_EQ(Menu(100, m_other), (Names16{u"talk", u"join in"})) << "the acting person's own action is not joined";

    Interaction self(m_person, m_person, 200, 50);
    RunAs(m_person, &self);
    EXPECT_EQ(Menu(100, m_person), (Names16{u"talk", u"join in"})) << "no join on the person itself";
}

TEST_F(ObjTestZadTest, JoinCheckTreeDecidesAndItCountsAgainstNumToAdd)
{
    LoadTables({}, {2, 0, 3, 1}, 0, kFalse);
    Interaction talking(m_other, m_other, 200, 50);
    RunAs(m_other, &talking);
    // The join and the plain "join in" entry share one check tree, so its false answer removes
    // both.
    EXPECT_EQ(Menu(100, m_other), (Names16{u"talk"}));
}

TEST_F(ObjTestZadTest, SpeciesChoosesItsEntries)
{
    // Adults get entries without the not-available flag, chimps need the available flag. So e0 is
    // for adults only, e1 for neither, e2 for both and e3 for chimps only.
    LoadTables({EntryRow{0, 0}, EntryRow{0, kTTENotAvailableToAdults}, EntryRow{0, kTTEAvailableToChimps},
                EntryRow{0, kTTEAvailableToChimps | kTTENotAvailableToAdults}});
    const struct {
        int32_t species;
        Names16 menu;
    } cases[] = {
        {cXPerson::kAdult, {u"e2", u"e0"}},
        {cXPerson::kChimp, {u"e2", u"e3"}},
        {cXPerson::kCat, {}},
        {9, {}},
    };
    Neighbor species;
    species.m_ID = 1;
    m_person->SetNeighbor(&species);
    for (const auto& c : cases) {
        // The person keeps its pointer to the same neighbour, so changing the type here is enough
        // to change the species for the next case.
        species.SetVokType(c.species);
        EXPECT_EQ(Menu(), c.menu) << c.species;
        Names16 reversed(c.menu.rbegin(), c.menu.rend());
        EXPECT_EQ(Auto(), reversed) << c.species;
    }
}

TEST_F(ObjTestZadTest, DebugOverrideIsAvailableAndClearsTheDisplayResult)
{
    // The tree answers false and leaves display result 2, so both of its effects are there for the
    // override to undo.
    LoadTables({EntryRow{kFalseGreyed}, {}, {}, {}});
    ObjTestZad zad(m_person, m_obj);
    Interaction ia(m_person, m_obj, kFirstEntry, 50);
    zad.TestInteraction(ia, false, false, true, nullptr);
    EXPECT_FALSE(ia.GetAvailable());
    EXPECT_EQ(m_person->GetData(ObjTestZad::kDisplayResultField), 2);

    ia.SetDebugOverride(true);
    zad.TestInteraction(ia, false, false, true, nullptr);
    EXPECT_TRUE(ia.GetAvailable());
    // The display result is back to 0, and so the item is not greyed either, although this entry's
    // tree sets 2.
    EXPECT_EQ(m_person->GetData(ObjTestZad::kDisplayResultField), 0);
    EXPECT_FALSE(ia.GetDisabled());
}

TEST_F(ObjTestZadTest, ObjectStateMakesInteractionsUnavailable)
{
    LoadTables({});
    const struct {
        const char* what;
        int32_t field;
        int16_t value;
        bool autonomous, available;
    } cases[] = {
        {"burning", 8, 0x0200, false, false},
        {"busy, for autonomy", 25, 1, true, false},
        {"busy, for the menu", 25, 1, false, true},
        {"idle, for autonomy", 25, 0, true, true},
    };
    for (const auto& c : cases) {
        // Both fields are cleared before each case, or the burning bit of the first case would
        // still block the later ones.
        m_obj->SetData(8, 0);
        m_obj->SetData(25, 0);
        m_obj->SetData(c.field, c.value);
        Interaction ia(m_person, m_obj, kFirstEntry, 50);
        ObjTestZad(m_person, m_obj).TestInteraction(ia, c.autonomous, false, true, nullptr);
        EXPECT_EQ(ia.GetAvailable(), c.available) << c.what;
        // Checked means that the test was carried out, not that it was passed, so it is set for
        // unavailable interactions too.
        EXPECT_TRUE(ia.GetChecked()) << c.what;
    }
}

TEST_F(ObjTestZadTest, AutonomyThresholdVisitorsAndSelf)
{
    LoadTables({EntryRow{0, 0, 100}, EntryRow{0, kTTEAvailableToVisitors, 0}, {}, {}});
    // The level must reach the entry's minimum: 99 leaves out e0, which asks for 100, and 100 is
    // just enough.
    m_person->SetPersonData(ObjTestZad::kAutonomyLevelField, 99);
    EXPECT_EQ(Auto(), (Names16{u"e1", u"e3", u"e2"}));
    m_person->SetPersonData(ObjTestZad::kAutonomyLevelField, 100);
    EXPECT_EQ(Auto(), (Names16{u"e1", u"e3", u"e0", u"e2"}));
    // With person data 13 set the person counts as a visitor, and e1 alone has the flag that
    // admits visitors.
    m_person->SetPersonData(13, 1);
    EXPECT_EQ(Auto(), (Names16{u"e1"}));
    m_person->SetPersonData(13, 0);
    EXPECT_EQ(Auto(m_person), Names16{}) << "the person's own table allows no use on self";
}

TEST_F(ObjTestZadTest, AutonomyOffersTheJoinWithinTheAutonomyLevel)
{
    LoadTables({});
    Interaction talking(m_other, m_other, 200, 50);
    RunAs(m_other, &talking);
    EXPECT_EQ(Auto(m_other), (Names16{u"join in", u"talk", u"join in"}));
    InteractionList list;
    ObjTestZad(m_person, m_other).AppendInteractionsForAuto(list);
    // The join comes last in autonomy, after "join in" and "talk" from the backward walk, so two
    // steps from the start reach it. Its name and index match the plain entry's, and IsJoin tells
    // the two apart.
    const Interaction& join = *++++list.begin();
    EXPECT_TRUE(join.IsJoin());
    EXPECT_EQ(join.GetPriority(), 50);
    EXPECT_EQ(join.GetTreeTabEntryIndex(), 201);
}

TEST_F(ObjTestZadTest, ScratchEntryLosesTheRoomAdvertisementAcrossRooms)
{
    ObjectDataTreeTableAd ad13;
    ad13.adID = ObjTestZad::kScratchRoomAd;
    // A minimum of 10 and a range of 20 give a maximum of 30.
    ad13.min = 10;
    ad13.range = 20;
    LoadTables({EntryRow{kTrue0}, {}, {}, {}}, {2, 0, 3, 1}, 0, 0, {ad13});

    for (const bool otherRoom : {false, true}) {
        // Data field 29 holds the room; the object stays in room 1 while the person is in 1 and
        // then in 2.
        m_person->SetData(29, otherRoom ? 2 : 1);
        m_obj->SetData(29, 1);
        ITreeTableEntry* modified = nullptr;
        Interaction ia(m_person, m_obj, kFirstEntry, 0);
        ObjTestZad(m_person, m_obj).TestInteraction(ia, true, false, true, &modified);
        // The changed entry is one shared scratch object, so its values are checked within the
        // same pass, before the next test uses it.
        ASSERT_EQ(modified, ObjTestZad::GetCheckTreeAds());
        EXPECT_EQ(modified->GetIndex(), kFirstEntry);
        EXPECT_EQ(modified->GetAd(13)->GetMax(), otherRoom ? 0 : 30) << otherRoom;
        // In another room the maximum drops to 0 while the minimum stays 10, so the range becomes
        // 0 - 10 = -10.
        EXPECT_EQ(modified->GetAd(13)->GetRange(), otherRoom ? -10 : 20) << otherRoom;
    }
}

TEST_F(ObjTestZadTest, DestructorRestoresTemporariesOnlyWhenATreeRan)
{
    LoadTables({EntryRow{kSetsTemp}, EntryRow{0}, {}, {}});
    m_person->SetTemp(0, 5);
    {
        ObjTestZad zad(m_person, m_obj);
        Interaction ia(m_person, m_obj, kFirstEntry, 50);
        zad.TestInteraction(ia, false, false, true, nullptr);
        EXPECT_EQ(m_person->GetTemp(0), 99);
        // Temporary 1 is changed between two runs of the tree. A second stash would hold 99 and
        // 42, so getting 5 and 0 back proves that the first one was kept.
        m_person->SetTemp(1, 42);
        zad.TestInteraction(ia, false, false, true, nullptr);
    }
    EXPECT_EQ(m_person->GetTemp(0), 5);
    EXPECT_EQ(m_person->GetTemp(1), 0) << "the first stash is the one restored";

    {
        // e1 has no check tree, so the 7 written while this ObjTestZad is alive must outlast its
        // destructor.
        ObjTestZad zad(m_person, m_obj);
        Interaction ia(m_person, m_obj, kFirstEntry + 1, 50);
        zad.TestInteraction(ia, false, false, true, nullptr);
        m_person->SetTemp(0, 7);
    }
    EXPECT_EQ(m_person->GetTemp(0), 7) << "no tree ran: nothing stashed, nothing restored";
}

TEST_F(ObjTestZadTest, PartFollowingAnInteractionGroupOffersNothingItself)
{
    LoadTables({});
    TestObject* const part = Make(kLoosePartGUID);
    // The part must count as multi-tile, otherwise its interaction group would not be what empties
    // the lists below.
    ASSERT_TRUE(part->IsMultiTile());
    EXPECT_EQ(Menu(100, part), Names16{});
    EXPECT_EQ(Auto(part), Names16{});
}

TEST_F(ObjTestZadTest, InteractionsTakeTheirEntrysTreeAndFlags)
{
    LoadTables({EntryRow{0, kTTEMustRun | kTTEAutoFirstSelect}, {}, {}, {}});
    Interaction ia(m_person, m_obj, kFirstEntry, 50);
    EXPECT_EQ(ia.GetTreeID(), kFirstEntry + 400);
    EXPECT_TRUE(ia.GetMustRun());
    EXPECT_TRUE(ia.GetAutoFirstSelect());
    EXPECT_EQ(Interaction(m_person, nullptr, kFirstEntry, 50).GetTreeTabEntryIndex(), -1) << "no object, no entry";

    Interaction talking(m_other, m_other, 200, 50);
    // The joined action is marked as checked so that a join which copied the flag would show it.
    talking.SetChecked();
    RunAs(m_other, &talking);
    Interaction join(m_person, m_other);
    EXPECT_TRUE(join.IsJoin());
    EXPECT_FALSE(join.GetChecked()) << "the joined action's checked flag is not taken";
    // The join takes the action tree of entry 201, not tree 600 of the "talk" action it joins.
    EXPECT_EQ(join.GetTreeID(), 201 + 400);
    RunAs(m_other, nullptr);
    Interaction idle(m_person, m_other);
    EXPECT_EQ(std::u16string(idle.GetName().c_str()), u"???") << "nothing to join";
    EXPECT_EQ(idle.GetStackObject(), nullptr);
}

TEST_F(ObjTestZadTest, OrderIndexOutsideTheTableIsSkipped)
{
    // Slot 1 points at position 9 of a four-entry table and is passed over. e0 disappears because
    // no slot names it any more, while e1, which holds the bad value, is still shown through slot
    // 3.
    LoadTables({}, {2, 9, 3, 1});
    EXPECT_EQ(Menu(), (Names16{u"e2", u"e3", u"e1"}));
    EXPECT_EQ(Auto(), (Names16{u"e1", u"e3", u"e2"}));
}

TEST_F(ObjTestZadTest, FailedPrefixTreeLeavesOnlyEntriesThatIgnoreIt)
{
    // The prefix tree answers false, which drops e1 and e3. e0 and e2 ignore it, but e2 is for
    // debugging only.
    LoadTables({EntryRow{0, kTTEIgnorePrefixTree}, {}, EntryRow{0, kTTEDebugOnly | kTTEIgnorePrefixTree}, {}},
               {2, 0, 3, 1}, kFalse);
    EXPECT_EQ(Menu(), (Names16{u"e0"})) << "the debug-only entry stays out as well";
}

TEST_F(ObjTestZadTest, MenuPrefixRunLeavesTheTemporariesAsTheyWere)
{
    // The prefix tree writes 99 to temporary 0 and answers true, so all four entries stay and the
    // 5 must have been put back.
    LoadTables({}, {2, 0, 3, 1}, kSetsTemp);
    m_person->SetTemp(0, 5);
    EXPECT_EQ(Menu().size(), 4u);
    EXPECT_EQ(m_person->GetTemp(0), 5);
}

TEST_F(ObjTestZadTest, SelectedPersonSeesOnlyEntriesWhoseAreaHoldsIt)
{
    LoadTables({});
    m_obj->SetLocation(FTilePt(5, 5), 1);
    m_person->SetLocation(FTilePt(9, 9), 1);
    // The area filter needs the acting person to be the selected one, an interactor for the player
    // and the same-tile argument; the checks below drop the argument and then the interactor.
    GetULMGlobals()->_pSelectedVok = m_person;
    RecordingTool<> tool;
    InteractorModule::InteractorManager::GetSingleton()->SetPlayerInteractorForTest(
        0, InteractorModule::DIRECT_INTERACTOR, &tool);
    EXPECT_EQ(Menu(100, nullptr, true), Names16{});
    EXPECT_EQ(Menu(100, nullptr, false).size(), 4u);
    m_person->SetLocation(FTilePt(5, 5), 1);
    EXPECT_EQ(Menu(100, nullptr, true).size(), 4u);
    // This makes the manager let go of the tool, which is a local of this test, and also sets up
    // the case without an interactor.
    InteractorModule::InteractorManager::ResetForTest();
    m_person->SetLocation(FTilePt(9, 9), 1);
    EXPECT_EQ(Menu(100, nullptr, true).size(), 4u) << "no interactor: no filter";
}

TEST_F(ObjTestZadTest, ImmediateActionRunsOnlyWhenItsCheckTreeAllowsIt)
{
    // e0's check tree refuses, e1's allows; e1's action tree leaves 77 in temp 0.
    LoadTables({EntryRow{kFalse, kTTEImmediate}, EntryRow{kTrue0, kTTEImmediate}, {}, {}});
    // The hook is static and shared by all persons, so it is set back to null at the end of the
    // test.
    cXPerson::SetInteractionTest(ObjTestZad::TestForImmediateAction);
    // The refused case goes first: once the allowed action has run, temporary 0 holds 77 and could
    // no longer show that nothing happened.
    for (const bool allowed : {false, true}) {
        Interaction ia(m_person, m_obj, int16_t(kFirstEntry + (allowed ? 1 : 0)), 50);
        EXPECT_EQ(m_person->AddAction(&ia), allowed) << allowed;
        EXPECT_EQ(m_person->GetTemp(0), allowed ? 77 : 0) << "the action tree ran at once: " << allowed;
        // An immediate action runs inside AddAction and is not left in the queue, so the count is
        // 0 in both cases.
        EXPECT_EQ(m_person->CountActions(true), 0) << allowed;
    }
    cXPerson::SetInteractionTest(nullptr);
}

}  // namespace
