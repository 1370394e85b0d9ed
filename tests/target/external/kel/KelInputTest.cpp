// Input through the player over written movies: grid names and scores,
// focus moves between buttons (climbing out of and entering clips, ties,
// the movie's overrides), the actions and handlers a move runs, key events
// of clips, button key conditions and key listeners. Inputs go in through
// KelAddToInputQueue and are handled by the next frame of KelUpdate.
#include "target/external/kel/source/Kel/KelFocusNavigation.h"
#include "tests/target/external/kel/KelRenderFixture.h"

#include <string>
#include <vector>

namespace {

using InputTraces = std::vector<std::string>;

// The text is set between the quotes as it stands, so it must hold no quote of its own. What the
// listing traces ends up in LinkHost::sTraces, which the tests compare.
std::string InputTrace(const std::string& text)
{
    return " Push s:\"" + text + "\"\n Trace\n";
}

// clip.member = function () { body }
std::string InputHandler(const std::string& clip, const std::string& member, const std::string& body)
{
    // SetMember takes three entries: the clip, the member name and the function that the unnamed
    // DefineFunction leaves on top. The body must be whole lines ending in a newline, because
    // EndFunction follows it directly.
    return " Push s:\"" + clip + "\"\n GetVariable\n Push s:\"" + member + "\"\n DefineFunction ()\n" + body +
           " EndFunction\n SetMember\n";
}

// Tests add characters to the movie, play a root frame with PlayButtons, then send inputs with
// Press and compare the traces in order. Since every button traces its own roll-over and roll-out,
// one focus move shows up as "out" of the old button followed by "over" of the new one.
class KelInputTest : public KelRenderTest {
protected:
    // A button whose roll-over and roll-out conditions trace "over <tag>"
    // and "out <tag>"; more conditions may follow.
    int32_t AddButton(const std::string& tag, std::vector<KelWriterCondition> more = {})
    {
        KelWriterCharacter button = KelWriterCharacter::Of(KelCharacterType_Button);
        // One record serves both the Up and the Over state, so the button keeps its shape
        // whichever of the two it is in.
        button.buttonRecords = {{KelCharacterButtonRecordState_Up | KelCharacterButtonRecordState_Over, AddShape(), 1}};
        // Condition bit 0x1 is the roll-over and 0x2 the roll-out. Both come before the caller's
        // own conditions.
        button.conditions = {{0x1, InputTrace("over " + tag)}, {0x2, InputTrace("out " + tag)}};
        for (KelWriterCondition& c : more) button.conditions.push_back(std::move(c));
        return Add(button);
    }
    // A clip whose one frame places the named buttons (depth by order).
    int32_t AddClipOf(const std::vector<std::string>& names)
    {
        KelWriterCharacter clip = KelWriterCharacter::Of(KelCharacterType_Sprite);
        clip.frames.resize(1);
        for (const std::string& name : names) {
            // The depth is the number of controls so far plus one, so the first button sits at
            // depth 1 and no two share a depth. The name doubles as the trace tag, which ties a
            // trace to its instance.
            clip.frames[0].push_back(Named(Place(int32_t(clip.frames[0].size()) + 1, AddButton(name)), name));
        }
        return Add(clip);
    }
    // The root frame: the named buttons, then a script (stopped after it
    // so that it runs once); the focus is then made valid.
    void PlayButtons(const std::vector<std::string>& names, const std::string& script = "", KelWriterFrame extra = {})
    {
        KelWriterFrame frame;
        for (const std::string& name : names) {
            frame.push_back(Named(Place(int32_t(frame.size()) + 1, AddButton(name)), name));
        }
        // Extra controls bring their own depths, which must stay clear of 1 up to the number of
        // names; the tests that mix the two start at 10.
        for (KelWriterControl& c : extra) frame.push_back(std::move(c));
        // The script comes after every placement, so that it can reach the buttons and clips by
        // name when it sets handlers on them.
        frame.push_back(KelWriterControl::DoAction(script + " Stop\n"));
        Play(std::move(frame));
        KelSetValidFocusButton();
        // Giving the first focus rolls that button over, and the script may trace too; clearing
        // here leaves a test with only what its own inputs cause.
        LinkHost::sTraces.clear();
    }
    // The input pressed, handled by the next frame after its queued
    // actions; the traces of that frame and of the next, which runs what
    // the input queued.
    InputTraces Press(KelInputType type, KelInputState state = KelInputState_Pressed)
    {
        LinkHost::sTraces.clear();
        KelAddToInputQueue(type, state, KelInputController_Gamepad0);
        TwoFrames();
        return LinkHost::sTraces;
    }
    // Each call passes the time of one movie frame. Tests call this directly when several inputs
    // have to wait in the queue for the same frame.
    void TwoFrames() const
    {
        KelUpdate(movie.nMillisecondsPerFrame);
        KelUpdate(movie.nMillisecondsPerFrame);
    }
    // Answers null for a null owner, a missing name or a value that is no clip, so lookups can be
    // chained. No reference is taken here: code that stores the result must call AddRef itself.
    static KelCIH* Member(KelCIH* owner, const char* name)
    {
        const OvStringC key(name);
        KelValue* const value = owner != nullptr ? owner->getNativeHash()->Lookup(&key) : nullptr;
        return value != nullptr && value->isCIH(true) ? static_cast<KelCIH*>(value) : nullptr;
    }
    KelCIH* Root(const char* name) const { return Member(levels[0], name); }
    static std::string FocusName()
    {
        // Without a focus the answer is "none", so a comparison fails with a readable name instead
        // of reading through a null pointer.
        return gpPool->pFocusButton != nullptr ? gpPool->pFocusButton->mMyName.c_str() : "none";
    }
    static KelCharacterButtonRecordState StateOf(const KelCIH* button)
    {
        // The cast is unchecked: the clip must be non-null and an instance of a button.
        return static_cast<const KelCharacterButtonInst*>(button->getCharacterInst())->nState;
    }
};

// Names are the runtime's strings: the runtime runs.
class KelInputGridTest : public KelRuntimeTest {};

TEST_F(KelInputGridTest, GridNamesGiveColumnAndRow)
{
    // A grid name is an optional prefix, column digits, one underscore and row digits up to the
    // very end. So "12_345" needs no prefix, while "x_0" lacks a column, "3_7a" has a tail and
    // "3__7" has one underscore too many.
    const struct {
        const char* name;
        bool grid;
        int column, row;
    } cases[] = {
        {"b3_7", true, 3, 7}, {"x0_0", true, 0, 0}, {"x_0", false, 0, 0},  {"12_345", true, 12, 345}, {"", false, 0, 0},
        {"7", false, 0, 0},   {"_7", false, 0, 0},  {"3_7a", false, 0, 0}, {"3__7", false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // No grid name can give -1, so a value still at -1 after the call shows that the output
        // was left alone.
        int column = -1;
        int row = -1;
        EXPECT_EQ(_getCharacterGridPosition(OvStringC(c.name), &column, &row), c.grid);
        EXPECT_EQ(column, c.grid ? c.column : -1) << "nothing written for a name off the grid";
        EXPECT_EQ(row, c.grid ? c.row : -1);
    }
    // Callers that only ask whether a name is on the grid may pass null for both outputs.
    EXPECT_TRUE(_getCharacterGridPosition(OvStringC("b3_7"), nullptr, nullptr));
}

TEST_F(KelInputGridTest, ScoresCountAlongTheDirectionAndTenTimesAcrossIt)
{
    // The score is the distance along the direction plus ten times the distance across it, and
    // rows grow downwards. Right to (1, 3) gives 1 + 10 * 3 = 31, Down to the same place 3 + 10 *
    // 1 = 13. A target that is not ahead gives -1, as (0, 5) does for Right, and so does an input
    // that is no direction.
    const struct {
        KelInputType type;
        int c2, r2;
        float score;
    } cases[] = {
        {KelInputType_Right, 1, 0, 1.0f},  {KelInputType_Down, 0, 1, 1.0f}, {KelInputType_Right, 1, 3, 31.0f},
        {KelInputType_Down, 1, 3, 13.0f},  {KelInputType_Up, 1, -2, 12.0f}, {KelInputType_Left, -3, 1, 13.0f},
        {KelInputType_Left, 1, 0, -1.0f},  {KelInputType_Up, 0, 1, -1.0f},  {KelInputType_Right, 0, 5, -1.0f},
        {KelInputType_Enter, 1, 0, -1.0f},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(_getButtonScore(c.type, 0, 0, c.c2, c.r2), c.score) << c.type << " to " << c.c2 << "," << c.r2;
    }
    // Two condition bits passed together come back as two event bits in one word.
    EXPECT_EQ(_ActionConditionFlagToActionEventFlags(0x1 | 0x8), 0x2000 | 0x800);
}

TEST_F(KelInputTest, TheFirstGridNamedButtonTakesTheFocusInStateOver)
{
    // "plain" is placed first but has no grid position, so it is passed over.
    PlayButtons({"plain", "b0_0", "b1_0"});
    EXPECT_EQ(FocusName(), "b0_0");
    EXPECT_EQ(StateOf(Root("b0_0")), KelCharacterButtonRecordState_Over);
    EXPECT_EQ(StateOf(Root("plain")), KelCharacterButtonRecordState_Up);
    LinkHost::sTraces.clear();
    KelSetValidFocusButton();
    EXPECT_TRUE(LinkHost::sTraces.empty()) << "a grid-named focus stays";
}

TEST_F(KelInputTest, DirectionsMoveToTheNearestButtonRollingOutAndOver)
{
    const std::string handlers = InputHandler("b0_0", "onRollOut", InputTrace("onRollOut b0_0")) +
                                 InputHandler("b1_0", "onRollOver", InputTrace("onRollOver b1_0"));
    PlayButtons({"b0_0", "b1_0", "b0_1"}, handlers);
    ASSERT_EQ(FocusName(), "b0_0");

    EXPECT_EQ(Press(KelInputType_Left), InputTraces{}) << "nothing there, nor in the parent";
    EXPECT_EQ(Press(KelInputType_Up), InputTraces{});
    EXPECT_EQ(FocusName(), "b0_0");

    // From (0, 0), b1_0 scores 1 while b0_1 is no further right and scores -1. For each button the
    // handler set by the script runs before the button's own condition.
    EXPECT_EQ(Press(KelInputType_Right), (InputTraces{"onRollOut b0_0", "out b0_0", "onRollOver b1_0", "over b1_0"}));
    EXPECT_EQ(FocusName(), "b1_0");
    EXPECT_EQ(StateOf(Root("b0_0")), KelCharacterButtonRecordState_Up);
    EXPECT_EQ(StateOf(Root("b1_0")), KelCharacterButtonRecordState_Over);
    EXPECT_EQ(Press(KelInputType_Right, KelInputState_Released), InputTraces{}) << "a release moves nothing";

    // Back to b0_0 first, so that the move down starts from the button that has a roll-out
    // handler. b0_1 has no handler and traces its condition alone.
    Press(KelInputType_Left);
    EXPECT_EQ(Press(KelInputType_Down), (InputTraces{"onRollOut b0_0", "out b0_0", "over b0_1"}));
    EXPECT_EQ(FocusName(), "b0_1");
}

TEST_F(KelInputTest, AMoveStartsTheRollOutSoundOfTheOldButtonAndTheRollOverSoundOfTheNew)
{
    // The hooks are plain function pointers, so their lambdas cannot capture; the list is static
    // for that reason and has to be emptied before use.
    static std::vector<intptr_t> started;
    started.clear();
    // The sound's id is handed back as its handle, so the start hook records which sound character
    // was started.
    gKelFuncs.pfnLoadSound = [](void*, int id, char*) { return reinterpret_cast<void*>(intptr_t(id)); };
    gKelFuncs.pfnStartSound = [](void* sound, char*) { started.push_back(reinterpret_cast<intptr_t>(sound)); };
    const int32_t outSound = Add(KelWriterCharacter::Of(KelCharacterType_Sound));
    const int32_t overSound = Add(KelWriterCharacter::Of(KelCharacterType_Sound));
    const int32_t button = AddButton("s");
    // The first entry plays on roll-out and the second on roll-over; the last two are left at 0.
    movie.characters[size_t(button)].buttonSounds = std::array<int32_t, 4>{outSound, overSound, 0, 0};
    // Both instances share one button character and therefore the same two sounds, which is why
    // the move is told by the order out, over.
    PlayButtons({}, "", {Named(Place(1, button), "s0_0"), Named(Place(2, button), "s1_0")});
    EXPECT_EQ(started, std::vector<intptr_t>{overSound}) << "the first focus rolls over";
    Press(KelInputType_Right);
    EXPECT_EQ(started, (std::vector<intptr_t>{overSound, outSound, overSound}));
}

TEST_F(KelInputTest, ASearchClimbsOutOfAClipAndEntersTheClipItChooses)
{
    // Root: clip c0_0 holding b0_0, clip c1_0 holding a plain button and
    // b4_4, and button r0_1 below them.
    KelWriterFrame extra = {Named(Place(10, AddClipOf({"b0_0"})), "c0_0"),
                            Named(Place(11, AddClipOf({"plain", "b4_4"})), "c1_0")};
    PlayButtons({"r0_1"}, "", std::move(extra));
    KelCIH* const left = Root("c0_0");
    KelCIH* const right = Root("c1_0");
    // Focus on the button inside the first clip.
    KelSetValidFocusButton();
    // The focus pointer owns a reference, so the old button gives its up and the new one gains
    // one. Setting the pointer by hand runs no roll-over.
    gpPool->pFocusButton->Release();
    gpPool->pFocusButton = Member(left, "b0_0");
    gpPool->pFocusButton->AddRef();

    // Nothing lies to the right inside c0_0, so the search goes on among the root's members. There
    // c1_0 scores 1 and r0_1, in the same column, -1. Inside c1_0 "plain" is passed over for want
    // of a grid name.
    EXPECT_EQ(Press(KelInputType_Right), (InputTraces{"out b0_0", "over b4_4"}))
        << "from the clip's own place (0, 0) to c1_0, entered at its first grid member";
    EXPECT_EQ(gpPool->pFocusButton, Member(right, "b4_4"));
    // The search climbs out again and measures from c1_0: r0_1 is one row down and one column
    // aside, 1 + 10 * 1 = 11.
    EXPECT_EQ(Press(KelInputType_Down), (InputTraces{"out b4_4", "over r0_1"})) << "from (1, 0): r0_1 scores 11";
    EXPECT_EQ(Press(KelInputType_Down), InputTraces{}) << "nothing below: the focus stays";
    EXPECT_EQ(FocusName(), "r0_1");
}

TEST_F(KelInputTest, OfEqualScoresTheFirstInTheMemberDictionaryWins)
{
    // From (0, 1) going right, (1, 0) and (1, 2) both score 11.
    for (const bool swapped : {false, true}) {
        SCOPED_TRACE(swapped ? "placed the other way" : "placed in order");
        const std::vector<std::string> tied =
            swapped ? std::vector<std::string>{"t1_2", "t1_0"} : std::vector<std::string>{"t1_0", "t1_2"};
        PlayButtons({"f0_1", tied[0], tied[1]});
        std::string first;
        // The expected winner is read by walking the same dictionary, so the test does not depend
        // on how the names happen to be ordered in it.
        KelNativeHash* const members = levels[0]->getNativeHash();
        for (KelHashItem* item = members->GetFirstItem(); item != nullptr && first.empty();
             item = members->GetNextItem(item)) {
            if (item->Key == OvStringC("t1_0") || item->Key == OvStringC("t1_2")) first = item->Key.c_str();
        }
        Press(KelInputType_Right);
        EXPECT_EQ(FocusName(), first);
    }
}

TEST_F(KelInputTest, TheParentsOverrideMembersDecideTheMove)
{
    // The members are set on the root, the parent of the buttons: _right holds a name, _down a
    // function that returns nothing and _up a function that returns the button itself.
    const std::string script =
        " Push s:\"_right\" s:\"far9_9\"\n SetVariable\n"
        " Push s:\"_down\"\n DefineFunction ()\n" +
        InputTrace("down asked") +
        " EndFunction\n SetVariable\n"
        " Push s:\"_up\"\n DefineFunction ()\n Push s:\"b1_0\"\n GetVariable\n Return\n"
        " EndFunction\n SetVariable\n";
    PlayButtons({"b0_0", "b1_0", "b0_1", "far9_9"}, script);

    // By the grid b1_0 would win with a score of 1 against 9 + 10 * 9 = 99 for far9_9, so only the
    // override can explain this move.
    EXPECT_EQ(Press(KelInputType_Right), (InputTraces{"out b0_0", "over far9_9"}))
        << "named by the member, not the grid";
    EXPECT_EQ(FocusName(), "far9_9");
    EXPECT_EQ(Press(KelInputType_Down), InputTraces{"down asked"}) << "a function returning nothing made the move";
    EXPECT_EQ(FocusName(), "far9_9");
    EXPECT_EQ(Press(KelInputType_Up), (InputTraces{"out far9_9", "over b1_0"})) << "a function returning a button";
    EXPECT_EQ(FocusName(), "b1_0");
}

TEST_F(KelInputTest, KeyEventsOfClipsComeBeforeButtonKeyConditions)
{
    constexpr int32_t kEnter = KelInputType_Enter;
    constexpr int32_t kTab = KelInputType_Tab;
    KelWriterCharacter clip = KelWriterCharacter::Of(KelCharacterType_Sprite);
    clip.frames.resize(1);
    KelWriterControl keys = Named(Place(20, Add(clip)), "keys");
    // The flag has to go with the event list, as it marks the placement as carrying actions.
    keys.eFlags |= KelPlaceObjectFlag_Actions;
    // Events 0x40 and 0x80 answer any key going down or up, while 0x20000 answers just the key
    // named beside it.
    keys.eventActions = std::vector<KelWriterEventAction>{
        {0x40, 0, InputTrace("key down")},
        {0x80, 0, InputTrace("key up")},
        {0x20000, kEnter, InputTrace("enter pressed")},
    };
    const KelWriterFrame buttons = {
        Named(Place(21, AddButton("k1", {{kEnter << 9, InputTrace("k1 enter")}, {kTab << 9, InputTrace("k1 tab")}})),
              "k1"),
        Named(Place(22, AddButton("k2", {{kTab << 9, InputTrace("k2 tab")}})), "k2"),
    };
    KelWriterFrame extra = {keys};
    extra.insert(extra.end(), buttons.begin(), buttons.end());
    PlayButtons({}, "", std::move(extra));

    EXPECT_EQ(Press(KelInputType_Enter), (InputTraces{"enter pressed", "key down"}))
        << "the clip's key-press (queued at the front) takes Enter from every button";
    EXPECT_EQ(Press(KelInputType_Enter, KelInputState_Released), InputTraces{"key up"});
    // The clip has no key-press event for Tab, so the input goes on to the buttons, and k2's
    // condition stays silent once k1's has run.
    EXPECT_EQ(Press(KelInputType_Tab), (InputTraces{"key down", "k1 tab"})) << "one button condition per input";

    LinkHost::sTraces.clear();
    // All three inputs are queued before any frame runs, so they are handled together: the second
    // press finds the key already down, and the release still counts.
    KelAddToInputQueue(KelInputType_Down, KelInputState_Pressed, KelInputController_Gamepad0);
    KelAddToInputQueue(KelInputType_Down, KelInputState_Pressed, KelInputController_Gamepad0);
    KelAddToInputQueue(KelInputType_Down, KelInputState_Released, KelInputController_Gamepad0);
    TwoFrames();
    EXPECT_EQ(LinkHost::sTraces, (InputTraces{"key down", "key up"})) << "a repeat is handled once";
}

// A screen put away under another is hidden: its buttons and key events
// must leave the presses to the one shown.
TEST_F(KelInputTest, AHiddenClipTakesNeitherTheFocusNorTheKeys)
{
    constexpr int32_t kEnter = KelInputType_Enter;
    KelWriterCharacter keyClip = KelWriterCharacter::Of(KelCharacterType_Sprite);
    keyClip.frames.resize(1);
    KelWriterControl keys = Named(Place(20, Add(keyClip)), "keys");
    keys.eFlags |= KelPlaceObjectFlag_Actions;
    keys.eventActions = std::vector<KelWriterEventAction>{{0x20000, kEnter, InputTrace("hidden enter")}};
    // The hidden screen: its keys and two buttons inside one clip.
    KelWriterCharacter screen = KelWriterCharacter::Of(KelCharacterType_Sprite);
    screen.frames.resize(1);
    // The key clip sits inside the screen, so hiding the screen has to silence it through its
    // parent.
    screen.frames[0] = {Named(Place(1, AddButton("h0_0")), "h0_0"), Named(Place(2, AddButton("h1_0")), "h1_0"), keys};
    KelWriterFrame extra = {Named(Place(10, Add(screen)), "under"),
                            Named(Place(11, AddButton("s0_0", {{kEnter << 9, InputTrace("shown enter")}})), "s0_0")};
    PlayButtons({}, "", std::move(extra));
    KelCIH* const under = Root("under");
    ASSERT_NE(under, nullptr);
    // The focus is put inside the screen by hand, so that hiding the screen leaves it on a button
    // that can no longer be seen.
    gpPool->pFocusButton->Release();
    gpPool->pFocusButton = Member(under, "h0_0");
    gpPool->pFocusButton->AddRef();
    EXPECT_EQ(Press(KelInputType_Enter), InputTraces{"hidden enter"}) << "shown, its key event takes Enter";

    // Visibility 0 is set on the screen alone; its buttons and key clip are not touched
    // themselves.
    under->setProceduralProperty(KelProp_Visible, 0.0f, true);
    EXPECT_EQ(Press(KelInputType_Enter), InputTraces{"shown enter"}) << "hidden, the shown button's key condition";
    // By the grid h1_0 would be the choice, one column to the right with a score of 1, but it is
    // hidden along with its parent.
    EXPECT_EQ(Press(KelInputType_Right), (InputTraces{"out h0_0", "over s0_0"}))
        << "not to h1_0: the hidden focus rolls out and the shown button takes it";
    EXPECT_EQ(FocusName(), "s0_0");
    EXPECT_EQ(StateOf(Member(under, "h0_0")), KelCharacterButtonRecordState_Up);
}

TEST_F(KelInputTest, AListenerIsCalledWithTheInputAsItsInputWord)
{
    // CallMethod finds the method name on top, then the object, then the argument count, here 0.
    // The handler traces whatever code Key reports while it runs.
    const std::string getCode = " Push i:0 s:\"Key\"\n GetVariable\n Push s:\"getCode\"\n CallMethod\n Trace\n";
    // Makes o a plain object with both handlers and passes it to Key.addListener as the one
    // argument; the final Pop drops the call's result.
    const std::string script = " Push s:\"o\" i:0 s:\"Object\"\n NewObject\n SetVariable\n" +
                               InputHandler("o", "onKeyDown", getCode) +
                               InputHandler("o", "onKeyUp", InputTrace("up")) +
                               " Push s:\"o\"\n GetVariable\n Push i:1 s:\"Key\"\n GetVariable\n"
                               " Push s:\"addListener\"\n CallMethod\n Pop\n";
    // No buttons are placed, so the listener is reached without any focus.
    PlayButtons({}, script);
    // 13 and 37 are the usual key codes of Enter and the left arrow.
    EXPECT_EQ(Press(KelInputType_Enter), InputTraces{"13"});
    EXPECT_EQ(Press(KelInputType_Left), InputTraces{"37"});
    // A release reaches onKeyUp alone; a call of onKeyDown would add a second trace.
    EXPECT_EQ(Press(KelInputType_Left, KelInputState_Released), InputTraces{"up"});
}

}  // namespace
