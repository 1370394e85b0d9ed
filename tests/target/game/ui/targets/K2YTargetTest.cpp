// The on-screen keyboard through its movie's variables over the real router:
// typing and deleting with their sounds, the entries' maxima by kind and
// language, the defaults an entry starts from, walking between entries with
// nothing written until the last is accepted, the verdict sent to the
// caller's variable, the rows' character keys and the limits on orders.
#include "target/game/ui/targets/K2YTarget.h"

#include "tests/target/game/ui/targets/KeyboardWorld.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using Played = std::vector<uint32_t>;
using Verdicts = std::vector<std::string>;

// Types through the movie's variables and watches three outputs: the entry's text, the sounds and
// the verdicts that reach the caller. TakePlayed and TakeVerdicts hand over what has gathered and
// start afresh, so each check covers the steps since the last one. The destination buffers belong
// to the test and are written when the last entry is accepted, so they have to live until then.
class K2YTargetTest : public TKeyboardWorld<> {
protected:
    // One order per destination, each with the default text given (none by
    // default), started as kind; the completion variable "TST_done".
    void Start(K2YTarget& keyboard, std::vector<char16_t*> destinations, K2Y_INPUT_MAXIMUM kind = K2Y_GENERIC_NAME,
               const char16_t* defaultText = nullptr)
    {
        // The orders last until this function returns, while the destinations they point to are
        // the test's own and stay valid for the later keys.
        std::vector<KeyboardWorkOrder> orders(destinations.size());
        for (size_t i = 0; i < orders.size(); ++i)
            orders[i].Initialize("enter_test_name", defaultText, destinations[i]);
        keyboard.StartUp(orders.data(), int32_t(orders.size()), kind);
        // Names the variable that gets "next" or "prev"; without it no verdict is sent and the
        // keyboard stays active.
        keyboard.SetRouterCompletionString("TST_done");
        // Drops the sound of the screen opening, so that a test counts just the sounds of its own
        // keys.
        TakePlayed();
    }
    // Presses the key n times.
    void Add(const char* key, int n = 1)
    {
        for (int i = 0; i < n; ++i) Set("K2Y_add", key);
    }
};

TEST_F(K2YTargetTest, TypingAppendsKeyTextsAndBackDeletesUntilTheEntryIsEmptyThenErrs)
{
    K2YTarget keyboard;
    // The marker text shows at the end that typing and deleting work on the keyboard's own text
    // and leave the destination alone.
    char16_t name[K2YTarget::kScratchUnits] = u"untouched";
    Start(keyboard, {name});
    Add("k2y_0000");
    Add("k2y_0001");
    Set("K2Y_space");
    EXPECT_EQ(Entry(), u"Ko_") << "the space key types the low line, not a blank";
    EXPECT_EQ(Get("K2Y_name_length"), "3");
    EXPECT_EQ(Text("K2Y_title"), u"NAME Ko_") << "the title shows what is typed";
    EXPECT_EQ(TakePlayed(), (Played{K2YTarget::kSelectSound, K2YTarget::kSelectSound, K2YTarget::kSelectSound}));

    Add("k2y_9999");
    EXPECT_EQ(Entry(), u"Ko_") << "a key with no text types nothing";
    EXPECT_TRUE(TakePlayed().empty());

    // One sound for each of the three characters; the fourth press finds nothing to delete and
    // plays the error sound instead.
    for (int i = 0; i < 3; ++i) Set("K2Y_back");
    EXPECT_EQ(Entry(), u"");
    EXPECT_EQ(TakePlayed(), (Played{K2YTarget::kBackSound, K2YTarget::kBackSound, K2YTarget::kBackSound}));
    Set("K2Y_back");
    EXPECT_EQ(Entry(), u"");
    EXPECT_EQ(Get("K2Y_name_length"), "0");
    EXPECT_EQ(TakePlayed(), Played{UIObjectBase::kErrorSoundID}) << "an empty entry has nothing to delete";
    EXPECT_EQ(std::u16string(name), u"untouched");
}

TEST_F(K2YTargetTest, AnEntryStopsAtTheMaximumOfItsKindInTheLanguage)
{
    // The first entry takes the caller's kind, the next the generic one.
    const struct {
        // In language 2 both name kinds are short, 8 and 10; language 3 shortens just the pet's
        // name, and language 0 neither. The second entry allows 15 in each case.
        int32_t language;
        K2Y_INPUT_MAXIMUM kind;
        uint32_t first, second;
    } cases[] = {
        {2, K2Y_VOK_NAME, 8, 15},  {2, K2Y_PET_NAME, 10, 15}, {0, K2Y_VOK_NAME, 15, 15}, {0, K2Y_PET_NAME, 15, 15},
        {3, K2Y_VOK_NAME, 15, 15}, {3, K2Y_PET_NAME, 10, 15}, {9, K2Y_VOK_NAME, 8, 15},  {2, K2Y_GENERIC_NAME, 15, 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "language " << c.language << " kind " << c.kind);
        _quickdataman.SetCurrentLanguage(c.language);
        K2YTarget keyboard;
        char16_t first[K2YTarget::kScratchUnits] = {}, second[K2YTarget::kScratchUnits] = {};
        Start(keyboard, {first, second}, c.kind);
        EXPECT_EQ(Get("K2Y_get_max_length"), std::to_string(c.first));
        // 19 presses are more than the largest maximum of 15, so the length that results is set by
        // the limit and not by the number of presses.
        Add("k2y_0003", 19);
        EXPECT_EQ(Entry().size(), c.first);
        Set("K2Y_space");
        EXPECT_EQ(Entry().size(), c.first) << "nor does a space go past it";
        // Moves to the second order, whose limit no longer depends on the kind given to StartUp.
        Set("K2Y_enter");
        Add("k2y_0004", 19);
        EXPECT_EQ(Entry().size(), c.second);
        EXPECT_EQ(Get("K2Y_get_max_length"), std::to_string(c.second));
    }
}

TEST_F(K2YTargetTest, AKeyOfSeveralCharactersGoesInWholeOrNotAtAll)
{
    K2YTarget keyboard;
    char16_t name[K2YTarget::kScratchUnits] = {};
    Start(keyboard, {name}, K2Y_GENERIC_NAME, u"ABCDEFGHIJKLM");
    ASSERT_EQ(Entry().size(), 13u) << "two short of its 15";
    // 13 + 3 would make 16, so the whole key is refused without a sound, not cut to the two
    // characters that fit; the two-character key then ends at exactly 15.
    Add("k2y_0010");
    EXPECT_EQ(Entry(), u"ABCDEFGHIJKLM") << "three characters would pass the maximum";
    EXPECT_TRUE(TakePlayed().empty());
    Add("k2y_0011");
    EXPECT_EQ(Entry(), u"ABCDEFGHIJKLMAB") << "two fill it exactly";
    EXPECT_EQ(TakePlayed(), Played{K2YTarget::kSelectSound});
}

TEST_F(K2YTargetTest, ADefaultStartsTheEntryUnlessItLeavesNoRoomInTheBuffer)
{
    _quickdataman.SetCurrentLanguage(2);
    {
        K2YTarget keyboard;
        char16_t name[K2YTarget::kScratchUnits] = {};
        // The default is dropped whole, not cut to the 8 that this kind allows.
        Start(keyboard, {name}, K2Y_VOK_NAME, u"ABCDEFGHIJKLMNOPQRS");
        EXPECT_EQ(Entry(), u"") << "19 characters start empty";
    }
    K2YTarget keyboard;
    char16_t name[K2YTarget::kScratchUnits] = {};
    // Ten characters pass the entry's maximum of 8 but are kept: the maximum holds back new keys
    // and does not shorten a default.
    Start(keyboard, {name}, K2Y_VOK_NAME, u"ABCDEFGHIJ");
    EXPECT_EQ(Entry(), u"ABCDEFGHIJ") << "longer than the 8 of its entry, it stays";
    const std::u16string left[] = {u"ABCDEFGHI", u"ABCDEFGH", u"ABCDEFG"};
    // The entry is tried at 10, 9 and 8 characters, where both keys are refused, and each delete
    // takes one off; at 7 there is room for one more.
    for (const std::u16string& after : left) {
        Add("k2y_0003");
        Set("K2Y_space");
        EXPECT_EQ(Entry().size(), after.size() + 1) << "keys add nothing above the maximum";
        Set("K2Y_back");
        EXPECT_EQ(Entry(), after);
    }
    Add("k2y_0003");
    EXPECT_EQ(Entry(), u"ABCDEFGA") << "below it, a key adds again";
}

TEST_F(K2YTargetTest, EntriesAreWalkedWithNothingWrittenUntilTheLastIsAccepted)
{
    K2YTarget keyboard;
    char16_t first[K2YTarget::kScratchUnits] = u"first", second[K2YTarget::kScratchUnits] = u"second";
    Start(keyboard, {first, second});
    Add("k2y_0003");
    // Enter on an entry that is not the last just steps forward; the typed text is kept for a
    // later return.
    Set("K2Y_enter");
    EXPECT_EQ(keyboard.GetCurrentWorkItem(), 1);
    EXPECT_EQ(Entry(), u"");
    EXPECT_EQ(std::u16string(first), u"first") << "moving on writes nothing";
    Add("k2y_0004");
    Set("K2Y_exit");
    EXPECT_EQ(keyboard.GetCurrentWorkItem(), 0);
    EXPECT_EQ(Entry(), u"A") << "back on the first with its typed text";
    EXPECT_EQ(TakeVerdicts(), Verdicts{});
    // Leaving from the first entry gives the whole input up, so the caller hears "prev" and both
    // destinations keep their old text.
    Set("K2Y_exit");
    EXPECT_EQ(TakeVerdicts(), Verdicts{"prev"});
    EXPECT_EQ(std::u16string(first), u"first");
    EXPECT_EQ(std::u16string(second), u"second");
    // Two typed keys, one enter and two exits, with the same sound for each.
    EXPECT_EQ(TakePlayed(), (Played{K2YTarget::kSelectSound, K2YTarget::kSelectSound, K2YTarget::kSelectSound,
                                    K2YTarget::kSelectSound, K2YTarget::kSelectSound}));
    EXPECT_FALSE(keyboard.IsActive());
}

TEST_F(K2YTargetTest, AcceptingTheLastWritesEveryEntryThenSendsNextAndTheKeyboardGoesQuiet)
{
    K2YTarget keyboard;
    char16_t first[K2YTarget::kScratchUnits] = u"first", second[K2YTarget::kScratchUnits] = u"second";
    Start(keyboard, {first, second});
    Add("k2y_0003");
    Set("K2Y_enter");
    Add("k2y_0004", 2);
    // The caller reads the destinations when it hears the verdict.
    std::u16string heard;
    // Copies the destination at the moment the verdict arrives; a look after the call could not
    // tell whether the text was written before or after it.
    m_caller->onSet = [&] { heard = second; };
    Set("K2Y_enter");
    EXPECT_EQ(TakeVerdicts(), Verdicts{"next"});
    EXPECT_EQ(heard, u"BB") << "written before the verdict";
    EXPECT_EQ(std::u16string(first), u"A");
    EXPECT_EQ(std::u16string(second), u"BB");
    EXPECT_FALSE(keyboard.IsActive());

    // Clears the sounds of the accepted entries, so the silence checked next belongs to the
    // inactive keyboard.
    TakePlayed();
    Add("k2y_0003");
    Set("K2Y_enter");
    EXPECT_TRUE(TakePlayed().empty()) << "a keyboard gone quiet obeys nothing";
    EXPECT_TRUE(TakeVerdicts().empty());
    EXPECT_EQ(Get("K2Y_name_length"), "");
    EXPECT_EQ(Text("K2Y_title"), u"");
    EXPECT_EQ(Get("K2Y_exists"), "loaded") << "but still says it is there";
}

TEST_F(K2YTargetTest, WithoutACompletionVariableTheLastEntryIsWrittenAndTheKeyboardStaysActive)
{
    K2YTarget keyboard;
    char16_t name[K2YTarget::kScratchUnits] = {};
    KeyboardWorkOrder order;
    // The default text alone is enough to accept: nothing is typed, yet KO reaches the
    // destination.
    order.Initialize("enter_test_name", u"KO", name);
    keyboard.StartUp(&order, 1, K2Y_PET_NAME);
    Set("K2Y_enter");
    EXPECT_EQ(std::u16string(name), u"KO");
    EXPECT_TRUE(keyboard.IsActive());
    // Exit on the first entry would send "prev", but with no completion variable it leaves the
    // keyboard as it is.
    Set("K2Y_exit");
    EXPECT_TRUE(keyboard.IsActive());
    EXPECT_TRUE(TakeVerdicts().empty());
}

TEST_F(K2YTargetTest, ARowAnswersWhichOfItsKeysAreCharacters)
{
    K2YTarget keyboard;
    char16_t name[K2YTarget::kScratchUnits] = {};
    Start(keyboard, {name});
    // Key 1 has no row: the plain lookup's "?" must not count.
    EXPECT_EQ(Get("K2Y_kb1_row2"), "101001111111");
    EXPECT_EQ(Get("K2Y_kb0_row1"), "000000000000") << "keys of several characters are not characters";
    EXPECT_EQ(Get("K2Y_kb2_row3"), "000000000000");
    // The same row as a number, with key 0 in the lowest bit: the string above reads from key 0 on
    // the left, so keys 0, 2 and 5 to 11 give 0xFE5.
    EXPECT_EQ(K2YTarget::GetKeybits(1, 2), 0xFE5u);
}

TEST_F(K2YTargetTest, TheVariablesAnswerOnlyWhileTheKeyboardIsActive)
{
    K2YTarget keyboard;
    // The one name that answers before a start, so the movie can find the keyboard while its other
    // variables still read as empty.
    EXPECT_EQ(Get("K2Y_exists"), "loaded");
    for (const char* name : {"K2Y_name_length", "K2Y_get_max_length", "K2Y_player_num", "K2Y_mode", "K2Y_kb1_row2"})
        EXPECT_EQ(Get(name), "") << name;
    EXPECT_EQ(Text("K2Y_first_name"), u"");
    Set("K2Y_add", "k2y_0003");
    EXPECT_TRUE(TakePlayed().empty());

    char16_t name[K2YTarget::kScratchUnits] = {};
    Start(keyboard, {name});
    EXPECT_EQ(Get("K2Y_player_num"), "0");
    EXPECT_EQ(Get("K2Y_mode"), "0");
    Add("k2y_0003");
    EXPECT_EQ(Text("K2Y_first_name"), u"FIRST A");
    EXPECT_EQ(Text("K2Y_last_name"), u"LAST");
}

TEST_F(K2YTargetTest, OrdersBelowOneStartNothingAndMoreThanTenAreCut)
{
    K2YTarget keyboard;
    // Zero orders must leave no trace: no screen, no sound and no cursor reference.
    KeyboardWorkOrder none;
    keyboard.StartUp(&none, 0, K2Y_GENERIC_NAME);
    EXPECT_FALSE(keyboard.IsActive());
    EXPECT_FALSE(m_screens->IsScreenManaged(UIScreenID_K2Y));
    EXPECT_TRUE(TakePlayed().empty());
    EXPECT_EQ(CURTarget::Instance()->GetTopRefForTest(), 0) << "no cursor taken";

    // Eleven buffers, one more than the keyboard takes; the last has to stay empty although its
    // order was passed in.
    std::array<std::array<char16_t, K2YTarget::kScratchUnits>, 11> names{};
    std::vector<char16_t*> destinations;
    for (auto& n : names) destinations.push_back(n.data());
    Start(keyboard, destinations);
    EXPECT_EQ(keyboard.GetNumWorkItems(), 10);
    EXPECT_TRUE(m_screens->IsScreenManaged(UIScreenID_K2Y));
    // Ten rounds of one key and enter; the verdict comes with the tenth, which shows that the cut
    // list ends there.
    for (int i = 0; i < 10; ++i) {
        Add("k2y_0003");
        Set("K2Y_enter");
    }
    EXPECT_EQ(TakeVerdicts(), Verdicts{"next"});
    for (int i = 0; i < 10; ++i) EXPECT_EQ(std::u16string(names[size_t(i)].data()), u"A") << i;
    EXPECT_EQ(std::u16string(names[10].data()), u"") << "the eleventh order is not taken";
}

TEST_F(K2YTargetTest, TheScreenOpensOnceAndGoesWithTheKeyboard)
{
    // Made with new so that the test can choose the moment of destruction and look at the screen,
    // sound and cursor afterwards.
    auto* const keyboard = new K2YTarget;
    EXPECT_FALSE(m_screens->IsScreenManaged(UIScreenID_K2Y)) << "the keyboard waits for its orders";
    char16_t name[K2YTarget::kScratchUnits] = {};
    KeyboardWorkOrder order;
    order.Initialize("enter_test_name", nullptr, name);
    keyboard->StartUp(&order, 1, K2Y_GENERIC_NAME);
    EXPECT_TRUE(m_screens->IsScreenManaged(UIScreenID_K2Y));
    EXPECT_EQ(TakePlayed(), Played{K2YTarget::kScreenOpenSound});
    EXPECT_TRUE(CURTarget::Instance()->IsVisible());
    // Starting again must not take a second cursor reference either, or the one release at
    // destruction would leave the cursor visible.
    keyboard->StartUp(&order, 1, K2Y_GENERIC_NAME);
    EXPECT_TRUE(TakePlayed().empty()) << "a second start reuses the screen";

    delete keyboard;
    EXPECT_TRUE(m_screens->IsUIScreenMarkedForUnloading(UIScreenID_K2Y));
    EXPECT_EQ(TakePlayed(), Played{K2YTarget::kScreenCloseSound});
    EXPECT_FALSE(CURTarget::Instance()->IsVisible());
    EXPECT_EQ(CURTarget::Instance()->GetTopRefForTest(), 0);
    EXPECT_EQ(Entry(), u"");
    // A null here means that no target owns the name any more, unlike the empty string that an
    // inactive keyboard answers.
    EXPECT_EQ(m_router->GetVariable("K2Y_exists"), nullptr) << "its names go with it";
}

TEST_F(K2YTargetTest, AKeyboardNeverStartedLeavesTheCursorStackAsItWas)
{
    int32_t shown = 0;
    // Stands for another screen that holds the cursor; a keyboard that took no reference must not
    // release this one when it goes.
    CURTarget::Instance()->AddVisibilityRef(shown, "test");
    {
        K2YTarget keyboard;
    }
    EXPECT_EQ(CURTarget::Instance()->GetTopRefForTest(), shown);
    EXPECT_TRUE(CURTarget::Instance()->IsVisible());
}

using K2YTargetDeathTest = K2YTargetTest;

TEST_F(K2YTargetDeathTest, ASecondKeyboardIsRefused)
{
    K2YTarget keyboard;
    // The statement runs in a child process, so the abort ends that one and the first keyboard
    // here is destroyed as usual; the text is matched against the child's error output.
    EXPECT_DEATH({ K2YTarget second; }, "at most one keyboard");
}

}  // namespace
