// The player's clock over written movies: whole frames out of elapsed
// milliseconds, interval timers, the run of the action queue (frame
// stamps, entries added while it runs, a ring wrapped by a front entry)
// and the start of new instances.
#include "target/external/kel/source/Kel/KelObject/KelNativeFunction.h"
#include "tests/target/external/kel/KelPlayFixture.h"

#include <algorithm>

namespace {

// Plays small written movies through _tick and checks the traces and native calls they leave, and
// the state of the clock, timers, action queue and new-instance list. Scripts report through
// sTraces, filled by the debug-print hook, and native functions through sCalls; both are static
// because plain function pointers cannot carry a test object, so set-up empties them. A test
// stages its movie with Play or Stage first, then adds its timers or queue entries, and then
// advances the player.
class KelPlayerLoopTest : public KelPlayTest {
protected:
    // The names the recording natives were called for, in order.
    static inline std::vector<std::string> sCalls;

    // Reads the n arguments from stackAt(0) onward and joins them with commas, so the text shows
    // the order the callee sees. It pops nothing itself.
    static KelValue* RecordTimerArguments(KelValue*, int n)
    {
        std::string text;
        for (int i = 0; i < n; ++i) {
            OvStringC argument;
            gKelActionInterpreter.stackAt(i)->toString(argument);
            text += (i > 0 ? "," : "") + std::string(argument.c_str());
        }
        sCalls.push_back(text);
        return gpUndefinedValue;
    }

    void SetUp() override
    {
        KelPlayTest::SetUp();
        sCalls.clear();
    }
};

TEST_F(KelPlayerLoopTest, ElapsedTimeBecomesWholeFramesOfTheFirstLevelsPeriod)
{
    struct Case {
        const char* name;
        uint32_t period;
        bool recording;
        std::vector<uint32_t> updates;
        // After each update.
        std::vector<int32_t> frames;
        std::vector<uint32_t> left;
    };
    // With period 33, updates of 20, 20 and 30 ms give 20 (no frame), 40 (one frame, 7 left) and
    // 37 (one frame, 4 left). 100 ms holds three frames and leaves 1; while recording only one is
    // taken, so 67 stay for later.
    const Case cases[] = {
        {"period 33", 33, false, {20, 20, 30}, {0, 1, 2}, {20, 7, 4}},
        {"several frames in one update", 33, false, {100}, {3}, {1}},
        {"recording plays one frame per update", 33, true, {100}, {1}, {67}},
        {"a period of 0 plays one frame per update", 0, false, {20, 0, 5}, {1, 2, 3}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Play({{TraceAction("frame")}, {TraceAction("frame")}}, {}, {}, c.period);
        gbSavedInputsEnabled = c.recording ? 1 : 0;
        // Play resets the leftover time and the traces between cases but not the clock, which the
        // last check reads from 0.
        gnCurTick = 0;
        for (size_t i = 0; i < c.updates.size(); ++i) {
            const bool played = _tick(c.updates[i]);
            EXPECT_EQ(int32_t(sTraces.size()), c.frames[i]) << "update " << i;
            // The frames column is cumulative, so an update played something exactly when its
            // count exceeds the one before.
            EXPECT_EQ(played, c.frames[i] > (i > 0 ? c.frames[i - 1] : 0)) << "update " << i;
            EXPECT_EQ(rootPart->nLeftoverTime, c.left[i]) << "update " << i;
        }
        // The clock moves by the period per played frame, not by the time passed in: 70 ms in the
        // first case leaves it at 66.
        EXPECT_EQ(gnCurTick, uint32_t(c.frames.back()) * c.period);
    }
}

TEST_F(KelPlayerLoopTest, ATimerFiresOncePerFrameAtMostAndAsItsTimeRunsOut)
{
    Play({{}});
    // Every 100 ms a trace; every 10 ms another, which at 33 ms a frame can
    // only fire once a frame.
    ASSERT_EQ(Run(" Push i:100\n DefineFunction ()\n  Push s:\"slow\"\n  Trace\n EndFunction\n"
                  " Push i:2 s:\"setInterval\"\n CallFunction\n Pop\n"
                  " Push i:10\n DefineFunction ()\n  Push s:\"fast\"\n  Trace\n EndFunction\n"
                  " Push i:2 s:\"setInterval\"\n CallFunction\n Pop\n Push s:\"end\""),
              "s:end");
    ASSERT_EQ(gpPool->nIntervalTimers, 2);
    // The slow timer counts down 67, 34, 1, -32 and fires on frame 4; adding its interval to the
    // overshoot gives 68, not 100. From there 35, 2, -31 makes it fire again on frame 7.
    std::vector<int> slowFiredOn;
    for (int frame = 1; frame <= 7; ++frame) {
        sTraces.clear();
        Frames(1);
        EXPECT_EQ(std::count(sTraces.begin(), sTraces.end(), "fast"), 1) << "frame " << frame;
        if (std::count(sTraces.begin(), sTraces.end(), "slow") == 1) slowFiredOn.push_back(frame);
        if (frame == 4) {
            EXPECT_EQ(gpPool->Timer(0).fCurTime, 68.0f);
        }
    }
    EXPECT_EQ(slowFiredOn, (std::vector<int>{4, 7}));
}

TEST_F(KelPlayerLoopTest, ATimerWhoseClipIsGoneIsRemovedAtItsNextFiring)
{
    Play({{}});
    ASSERT_EQ(Run(" Push i:10\n DefineFunction ()\n  Push s:\"fired\"\n  Trace\n EndFunction\n"
                  " Push i:2 s:\"setInterval\"\n CallFunction"),
              "i:0");
    // As a removed clip leaves the functions it defined.
    auto* const function = static_cast<KelScriptFunctionBase*>(gpPool->Timer(0).pCBFunction);
    // The function no longer names a clip. The 10 ms timer is due on the first 33 ms frame, where
    // it must be dropped without calling the function.
    KelReplaceReference(function->mpCIH, gpUndefinedValue);
    Frames(1);
    EXPECT_TRUE(sTraces.empty());
    EXPECT_EQ(gpPool->nIntervalTimers, 0);
    EXPECT_EQ(gpPool->Timer(0).bValid, 0);
}

TEST_F(KelPlayerLoopTest, ATimersParametersReachItsFunctionInTheirOrder)
{
    Play({{}});
    Put(clip, "record", new KelNativeFunction(RecordTimerArguments));
    // Arguments are pushed last first: the count of 4 covers the function, the interval 10, then a
    // and b.
    ASSERT_EQ(Run(" Push s:\"b\" s:\"a\" i:10\n Push s:\"record\"\n GetVariable\n"
                  " Push i:4 s:\"setInterval\"\n CallFunction"),
              "i:0");
    Frames(1);
    EXPECT_EQ(sCalls, std::vector<std::string>{"a,b"});
}

TEST_F(KelPlayerLoopTest, FrameActionsRunOnlyWhileTheirTimelineShowsTheirFrameUnlessFrameZero)
{
    struct Case {
        const char* name;
        std::vector<KelWriterFrame> frames;
        int play;
        std::vector<std::string> traces;
    };
    // Four plays reach frame 3, as the first shows frame 0. The jump to 5 queues f5 and leaves f3
    // with a stamp that no longer matches. In the second case f0 is already queued ahead of f2,
    // and stamp 0 is exempt from that comparison.
    const Case cases[] = {
        {"frame 3's actions after a move to frame 5 are skipped",
         {{}, {}, {}, {KelWriterControl::DoAction("GotoFrame 5"), TraceAction("f3")}, {}, {TraceAction("f5")}},
         4,
         {"f5"}},
        {"frame 0's actions carry stamp 0 and run after a move",
         {{KelWriterControl::DoAction("GotoFrame 2"), TraceAction("f0")}, {}, {TraceAction("f2")}},
         1,
         {"f0", "f2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Play(c.frames);
        Frames(c.play);
        EXPECT_EQ(sTraces, c.traces);
    }
}

TEST_F(KelPlayerLoopTest, AnEntryAddedAtTheBackWhileTheQueueRunsRunsAndOneAtTheFrontIsDropped)
{
    Stage({});
    const auto named = [](KelValue* (*entry)(KelValue*, int)) { return new KelNativeFunction(entry); };
    KelValue* const back = Held(named([](KelValue*, int) -> KelValue* {
        sCalls.push_back("back");
        return gpUndefinedValue;
    }));
    KelValue* const front = Held(named([](KelValue*, int) -> KelValue* {
        sCalls.push_back("front");
        return gpUndefinedValue;
    }));
    // The natives are lambdas converted to function pointers and cannot capture, so the adder
    // finds the two functions through statics.
    static KelValue* sBack = nullptr;
    static KelValue* sFront = nullptr;
    sBack = back;
    sFront = front;
    KelValue* const adder = Held(named([](KelValue* self, int) -> KelValue* {
        sCalls.push_back("adder");
        // The front entry lands before the one being run, where the run does not go back for it;
        // the back entry is still ahead.
        gpPool->addFunctionFront(static_cast<KelCIH*>(self), sFront, 0, gNullInput);
        gpPool->addFunctionBack(static_cast<KelCIH*>(self), sBack, 0, gNullInput);
        return gpUndefinedValue;
    }));
    gpPool->addFunctionBack(clip, adder, 0, gNullInput);
    gpPool->runActions();
    EXPECT_EQ(sCalls, (std::vector<std::string>{"adder", "back"}));
    EXPECT_EQ(gpPool->GetActionPool()->GetDequeSize(), 0);
}

TEST_F(KelPlayerLoopTest, AnEnterFrameClipActionAtTheFrontAndTwoFrameActionsAllRunInThatOrder)
{
    // An empty ring takes the front entry in its last slot, past the end
    // of the two frame actions in memory.
    Play({{PlaceWithActions(1, kClip, {{0x2, 0, "Push s:\"enter\"\n Trace"}})}},
         {{}, {TraceAction("a1"), TraceAction("a2")}});
    // This frame places the clip on its empty frame 0. Its traces are discarded so that the next
    // frame, which brings the clip to its two actions, is measured alone.
    Frames(1);
    sTraces.clear();
    Frames(1);
    EXPECT_EQ(sTraces, (std::vector<std::string>{"enter", "a1", "a2"}));
}

TEST_F(KelPlayerLoopTest, NewInstancesStartInTheOrderListedAndTheListEmpties)
{
    Stage({});
    KelCIH* const sprite = Held(clipPart->displayList.placeObject(nullptr, 1, CharacterOf(kSprite), nullptr, clip, 0,
                                                                  -1, nullptr, nullptr, nullptr, 0.0f, nullptr));
    KelCIH* const button = Held(clipPart->displayList.placeObject(nullptr, 2, CharacterOf(kButton), nullptr, clip, 0,
                                                                  -1, nullptr, nullptr, nullptr, 0.0f, nullptr));
    // Placing an object lists it as a new instance without starting it.
    ASSERT_EQ(gpPool->nNewInsts, 2);
    // A button that lost its state goes up again.
    static_cast<KelCharacterButtonInst*>(button->pData)->nState = KelCharacterButtonRecordState_None;
    gpPool->_tickNewInsts();
    EXPECT_EQ(gpPool->nNewInsts, 0);
    EXPECT_EQ(sprite->getSpritePart()->nFrame, 0);
    EXPECT_EQ(static_cast<KelCharacterButtonInst*>(button->pData)->nState, KelCharacterButtonRecordState_Up);
    // A clip already ticked is not ticked again.
    KelDisplayList::AppendNewInst(sprite);
    gpPool->_tickNewInsts();
    EXPECT_EQ(sprite->getSpritePart()->nFrame, 0);
}

}  // namespace
