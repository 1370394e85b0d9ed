// The token expander and the two primitives that show texts and pictures:
// a menu entry or current action (50) and balloons (41).
#include "tests/target/game/simulator/object/ObjectWorld.h"

#include "target/game/simulator/menu/InteractionList.h"
#include "target/game/simulator/menu/ObjTestZad.h"
#include "target/game/simulator/object/TextExpansion.h"
#include "target/game/simulator/objectdata/IconGroup.h"
#include "tools/HouseDataWriter.h"
#include "tools/UIStringTablesWriter.h"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <new>
#include <string>

namespace {

constexpr int32_t kThingGUID = 0x4600, kPersonGUID = 0x4601;
constexpr int16_t kPrivateTree = 4096;
constexpr int16_t kStrings = 200;

// Exposes the inherited slot list so a test can choose whether an object has somewhere to put a
// balloon. No slot is added at creation: a balloon test must call AddSpriteSlot before it reads
// GetSpriteSlot(0u).
class BalloonObject : public TestObject {
public:
    using TestObject::TestObject;
    void AddSpriteSlot() { fSpriteSlots.push_back(SpriteSlot(this)); }
};

std::u16string Str(const BString2& s)
{
    // c_str() may be null, and a std::u16string must not be built from a null pointer, so an empty
    // literal stands in for it.
    return std::u16string(s.c_str() ? s.c_str() : u"", s.size());
}

// The fixture builds two things and one person, then registers that person as a neighbour, so the
// same name can be reached through $Me, a local, the stack object or the neighbour id. Tests get a
// frame from Frame, then go through Expand for text alone or Run for a whole primitive.
class TextPrimitivesTest : public ObjectWorld {
protected:
    void SetUp() override
    {
        ObjectWorld::SetUp();
        // The machine starts in its main step; these tests choose the step.
        TreeZad::sInMainZad = false;
        ObjDefinitionRecord person = TypeRow(129, kPersonGUID);
        person.Set<DL::type>(2);
        // The primitive counts these from one: index 1 is "Hi $Me", 2 is "$Neighbor", 3 is
        // "plain". Index 4 is therefore the first one out of range, and adding a string here would
        // change what the error check in the action string test sees.
        m_locStringSets = {{kStrings, {u"Hi $Me", u"$Neighbor", u"plain"}}};
        // Queued before Load. AddHouseData is virtual and SetUp runs on the finished object, so a
        // derived fixture can swap the house table while keeping the other tables.
        m_tableWriters.push_back([this](QuickdataImageBuilder& b) {
            AddHouseData(b);
            AddNewUIStringsTable(b, {{"time format", u"<hour><:><min><am-pm>"},
                                     {"time seperator", u":"},
                                     {"money_less_than_1000_no_symbol", u"<100s>"},
                                     {"money_greater_than_999_no_symbol", u"<1000s>,<100s>"}});
            AddGenderStringsTable(b, {{"GS01", u"he", u"she"}});
        });
        GetULMGlobals()->SetupSubstitutionStrings();
        Load({TypeRow(128, kThingGUID), person});
        m_me = Make<BalloonObject>(kThingGUID);
        m_other = Make<BalloonObject>(kThingGUID);
        m_person = Make<cXPerson>(kPersonGUID);
        m_person->GetSelector()->SetUserName(BString2(u"Ann"));
        m_person->GetSelector()->SetUserLastName(BString2(u"Lee"));
        m_neighbor = m_hood->AddNewNeighbor(m_person->GetSelector());
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use
        // m_neighbor without a null check.
        ASSERT_NE(m_neighbor, nullptr);
    }

    void TearDown() override
    {
        // These globals outlive a test but point into its world, and the menu statics point at
        // locals of a test body that has already returned. They are reset before the base TearDown
        // takes the world apart.
        GetULMGlobals()->m_pPelmoUiData = nullptr;
        EGlobal::SetSelectedPerson(nullptr);
        ObjTestZad::ResetStaticsForTest();
        TreeZad::sInMainZad = false;
        ObjectWorld::TearDown();
    }

    virtual void AddHouseData(QuickdataImageBuilder& b) { AddHouseDataTable(b, {u"Home", u"Park", u"", u"Beach"}); }

    // A frame of my private tree with the stack object and the locals.
    StackElem* Frame(int16_t stackObject, std::initializer_list<int16_t> locals = {})
    {
        // Every frame is built in the same buffer, so a call to Frame overwrites the one before;
        // only the latest result may be used. Zeroing first keeps old locals from leaking into a
        // frame that sets fewer of them.
        m_frameBytes.fill(0);
        auto* const frame = new (m_frameBytes.data()) StackElem;
        frame->SetTreeID(kPrivateTree);
        frame->SetBehavior(m_me->GetBehavior());
        frame->fObjectID = stackObject;
        frame->fNumLocalVars = uint8_t(locals.size());
        int16_t* out = frame->GetLocals();
        for (const int16_t v : locals) *out++ = v;
        return frame;
    }

    // Turns a typed record into the raw operand bytes the interpreter takes and runs that single
    // primitive on self. The bytes are held in a local so that they stay alive for the whole call.
    // An error code is left on self, to be read with GetError.
    template <class L>
    TreeReturnCode Run(cXObject* self, int16_t opcode, const TStoredRecord<L>& r, StackElem* frame)
    {
        const auto bytes = OperandBytes(r);
        return self->TryElement(frame, opcode, XPrimParam(bytes.data()));
    }

    // ParseUIString rewrites the string in place, so the work is done on a copy of the text. A
    // null frame is allowed and stands for expansion without locals or a stack object; id and sel
    // are passed on as optional outputs.
    std::u16string Expand(cXObject* self, const char16_t* text, StackElem* frame, bool preview = false,
                          int16_t* id = nullptr, ObjSelector** sel = nullptr)
    {
        BString2 s(text);
        self->ParseUIString(s, frame, id, sel, preview);
        return Str(s);
    }

    BalloonObject* m_me = nullptr;
    BalloonObject* m_other = nullptr;
    cXPerson* m_person = nullptr;
    Neighbor* m_neighbor = nullptr;
    alignas(8) std::array<uint8_t, 128> m_frameBytes{};
};

TEST_F(TextPrimitivesTest, ParseOneStringReadsUpToTwoArguments)
{
    // A colon or a comma may introduce the second number, and a missing number reads as -1. For "x
    // $Local:7:8!" the hit is at 2 and the length is 10: six characters for the token, two for
    // ":7" and two for ":8". In "$LocalX:4" the X follows the token directly, so only the six
    // characters count and no argument is read.
    struct Case {
        const char16_t* text;
        int hit, length, first, second;
    } const cases[] = {
        {u"$Local:3,12", 0, 11, 3, 12}, {u"x $Local:7:8!", 2, 10, 7, 8}, {u"$Local:,5", 0, 9, -1, 5},
        {u"$Local:4,", 0, 9, 4, -1},    {u"$LocalX:4", 0, 6, -1, -1},    {u"no token", -1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Starting from 0 rather than -1 proves that the parser itself writes the -1 for a missing
        // argument.
        int length = 0, first = 0, second = 0;
        EXPECT_EQ(ParseOneString(BString2(c.text), BString2(u"$Local"), 0, &length, &first, &second), c.hit);
        // After a miss only the return value is checked; the outputs are not part of what this
        // test pins down.
        if (c.hit < 0) continue;
        EXPECT_EQ(length, c.length);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(second, c.second);
    }
}

TEST_F(TextPrimitivesTest, TokensExpandOrStayAsTheirConditionsSay)
{
    // Selected, but without a neighbour record: the player has nobody.
    m_person->SetNeighborID(0);
    EGlobal::SetSelectedPerson(m_person);
    GetULMGlobals()->m_pPelmoUiData = m_folder.GetObjectsDatabase();
    // Taken from the person instead of being fixed, so the row holds for either gender.
    const std::u16string gender = m_person->IsMale() ? u"he." : u"she.";
    const int16_t you = m_person->GetID();
    // Each row runs with four locals: the person's id, 42, -7 and 0. So $Local:2 gives "-7" and
    // $TimeLocal:3 formats 0 as "12:00am". Preview puts a fixed sample in place of the real value,
    // such as 999999 for 42, but $NameLocal:9 lies past the four locals and stays as written even
    // there.
    struct Case {
        const char16_t* text;
        std::u16string want;
        bool preview;
    } const cases[] = {
        {u"$NameLocal:9", u"$NameLocal:9", false},
        {u"$NameLocal:9", u"$NameLocal:9", true},
        {u"$NameLocal:0 $LastNameLocal:0", u"Ann Lee", false},
        {u"$NameLocal:0", u"ABCDEFGHIJKLMNOPQRST", true},
        {u"$LastNameLocal:1", u"$LastNameLocal:1", false},  // local 1 is no object
        {u"$Local:1 $Local:2", u"42 -7", false},
        {u"$Local:1", u"999999", true},
        {u"$MoneyLocal:1", u"42", false},
        {u"$MoneyLocal:2", u"999,999", true},
        {u"$Object", u"Ann", false},
        {u"$Object", u"ABCDEFGHIJKLMNOPQRST", true},
        {u"$PlayerName:2 $PlayerName", u"$PlayerName:2 $PlayerName", false},
        {u"$PlayerName:1", u"$PlayerName:1", false},  // no selected neighbour
        {u"$GS01.", gender, false},
        {u"$GSa1", u"$GSa1", false},
        {u"$GS1", u"$GS1", false},
        {u"$JobTrackName", u"$JobTrackName", false},
        {u"$JobName:0,1", u"Temp name for Job.  Add code support. ", false},
        {u"$JobDesc:0,9", u"$JobDesc:0,9", false},
        {u"$FoodName and $FoodName", u" and ", false},  // no food result
        {u"$TimeLocal:3", u"12:00am", false},
    };
    // The pointer difference prints the index of the failing row.
    for (const Case& c : cases)
        EXPECT_EQ(Expand(m_me, c.text, Frame(you, {you, 42, -7, 0}), c.preview), c.want) << (&c - cases);
    GetULMGlobals()->m_pPelmoUiData = nullptr;
    EXPECT_EQ(Expand(m_me, u"$LocationName:1 $LocationName:4", Frame(you)), u"$LocationName:1 $LocationName:4")
        << "no image";
    // $Me names the object doing the expanding, hence m_person here. It takes no argument, so ":3"
    // is left as plain text.
    EXPECT_EQ(Expand(m_person, u"$Me:3", Frame(0)), u"Ann:3");
    EXPECT_EQ(Expand(m_me, u"$NameLocal:0 $Local:0", nullptr), u"$NameLocal:0 $Local:0") << "no frame, no locals";
    // The same token stayed unexpanded above while the neighbour id was 0. The id is set before
    // the person is selected again, and the name is then found even without a frame.
    m_person->SetNeighborID(m_neighbor->GetID());
    EGlobal::SetSelectedPerson(m_person);
    EXPECT_EQ(Expand(m_me, u"$PlayerName:1", nullptr), u"Ann");
}

TEST_F(TextPrimitivesTest, PlacesComeFromTheHouseTable)
{
    GetULMGlobals()->m_pPelmoUiData = m_folder.GetObjectsDatabase();
    const struct Case {
        const char16_t* text;
        const char16_t* want;
    } cases[] = {
        {u"$LocationName:1; $LocationName:4", u"Park; $LocationName:4"},
        {u"$LocationNameLocal:0 $LocationNameLocal:1", u"Beach $LocationNameLocal:1"},  // local 1 holds 0
        {u"$LocationNameLocal:2 $LocationNameLocal:3", u"$LocationNameLocal:2 $LocationNameLocal:3"},
    };
    // The locals are 3, 0 and 9. Counting rows from zero, local 0 leads to row 3, "Beach"; a value
    // of 0 names no place although row 0 holds "Home"; 9 is past the table, and
    // $LocationNameLocal:3 is past the three locals.
    for (const Case& c : cases) EXPECT_EQ(Expand(m_me, c.text, Frame(0, {3, 0, 9})), c.want);
    EXPECT_EQ(Expand(m_me, u"$LocationName:1", nullptr), u"$LocationName:1") << "needs a frame";
}

// A "HouseData" table whose rows stop before the dialog name's field.
class TextPrimitivesShortHouseDataTest : public TextPrimitivesTest {
protected:
    void AddHouseData(QuickdataImageBuilder& b) override
    {
        const uint32_t table = b.AddTable("HouseData", 8, false);
        const uint8_t row[8] = {};
        // Two rows, so that row 1 exists and the lookup below fails because of the row's length,
        // not its number.
        for (int i = 0; i < 2; ++i) b.AddRow(table, "", row);
    }
};

TEST_F(TextPrimitivesShortHouseDataTest, AHouseTableOfShortRowsNamesNoPlace)
{
    GetULMGlobals()->m_pPelmoUiData = m_folder.GetObjectsDatabase();
    EXPECT_EQ(Expand(m_me, u"$LocationName:1", Frame(0)), u"$LocationName:1");
}

TEST_F(TextPrimitivesTest, TheNeighbourTokenReportsWhomItNamesExceptInPreview)
{
    const int16_t id = m_neighbor->GetID();
    int16_t outId = 0;
    ObjSelector* outSel = nullptr;
    // The frame's stack object is read as a neighbour id here. Preview writes its sample name and
    // must leave both outputs as they were.
    EXPECT_EQ(Expand(m_me, u"$Neighbor!", Frame(id), true, &outId, &outSel), u"ABCDEFGHI!");
    EXPECT_EQ(outId, 0);
    EXPECT_EQ(outSel, nullptr);
    EXPECT_EQ(Expand(m_me, u"$Neighbor!", Frame(id), false, &outId, &outSel), u"Ann!");
    EXPECT_EQ(outId, id);
    EXPECT_EQ(outSel, m_person->GetSelector());
    // An id that belongs to no neighbour leaves the token in place.
    EXPECT_EQ(Expand(m_me, u"$Neighbor", Frame(int16_t(id + 5))), u"$Neighbor");
}

TEST_F(TextPrimitivesTest, ANameHoldingItsOwnTokenEndsThePass)
{
    m_person->GetSelector()->SetUserName(BString2(u"A$Me"));
    // Each replacement adds one "A" and brings back "$Me", so the text would grow without end. The
    // expected result is what 256 replacements leave: 256 letters followed by the last, unexpanded
    // token.
    EXPECT_EQ(Expand(m_person, u"$Me", Frame(0)), std::u16string(256, u'A') + u"$Me");
    m_person->GetSelector()->SetUserName(BString2(u"$Me"));
    // Here a replacement yields the same text again, so the point is that the call returns at all.
    EXPECT_EQ(Expand(m_person, u"x$Me", Frame(0)), u"x$Me");
}

// ---------------------------------------------------------------- 50

TStoredRecord<MakeActionStringParamLayout> ActionString(uint8_t index, int16_t strings = kStrings)
{
    using L = MakeActionStringParamLayout;
    TStoredRecord<L> r;
    r.Set<L::stringsID>(strings);
    r.Set<L::stringIndex>(index);
    return r;
}

TEST_F(TextPrimitivesTest, ActionStringOutsideAMenuAndTheMainStepDoesNothing)
{
    // Text can only be set on an action that is queued, so one is put at position 0 first, with a
    // known name to compare against.
    m_person->GetActionQueue().Enqueue(Interaction(m_person, m_me, 0, 50));
    m_person->GetActionQueue().SetActionText(BString2(u"old"), 0);
    EXPECT_EQ(Run(m_person, 50, ActionString(9), Frame(0)), kTrueComplete) << "not even the range is checked";
    EXPECT_EQ(m_person->GetError(), 0);
    EXPECT_EQ(Str(m_person->GetActionQueue().PeekNC(0).GetName()), u"old");

    TreeZad::sInMainZad = true;
    EXPECT_EQ(Run(m_person, 50, ActionString(1), Frame(0)), kTrueComplete);
    EXPECT_EQ(Str(m_person->GetActionQueue().PeekNC(0).GetName()), u"Hi Ann");
    // One past the three strings; in the main step the range does count.
    EXPECT_EQ(Run(m_person, 50, ActionString(4), Frame(0)), kError);
    EXPECT_EQ(m_person->GetError(), 98);
}

TEST_F(TextPrimitivesTest, ActionStringInAMenuAddsAnEntryForWhomItNames)
{
    InteractionList list;
    ObjTestZad zad(m_person, m_me);
    Interaction ia(m_person, m_me, 0, 50);
    // All three statics are pointed at locals of this test, which puts the primitive in its menu
    // mode. TearDown clears them again.
    ObjTestZad::sMenuBuilder = &zad;
    ObjTestZad::sMenu = &list;
    ObjTestZad::sInteraction = &ia;
    const int16_t neighbour = m_neighbor->GetID();
    const int16_t stack = m_other->GetID();
    // Index 0 is not an error in a menu: it adds an entry with an empty name.
    EXPECT_EQ(Run(m_me, 50, ActionString(0), Frame(stack)), kTrueComplete);
    EXPECT_EQ(Run(m_me, 50, ActionString(2), Frame(neighbour, {5})), kTrueComplete);
    EXPECT_EQ(Run(m_me, 50, ActionString(3), Frame(stack)), kTrueComplete);
    ASSERT_EQ(list.size(), 3);
    auto it = list.begin();
    EXPECT_EQ(Str(it->GetName()), u"");
    EXPECT_EQ(it->GetStackVars()[0], stack);
    ++it;
    EXPECT_EQ(Str(it->GetName()), u"Ann");
    EXPECT_EQ(it->GetStackVars()[0], neighbour) << "the reported id";
    // The entry takes its local count from the frame, which holds the single local 5.
    EXPECT_EQ(it->GetNumLocalVars(), 1);
    ++it;
    EXPECT_EQ(Str(it->GetName()), u"plain");
    EXPECT_EQ(it->GetStackVars()[0], stack);
}

// ---------------------------------------------------------------- 41

struct BalloonOperands {
    int32_t group = 0;
    int32_t index = 0;
    // A duration of 0 asks for a balloon to be removed; the default of -1 shows one.
    int16_t duration = -1;
    int16_t flags = 0;
    int16_t flags2 = 0;
};

TStoredRecord<SetBalloonParamLayout> Balloon(const BalloonOperands& o)
{
    using L = SetBalloonParamLayout;
    TStoredRecord<L> r;
    r.Set<L::flags2>(o.flags2);
    // The group goes in the high byte and the picture index in the low byte: group 9, index 19
    // gives 0x0913. The index must stay within 0 to 255 or it would spill into the group.
    r.Set<L::indexAndGroup>(int16_t((o.group << 8) | o.index));
    r.Set<L::duration>(o.duration);
    r.Set<L::flagsAndType>(o.flags);
    return r;
}

TEST_F(TextPrimitivesTest, BalloonsKeepTheirPriorityAndPictures)
{
    m_me->AddSpriteSlot();
    SpriteSlot* const slot = m_me->GetSpriteSlot(0u);
    EXPECT_EQ(Run(m_me, 41, Balloon({9, 19}), Frame(0)), kTrueComplete);
    EXPECT_EQ(slot->GetSpriteID(), 19);
    EXPECT_EQ(slot->GetOptions(), 16);
    EXPECT_TRUE(slot->IsActive());

    EXPECT_EQ(Run(m_me, 41, Balloon({4, 1}), Frame(0)), kTrueComplete);
    EXPECT_EQ(slot->GetSpriteID(), 19) << "a lower priority leaves the balloon";
    // A removal that ranks below the shown balloon does not clear it at once. The picture stays
    // active and only the bits 0x28 are added to its options.
    EXPECT_EQ(Run(m_me, 41, Balloon({4, 1, 0}), Frame(0)), kTrueComplete);
    EXPECT_EQ(slot->GetSpriteID(), 19);
    EXPECT_EQ(slot->GetOptions(), 16 | 0x28);
    EXPECT_TRUE(slot->IsActive());

    // An equal priority may replace the balloon, and the options are then set afresh: the 0x28
    // added above is gone.
    EXPECT_EQ(Run(m_me, 41, Balloon({9, 20}), Frame(0)), kTrueComplete);
    EXPECT_EQ(slot->GetSpriteID(), IconGroup(9).GetSpriteID(20));
    EXPECT_EQ(slot->GetOptions(), 13);
    EXPECT_EQ(Run(m_me, 41, Balloon({9, 20, 0}), Frame(0)), kTrueComplete);
    EXPECT_FALSE(slot->IsActive()) << "an equal priority clears it";
}

TEST_F(TextPrimitivesTest, BalloonOptionsBlinkAndOverlay)
{
    m_me->AddSpriteSlot();
    SpriteSlot* const slot = m_me->GetSpriteSlot(0u);
    constexpr int16_t kBlink = 0x2000, kNotSign = 0x0200, kInactive = 0x0100, kTemp0 = 0x1000, kSpeak = 2;
    // With temp 0 at zero the blink period falls back to 500; further down, a value of 3 is used
    // as the period directly.
    m_me->SetTemp(0, 0);
    EXPECT_EQ(Run(m_me, 41, Balloon({3, 2, 30, int16_t(kBlink | kNotSign | kInactive | kSpeak)}), Frame(0)),
              kTrueComplete);
    EXPECT_EQ(slot->GetBlinkPeriod(), 500);
    EXPECT_EQ(slot->GetAltSpriteID(), 0);
    EXPECT_EQ(slot->GetOverlaySpriteID(), IconGroup(1).GetSpriteID(3));
    EXPECT_EQ(slot->GetBalloonSpriteID(), IconGroup::GetBalloonSpriteID(kBalloonSpeak));
    EXPECT_TRUE(slot->GetShowOverInactivePeople());
    EXPECT_EQ(slot->GetTicksLeft(), 30);

    // One temp now serves two purposes: it is the blink period and, through kTemp0, the offset
    // that turns index 67 into 70.
    m_me->SetTemp(0, 3);
    EXPECT_EQ(Run(m_me, 41, Balloon({2, 67, -1, int16_t(kBlink | kTemp0)}), Frame(0)), kTrueComplete);
    EXPECT_EQ(slot->GetSpriteID(), IconGroup(2).GetSpriteID(70)) << "the index offset by temp 0";
    EXPECT_EQ(slot->GetOptions() & ~SpriteSlot::kAlternate, 13);
    EXPECT_EQ(slot->GetBlinkPeriod(), 3);
    // The second balloon has no kNotSign, so the overlay of the first must not remain.
    EXPECT_EQ(slot->GetOverlaySpriteID(), 0);
}

TEST_F(TextPrimitivesTest, BalloonErrorsAndTargets)
{
    m_me->AddSpriteSlot();
    m_other->AddSpriteSlot();
    const int16_t other = m_other->GetID();
    // With the lowest bit of flags2 clear, the bits above it number a local: 32 gives local 16,
    // while the frame has only four.
    EXPECT_EQ(Run(m_me, 41, Balloon({7, 2, -1, 0, 32}), Frame(0, {other, 0, 0, 0})), kError) << "local 16";
    EXPECT_EQ(m_me->GetError(), 52);
    // Cleared between runs so that each code read comes from its own run.
    m_me->ClearError();
    // flags2 of 1 puts the balloon on the stack object, and this frame has none.
    EXPECT_EQ(Run(m_me, 41, Balloon({9, 1, -1, 0, 1}), Frame(0)), kError);
    EXPECT_EQ(m_me->GetError(), 21);
    m_me->ClearError();

    // Guards the comparisons below, which two null selectors would also satisfy.
    ASSERT_NE(m_other->GetSelector()->GetMasterSelector(), nullptr);
    // A known idle status is planted so that its change can be seen after the balloon appears.
    m_module->SetIdleStatus(other, 5);
    EXPECT_EQ(Run(m_me, 41, Balloon({7, 0, -1, 0, 1}), Frame(other)), kTrueComplete);
    EXPECT_EQ(m_other->GetSpriteSlot(0u)->GetSelector(), m_other->GetSelector()->GetMasterSelector());
    EXPECT_NE(m_module->GetIdleStatus(other), 5) << "a shown balloon wakes its target";
    EXPECT_FALSE(m_me->GetSpriteSlot(0u)->IsActive());

    // Here the balloon sits on m_me itself but pictures the object named by local 0, so carrier
    // and subject differ.
    EXPECT_EQ(Run(m_me, 41, Balloon({7, 2, -1, 0, 0}), Frame(0, {other})), kTrueComplete) << "local 0";
    EXPECT_EQ(m_me->GetSpriteSlot(0u)->GetSelector(), m_other->GetSelector()->GetMasterSelector());
    EXPECT_EQ(Run(m_person, 41, Balloon({9, 1}), Frame(0)), kTrueComplete) << "no sprite slots";
}

}  // namespace
