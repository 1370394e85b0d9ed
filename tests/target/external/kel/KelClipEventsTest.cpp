// Clips and buttons frame by frame over written movies: the timeline
// advance of a clip's tick, its load and enter-frame events, key-press
// clip actions, class association (once per new instance or character,
// not per timeline move) and the records a button shows in each state.
#include "target/external/kel/source/Kel/KelObject/KelNativeFunction.h"
#include "target/external/kel/source/Kel/KelObject/KelObjRegistration.h"
#include "target/external/kel/source/Kel/KelObject/KelPrototype.h"
#include "tests/target/external/kel/KelPlayFixture.h"

#include <algorithm>

namespace {

// Fixture for the clip and button tests. The native probe is a plain function without access to
// the fixture object, so what it sees goes into a static vector that the tests read after ticking
// the player.
class KelClipEventsTest : public KelPlayTest {
protected:
    // What the class constructor saw, once per call.
    struct ConstructorCall {
        // Compared by identity only.
        KelValue* thisValue;
        // Sampled during the call, because the clip's flag is down again by the time a test can
        // look.
        bool inConstructor;
        // Null when the with stack was empty during the call.
        KelValue* withTop;
    };
    static inline std::vector<ConstructorCall> sConstructorCalls;

    // Called by the constructor with its this value.
    static KelValue* ProbeConstructor(KelValue*, int nArgs)
    {
        // The script passes its this value as an ordinary argument, so the probe reads argument 0
        // and ignores its own first parameter.
        KelValue* const thisValue = gKelActionInterpreter.argumentAt(0, nArgs);
        const bool clip = thisValue != nullptr && thisValue->isCIH(false);
        KelActionInterpreter& interp = gKelActionInterpreter;
        // The check made above guards the cast: a this value that is missing or not a clip is
        // recorded with inConstructor false.
        sConstructorCalls.push_back({thisValue, clip && static_cast<KelCIH*>(thisValue)->IsInCtor(),
                                     interp.withStack.size() > 0 ? interp.withStack.top() : nullptr});
        return gpUndefinedValue;
    }

    void SetUp() override
    {
        KelPlayTest::SetUp();
        // The vector is static and outlives a test, so calls left from the previous one would
        // spoil the counts.
        sConstructorCalls.clear();
    }

    // Registers class "Cls": a script constructor that hands this to the probe,
    // and an onEnterFrame on its prototype that traces "class enter".
    KelValue* RegisterClass()
    {
        Put(clip, "probe", new KelNativeFunction(ProbeConstructor));
        // The pushed "end" is what Run returns, so the comparison shows that the script got
        // through to its last line. The handler is set on the prototype rather than on an
        // instance, so clips reach it through __proto__.
        EXPECT_EQ(Run(" Push s:\"Cls\"\n DefineFunction ()\n  PushThisVariable\n  Push i:1 s:\"probe\"\n  "
                      "CallFunction\n  Pop\n"
                      " EndFunction\n SetVariable\n"
                      " Push s:\"Cls\"\n GetVariable\n Push s:\"prototype\"\n GetMember\n Push s:\"onEnterFrame\"\n"
                      " DefineFunction ()\n  Push s:\"class enter\"\n  Trace\n EndFunction\n SetMember\n"
                      " Push s:\"end\""),
                  "s:end");
        const OvStringC key("Cls");
        // The script's SetVariable stored the constructor on the clip, so it is read back from the
        // clip's own hash.
        KelValue* const constructor = clip->getNativeHash()->Lookup(&key);
        if (gpObjRegistrationHash == nullptr) gpObjRegistrationHash = new KelNativeHash(8);
        // The key has to match the name under which a test's movie exports the character, as in
        // {"Cls", kSprite}.
        gpObjRegistrationHash->Set(&key, constructor);
        return constructor;
    }

    KelCIH* OnRoot(int32_t depth) const { return AtDepth(rootPart->displayList, depth); }
    int Count(const char* trace) const { return int(std::count(sTraces.begin(), sTraces.end(), trace)); }
};

TEST_F(KelClipEventsTest, AClipPlaysItsFramesAndRebuildsFrameZeroAfterTheLast)
{
    struct Case {
        const char* name;
        int frames;
        std::vector<int32_t> shown;
        std::vector<std::string> traces;
    };
    const Case cases[] = {
        {"one frame: frame 0's controls and actions run once", 1, {0, 0, 0, 0}, {"c0"}},
        {"three frames: back to 0, whose actions are queued again", 3, {0, 1, 2, 0}, {"c0", "c1", "c2", "c0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<KelWriterFrame> frames;
        // Frame f traces "c" and its number, so the traces give both which frames' actions ran and
        // their order.
        for (int f = 0; f < c.frames; ++f) frames.push_back({TraceAction("c" + std::to_string(f))});
        Play({{Place(1, kClip)}}, frames);
        std::vector<int32_t> shown;
        for (size_t i = 0; i < c.shown.size(); ++i) {
            // With three frames the four ticks show 0, 1, 2, 0 and the wrap traces c0 a second
            // time. With one frame there is nothing to wrap to, so c0 appears once in four ticks.
            Frames(1);
            ASSERT_NE(OnRoot(1), nullptr);
            shown.push_back(OnRoot(1)->getSpritePart()->nFrame);
        }
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(sTraces, c.traces);
    }
}

TEST_F(KelClipEventsTest, LoadFiresOnTheFirstTickAndEnterFrameFromTheSecondButAnAnimationEntersAtOnce)
{
    // The first tick that shows the clip gives it only "load"; its "enter" block waits for the
    // second tick.
    Play({{PlaceWithActions(1, kClip, {{0x1, 0, "Push s:\"load\"\n Trace"}, {0x2, 0, "Push s:\"enter\"\n Trace"}})}},
         {{}, {}});
    // The level's own handler, marked as a script assignment would mark it.
    Put(root, "onEnterFrame", Held(new KelNativeFunction([](KelValue*, int) -> KelValue* {
            sTraces.push_back("level enter");
            return gpUndefinedValue;
        })));
    root->SetEventHandler(0x2);
    Frames(1);
    EXPECT_EQ(sTraces, (std::vector<std::string>{"level enter", "load"}));
    sTraces.clear();
    Frames(1);
    // Both go to the front of the queue: the clip's, queued later, runs first.
    EXPECT_EQ(sTraces, (std::vector<std::string>{"enter", "level enter"}));
}

TEST_F(KelClipEventsTest, AKeyPressBlockRunsOnlyForInputsCarryingItsKeyCode)
{
    // The block listens for event 0x20000 with key code 13.
    Stage({{PlaceWithActions(1, kSprite, {{0x20000, 13, "Push s:\"key\"\n Pop"}})}});
    clip->jumpToFrame(0);
    KelCIH* const keyed = AtDepth(clipPart->displayList, 1);
    ASSERT_NE(keyed, nullptr);
    const struct {
        uint32_t input;
        int queued;
    } cases[] = {{13u << 17, 1}, {(13u << 17) | 0x1FFFFu, 1}, {14u << 17, 0}, {13u, 0}};
    // The key code sits above the low 17 bits of the input. Filling those bits, as in the second
    // case, changes nothing, while a bare 13 lies wholly within them and so carries key code 0.
    KelActionQueueC& ring = *gpPool->GetActionPool();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        ring.ClearActions();
        EXPECT_EQ(keyed->queueClipEvents(0x20000, c.input, 0), c.queued);
        ASSERT_EQ(ring.GetDequeSize(), c.queued);
        if (c.queued != 0) {
            // The queued action keeps the whole input, low bits included, not just the key code.
            EXPECT_EQ(ring.GetDequeLocation(0)->input, c.input);
        }
    }
    ring.ClearActions();
}

TEST_F(KelClipEventsTest, ARegisteredClassConstructsTheClipAndItsOnEnterFrameRunsEveryLaterTick)
{
    KelValue* const constructor = RegisterClass();
    // An unrelated export comes first, so the class has to be found through the placed character's
    // own export and not through the first entry.
    Play({{Place(1, kSprite)}}, {}, {{"Other", kShape}, {"Cls", kSprite}});
    Frames(1);
    KelCIH* const made = OnRoot(1);
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(sConstructorCalls.size(), 1u);
    EXPECT_EQ(sConstructorCalls[0].thisValue, made);
    EXPECT_TRUE(sConstructorCalls[0].inConstructor);
    EXPECT_EQ(sConstructorCalls[0].withTop, made);
    EXPECT_FALSE(made->IsInCtor());
    EXPECT_TRUE(made->getHasClass());
    // This link is how the clip finds the onEnterFrame that RegisterClass put on the prototype.
    EXPECT_EQ(made->getNativeHash()->Get__Proto__(), constructor->GetNativeHashVirtual()->GetPrototype());
    for (int frame = 2; frame <= 4; ++frame) {
        // Only the growth per tick is checked, so the test does not fix whether the handler
        // already ran on the first tick.
        const int before = Count("class enter");
        Frames(1);
        EXPECT_EQ(Count("class enter"), before + 1) << "frame " << frame;
    }
}

TEST_F(KelClipEventsTest, AClassClipMovedByItsParentsTimelineIsConstructedOnceAndPlaysOneFramePerFrame)
{
    RegisterClass();
    std::vector<KelWriterFrame> mainFrames{{Place(1, kClip)}};
    // Character -1 makes the record a move of what is already at depth 1. Main frame f moves the
    // clip to x = f, so tick 2 gives 1 and tick 10 gives 9.
    for (int f = 1; f < 10; ++f) mainFrames.push_back({Place(1, -1, float(f))});
    // Twenty clip frames are more than the ten ticks use, so the frame number cannot wrap and must
    // grow by one.
    Play(mainFrames, std::vector<KelWriterFrame>(20), {{"Cls", kClip}});
    Frames(1);
    KelCIH* const made = OnRoot(1);
    ASSERT_NE(made, nullptr);
    int32_t shown = made->getSpritePart()->nFrame;
    for (int frame = 2; frame <= 10; ++frame) {
        Frames(1);
        EXPECT_EQ(made->matrix.tx, float(frame - 1)) << "the move was made";
        EXPECT_EQ(made->getSpritePart()->nFrame, shown + 1) << "frame " << frame;
        shown = made->getSpritePart()->nFrame;
    }
    EXPECT_EQ(sConstructorCalls.size(), 1u);
}

TEST_F(KelClipEventsTest, AClipWithoutAClassGetsAFreshPrototypeObjectOnlyWhenPlaced)
{
    std::vector<KelWriterFrame> mainFrames{{Place(1, kClip)}, {Place(1, -1, 4.0f)}};
    Play(mainFrames, {{}, {}});
    Frames(1);
    KelCIH* const made = OnRoot(1);
    ASSERT_NE(made, nullptr);
    // Kept as a pointer, so the check after the move detects a replaced object, even one with
    // equal contents.
    const KelValue* const prototype = made->getNativeHash()->GetPrototype();
    EXPECT_NE(prototype, nullptr);
    EXPECT_EQ(made->getNativeHash()->Get__Proto__(), gpGlobalMovieclipPrototype);
    Frames(1);
    EXPECT_EQ(made->getNativeHash()->GetPrototype(), prototype) << "a move keeps it";
}

TEST_F(KelClipEventsTest, AButtonShowsTheRecordsOfItsStateAtTheirRecordIndex)
{
    // The records share the last value 7, yet they appear at depths 0, 1 and 2, their places in
    // this list. The third carries two state bits, so it shows in the over state along with the
    // second.
    buttonRecords = {{KelCharacterButtonRecordState_Up, kShape, 7},
                     {KelCharacterButtonRecordState_Over, kMorph, 7},
                     {KelCharacterButtonRecordState_Down | KelCharacterButtonRecordState_Over, kStaticText, 7}};
    Stage({});
    KelCIH* const button = clipPart->displayList.placeObject(nullptr, 3, CharacterOf(kButton), nullptr, clip, 0, -1,
                                                             nullptr, nullptr, nullptr, 0.0f, nullptr);
    ASSERT_NE(button, nullptr);
    // A reference to the live list, so the same name gives the new contents after gotoState.
    const KelDisplayList& shown = *button->getDisplayList();
    const auto characters = [&shown] {
        std::vector<KelCharacter> placed;
        for (const KelCIH* p = shown.GetFirst(); p != nullptr; p = p->pNext) placed.push_back(p->pData->pCharacter);
        return placed;
    };
    EXPECT_EQ(Depths(shown), std::vector<int32_t>{0});
    EXPECT_EQ(characters(), std::vector<KelCharacter>{CharacterOf(kShape)});
    button->gotoState(KelCharacterButtonRecordState_Over);
    EXPECT_EQ(Depths(shown), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(characters(), (std::vector<KelCharacter>{CharacterOf(kMorph), CharacterOf(kStaticText)}));
    EXPECT_EQ(static_cast<KelCharacterButtonInst*>(button->pData)->nState, KelCharacterButtonRecordState_Over);
}

}  // namespace
