// Saved-input playback and recording over the fake host: records taken at
// their movie times, one millisecond of movie time per update, streams that
// end inside a record, the checkpoints' states, the host's input calls and
// their guards, and the records a recording hands the host.
#include "common/base/core/ByteOrder.h"
#include "target/external/kel/source/Kel/KelPlayer.h"
#include "target/external/kel/source/Kel/KelSavedInputCheckpoints.h"
#include "target/external/kel/source/Kel/KelSavedInputPlayback.h"
#include "tests/target/external/kel/KelLinkFixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A stream in the layout playback reads: little-endian movie time, then the kind byte.
struct SavedStream {
    std::vector<uint8_t> bytes;

    // An input is eight bytes, the time and the packed word. The word is stored low byte first, so
    // its low byte stands where other records have their kind byte.
    SavedStream& Input(uint32_t tick, uint32_t packed)
    {
        Word(tick);
        Word(packed);
        return *this;
    }
    // A checkpoint is the time, kind 6, the name and a closing zero, so its length depends on the
    // name: "menu" takes 4 + 1 + 4 + 1 = 10 bytes.
    SavedStream& Checkpoint(uint32_t tick, const std::string& name)
    {
        Word(tick);
        bytes.push_back(6);
        bytes.insert(bytes.end(), name.begin(), name.end());
        bytes.push_back(0);
        return *this;
    }
    // A screen grab has nothing after its kind byte, which makes it five bytes long. The name the
    // host gets is made from the time, "000040" for 40.
    SavedStream& Grab(uint32_t tick)
    {
        Word(tick);
        bytes.push_back(3);
        return *this;
    }
    void Word(uint32_t value)
    {
        bytes.resize(bytes.size() + 4);
        // The address is taken after the resize, which may have moved the bytes.
        StoreLE32(bytes.data() + bytes.size() - 4, value);
    }
    // This points into the vector's own storage, so a stream must not grow once its records have
    // been handed out. Records differ in length, so the pointer can't be stepped like an array.
    KelSavedInputRecord* Records() { return reinterpret_cast<KelSavedInputRecord*>(bytes.data()); }
    int Size() const { return int(bytes.size()); }
};

constexpr uint32_t kSavedPress = KelPackInput(KelInputType_Enter, KelInputState_Pressed, KelInputController_Gamepad0);
constexpr uint32_t kSavedRelease = KelPackInput(KelInputType_Enter, KelInputState_Released, KelInputController_Gamepad0);

// The slots take plain function pointers, so what the handlers see is kept in static members.
struct SavedInputHost {
    static inline std::vector<std::string> sGrabs;
    // One entry for each call, so that a test can check where one record ends and the next begins.
    static inline std::vector<std::vector<uint8_t>> sRecords;

    static void Install()
    {
        // Static lists outlive a test, so they are emptied here. A test that calls SetUp again
        // must first copy what it still needs.
        sGrabs.clear();
        sRecords.clear();
        gKelFuncs.pfnDebugSetScreenGrabPending = [](char* name) { sGrabs.emplace_back(name); };
        gKelFuncs.pfnDebugAddSavedInput = [](KelSavedInputRecord* record, int size) {
            const auto* const bytes = reinterpret_cast<const uint8_t*>(record);
            sRecords.emplace_back(bytes, bytes + size);
        };
    }
};

class KelSavedInputTest : public KelLinkTest {
protected:
    void SetUp() override
    {
        KelLinkTest::SetUp();
        SavedInputHost::Install();
        // The movie clock is global. The expected records carry times counted from 0, so it can't
        // start from where the previous test stopped.
        gnCurTick = 0;
    }
    void TearDown() override
    {
        // Recording is switched off before the runtime shuts down, so it doesn't reach into the
        // next test or into a second run within the same one.
        gbSavedInputsEnabled = 0;
        KelLinkTest::TearDown();
        EXPECT_FALSE(gSIPlayback.IsActive()) << "shut-down lets go of the stream";
    }

    // During playback the 33 ms passed here don't matter: an update moves the clock by one
    // millisecond at most, so n updates are up to n ms of movie time.
    static void Updates(int n)
    {
        for (int i = 0; i < n; ++i) KelUpdate(33);
    }
};

TEST_F(KelSavedInputTest, RecordsAreTakenAtTheirMovieTimeWhileTheHostsInputIsIgnored)
{
    Offer("show", TracingMovie({"one"}));
    KelLoadAnimation("show", "_level0");
    // The movie is linked before playback starts; otherwise linking would take the first playback
    // update and shift the counts below by one.
    KelUpdate(33);
    SavedStream stream;
    stream.Input(40, kSavedPress).Grab(40).Input(50, kSavedRelease);
    KelDebugPlaySavedInputs(stream.Records(), stream.Size());
    ASSERT_TRUE(gSIPlayback.IsActive());

    KelAddToInputQueue(KelInputType_Up, KelInputState_Pressed, KelInputController_Gamepad0);
    // An update takes the records due at the current time and then moves the clock, so update n
    // sees time n - 1. After 40 updates time 39 has been looked at, and the records at 40 are
    // still ahead.
    Updates(40);
    EXPECT_EQ(gpPool->nQueuedInputs, 0) << "the host's input and nothing due yet";
    EXPECT_TRUE(SavedInputHost::sGrabs.empty());
    KelUpdate(33);
    ASSERT_EQ(gpPool->nQueuedInputs, 1) << "the clock counts from 0: due at 40, taken in the 41st update";
    EXPECT_EQ(gpPool->aQueuedInputs[0], kSavedPress);
    EXPECT_EQ(SavedInputHost::sGrabs, (std::vector<std::string>{"000040"}));
    KelFlushInputQueue();
    EXPECT_EQ(gpPool->nQueuedInputs, 1) << "no flush during playback";

    // These nine updates see times 41 to 49; the one after them sees 50 and takes the release.
    Updates(9);
    EXPECT_TRUE(gSIPlayback.IsActive());
    KelUpdate(33);
    EXPECT_EQ(gpPool->aQueuedInputs[1], kSavedRelease);
    EXPECT_FALSE(gSIPlayback.IsActive()) << "the stream consumed ends playback";
    // The last record ends playback before the clock moves on, so it stays at 50.
    EXPECT_EQ(gSIPlayback.nCurTick, 50u);
    KelAddToInputQueue(KelInputType_Up, KelInputState_Pressed, KelInputController_Gamepad0);
    EXPECT_EQ(gpPool->nQueuedInputs, 3) << "the host's input counts again";
}

TEST_F(KelSavedInputTest, PlaybackLinksWhileTheClockWaitsThenPlaysAFrameEvery33Updates)
{
    Offer("show", TracingMovie({"f0", "f1", "f2"}));
    KelLoadAnimation("show", "_level0");
    SavedStream stream;
    // A record far ahead keeps playback running for the whole test.
    stream.Input(1000, kSavedPress);
    KelDebugPlaySavedInputs(stream.Records(), stream.Size());
    KelUpdate(33);
    EXPECT_EQ(LinkHost::sTraces, (std::vector<std::string>{"f0"}));
    EXPECT_EQ(gSIPlayback.nCurTick, 0u) << "linking took the update";
    // The clock is at 32 ms after these, one short of the 33 ms frame, so f1 has to wait for the
    // next update.
    Updates(32);
    EXPECT_EQ(LinkHost::sTraces.size(), 1u);
    KelUpdate(33);
    EXPECT_EQ(LinkHost::sTraces, (std::vector<std::string>{"f0", "f1"}));
    Updates(33);
    EXPECT_EQ(LinkHost::sTraces.size(), 3u);
    // Two frames of 33 ms; the update spent on linking added nothing.
    EXPECT_EQ(gnCurTick, 66u);
}

TEST_F(KelSavedInputTest, AStreamEndingInsideARecordEndsPlaybackBeforeIt)
{
    // The stream is taken by value, so shortening it leaves the caller's alone.
    const auto cut = [](SavedStream stream, size_t drop) {
        stream.bytes.resize(stream.bytes.size() - drop);
        return stream;
    };
    SavedStream whole;
    whole.Input(0, kSavedPress);
    // The drops leave 7 of a second input's 8 bytes, a time with one kind byte, a name without its
    // closing zero, and 4 of a grab's 5 bytes. A complete press in front is still queued, hence
    // the counts of 1.
    const struct {
        const char* name;
        SavedStream stream;
        int queued;
    } cases[] = {
        {"an input cut short", cut(SavedStream(whole).Input(0, kSavedRelease), 1), 1},
        {"only a time and a kind", cut(SavedStream().Input(0, kSavedPress), 3), 0},
        {"a checkpoint without its end", cut(SavedStream(whole).Checkpoint(0, "menu"), 1), 1},
        {"a time alone", cut(SavedStream(whole).Grab(0), 1), 1},
    };
    // Each case is copied because Records() isn't const while the array is.
    for (auto c : cases) {
        SCOPED_TRACE(c.name);
        // The queue isn't emptied between cases, so an earlier press would spoil the count.
        gpPool->nQueuedInputs = 0;
        KelDebugPlaySavedInputs(c.stream.Records(), c.stream.Size());
        KelUpdate(33);
        EXPECT_FALSE(gSIPlayback.IsActive());
        EXPECT_EQ(gpPool->nQueuedInputs, c.queued);
        // Invalid is the answer for a name with no entry, so the checkpoint that was cut short
        // left none behind.
        EXPECT_EQ(gpSavedInputCheckpoints->GetState(OvStringC("menu")), KelSavedInputCheckpoints::Invalid);
    }
}

TEST_F(KelSavedInputTest, CheckpointsWaitForTheirFilesAndLinkOnlyWhatIsReady)
{
    using S = KelSavedInputCheckpoints;
    Offer("loaded", TracingMovie({"a"}));
    KelLoadAnimation("loaded", "_level1");
    KelUpdate(33);
    S& checkpoints = *gpSavedInputCheckpoints;
    // With nothing to wait for, both questions are answered yes.
    EXPECT_TRUE(checkpoints.CanContinueSavedInputs() && checkpoints.CanLinkPendingFiles()) << "no entries";

    checkpoints.Checkpoint(OvStringC("later"));
    checkpoints.Checkpoint(OvStringC("loaded"));
    EXPECT_EQ(checkpoints.GetState(OvStringC("later")), S::ExpectedBySavedInputButUnavailable);
    EXPECT_EQ(checkpoints.GetState(OvStringC("loaded")), S::ReadyToBeLinked) << "the loader has it";
    EXPECT_FALSE(checkpoints.CanContinueSavedInputs());
    EXPECT_FALSE(checkpoints.CanLinkPendingFiles()) << "one is still missing";

    checkpoints.FileLoaded(OvStringC("LATER"));
    EXPECT_EQ(checkpoints.GetState(OvStringC("LATER")), S::LoadedButNotAtCheckpoint) << "names match byte for byte";
    checkpoints.FileLoaded(OvStringC("later"));
    EXPECT_EQ(checkpoints.GetState(OvStringC("later")), S::ReadyToBeLinked);
    // The entry for "LATER" is loaded without a checkpoint, and that doesn't hold back linking; a
    // checkpoint whose file is missing does.
    EXPECT_TRUE(checkpoints.CanLinkPendingFiles());
    EXPECT_FALSE(checkpoints.CanContinueSavedInputs()) << "ready is not yet linked";
    checkpoints.Checkpoint(OvStringC("LATER"));
    EXPECT_EQ(checkpoints.GetState(OvStringC("LATER")), S::ReadyToBeLinked) << "loaded before its checkpoint";

    // All three entries are ready by now. Linking drops them, so a lookup finds nothing and the
    // inputs may go on.
    checkpoints.AllLinked();
    EXPECT_EQ(checkpoints.GetState(OvStringC("later")), S::Invalid);
    EXPECT_TRUE(checkpoints.CanContinueSavedInputs());
}

TEST_F(KelSavedInputTest, APlaybackCheckpointHoldsTheClockUntilItsFileLinks)
{
    Offer("show", TracingMovie({"f0"}));
    Offer("late", TracingMovie({"late"}));
    KelLoadAnimation("show", "_level0");
    KelUpdate(33);
    // From here the host keeps file requests until AnswerPending, so the checkpoint comes up
    // before its file does.
    LinkHost::sAtOnce = false;
    SavedStream stream;
    stream.Checkpoint(5, "late").Input(1000, kSavedPress);
    KelDebugPlaySavedInputs(stream.Records(), stream.Size());
    KelLoadAnimation("late", "_level1");
    // The sixth update sees time 5, takes the checkpoint and holds the clock there.
    Updates(6);
    EXPECT_EQ(gSIPlayback.nCurTick, 5u);
    Updates(3);
    EXPECT_EQ(gSIPlayback.nCurTick, 5u) << "the clock waits for the missing file";
    EXPECT_EQ(Playing(1), nullptr);
    LinkHost::AnswerPending();
    // Attaching the file takes this update to itself. The clock moves in the next one, which is
    // why it reads 6 and not 7 below.
    KelUpdate(33);
    EXPECT_NE(Playing(1), nullptr);
    KelUpdate(33);
    EXPECT_EQ(gSIPlayback.nCurTick, 6u) << "linked, the clock goes on";
}

TEST_F(KelSavedInputTest, AFileLoadedAheadOfItsCheckpointIsAttachedAtTheCheckpoint)
{
    // The first level's frames of 20 ms run the loader at 20 ms of playback.
    KelWriterMovie show = TracingMovie({"f0"});
    show.nMillisecondsPerFrame = 20;
    Offer("show", show);
    Offer("late", TracingMovie({"late"}));
    KelLoadAnimation("show", "_level0");
    KelUpdate(33);
    SavedStream stream;
    stream.Checkpoint(100, "late").Input(1000, kSavedPress);
    KelDebugPlaySavedInputs(stream.Records(), stream.Size());
    KelLoadAnimation("late", "_level1");
    Updates(20);
    EXPECT_EQ(gpSavedInputCheckpoints->GetState(OvStringC("late")), KelSavedInputCheckpoints::LoadedButNotAtCheckpoint);
    // The file has been loaded since about 20, yet level 1 must stay empty up to the checkpoint's
    // time, as it did when the run was recorded.
    while (gSIPlayback.nCurTick < 100) {
        KelUpdate(33);
        ASSERT_EQ(Playing(1), nullptr) << "loaded at 20, linked in the recording at 100; at " << gSIPlayback.nCurTick;
    }
    // This update sees time 100, takes the checkpoint and attaches the file, leaving the clock
    // where it is.
    KelUpdate(33);
    EXPECT_NE(Playing(1), nullptr);
    EXPECT_EQ(gSIPlayback.nCurTick, 100u);
    KelUpdate(33);
    EXPECT_EQ(gSIPlayback.nCurTick, 101u) << "linked, the clock goes on";
}

TEST_F(KelSavedInputTest, AFileThatNoCheckpointAheadNamesIsAttachedWhenItLoads)
{
    Offer("show", TracingMovie({"f0"}));
    Offer("other", TracingMovie({"other"}));
    KelLoadAnimation("show", "_level0");
    KelUpdate(33);
    SavedStream stream;
    // The one checkpoint names a file that is already there, so nothing in the stream speaks for
    // "other" and it has no later point to wait for.
    stream.Checkpoint(0, "show").Input(1000, kSavedPress);
    KelDebugPlaySavedInputs(stream.Records(), stream.Size());
    KelLoadAnimation("other", "_level1");
    // One update more than the 33 ms frame of the first level, enough for the loader to run.
    Updates(34);
    EXPECT_NE(Playing(1), nullptr);
}

TEST_F(KelSavedInputTest, ACustomRecordReadsAsAScreenGrab)
{
    // Kind byte 7, one byte, a length of 0: the low two bits say 3, so its
    // first five bytes are a screen grab and the three after them a record
    // cut short, where playback ends. The custom handler is never called.
    Offer("show", TracingMovie({"f0"}));
    KelLoadAnimation("show", "_level0");
    KelUpdate(33);
    SavedStream stream;
    stream.Word(40);
    stream.bytes.insert(stream.bytes.end(), {7, 0x55, 0, 0});
    KelDebugPlaySavedInputs(stream.Records(), stream.Size());
    // The record's time is 40, so the 41st update reads it and then meets the three leftover
    // bytes, too few for another time.
    Updates(41);
    EXPECT_EQ(SavedInputHost::sGrabs, (std::vector<std::string>{"000040"}));
    EXPECT_FALSE(gSIPlayback.IsActive());
}

TEST_F(KelSavedInputTest, ARecordedRunPlayedBackGivesTheSameTrace)
{
    // Frames that trace, and a button whose Enter condition traces.
    const auto build = [] {
        KelWriterMovie movie = TracingMovie({"f0", "f1", "f2"});
        KelWriterCharacter shape = KelWriterCharacter::Of(KelCharacterType_Shape);
        shape.rBounds = {0.0f, 0.0f, 10.0f, 10.0f};
        movie.characters.push_back(shape);
        KelWriterCharacter button = KelWriterCharacter::Of(KelCharacterType_Button);
        button.buttonRecords = {{KelCharacterButtonRecordState_Up, 1, 1}};
        button.conditions = {{KelInputType_Enter << 9, "Push s:\"enter\"\n Trace"}};
        movie.characters.push_back(button);
        KelWriterControl place = KelWriterControl::Place(1, 2);
        place.nClipDepth = -1;
        movie.characters[0].frames[0].push_back(place);
        return movie;
    };
    // Recording starts before the movie is loaded, so that its linking is recorded as a checkpoint
    // too.
    gbSavedInputsEnabled = 1;
    Offer("run", build());
    KelLoadAnimation("run", "_level0");
    for (int update = 0; update < 12; ++update) {
        if (update == 3 || update == 7) {
            KelAddToInputQueue(KelInputType_Enter, KelInputState_Pressed, KelInputController_Gamepad0);
        }
        if (update == 5) KelAddToInputQueue(KelInputType_Enter, KelInputState_Released, KelInputController_Gamepad0);
        KelUpdate(33);
    }
    // Copied, because the second run writes its traces to the same list.
    const std::vector<std::string> recorded = LinkHost::sTraces;
    ASSERT_EQ(std::count(recorded.begin(), recorded.end(), "enter"), 2);
    // Recorded pieces joined in the order they came form a stream that playback can read. This has
    // to happen before SetUp below clears them.
    SavedStream stream;
    for (const std::vector<uint8_t>& record : SavedInputHost::sRecords) {
        stream.bytes.insert(stream.bytes.end(), record.begin(), record.end());
    }

    // A full stop and start gives the second run a fresh runtime, with recording off and the clock
    // at 0.
    TearDown();
    SetUp();
    Offer("run", build());
    KelLoadAnimation("run", "_level0");
    KelDebugPlaySavedInputs(stream.Records(), stream.Size());
    // Twelve updates of 33 ms are 396 ms of movie time, and playback needs about one update per
    // millisecond. The limit of 1000 leaves room and keeps a stuck clock from hanging the test.
    for (int update = 0; update < 1000 && gSIPlayback.IsActive(); ++update) KelUpdate(33);
    EXPECT_FALSE(gSIPlayback.IsActive());
    EXPECT_EQ(LinkHost::sTraces, recorded);
}

TEST_F(KelSavedInputTest, RecordingHandsTheHostItsInputsLinksAndFrames)
{
    gbSavedInputsEnabled = 1;
    Offer("show", TracingMovie({"f0", "f1"}));
    KelLoadAnimation("show", "_level0");
    KelUpdate(33);
    KelAddToInputQueue(KelInputType_Enter, KelInputState_Pressed, KelInputController_Gamepad0);
    KelUpdate(100);
    // Time 0, then the packed word 0x001A0009 with its low byte first. The press came before the
    // update that moved the clock, so it carries time 0.
    const std::vector<uint8_t> input{0, 0, 0, 0, 0x09, 0x00, 0x1A, 0x00};
    const std::vector<uint8_t> link{0, 0, 0, 0, 6, 's', 'h', 'o', 'w', 0};
    const std::vector<uint8_t> grab{33, 0, 0, 0, 3};
    // The link comes first because it happened in the first update; the grab, at 33, marks the
    // frame played in the second.
    EXPECT_EQ(SavedInputHost::sRecords, (std::vector<std::vector<uint8_t>>{link, input, grab}));
    EXPECT_EQ(SavedInputHost::sGrabs, (std::vector<std::string>{"000033"}));
    EXPECT_EQ(LinkHost::sTraces.size(), 2u) << "one frame of the 100 ms while recording";
    // 100 - 33 = 67 ms stay over for later updates instead of playing more frames at once.
    EXPECT_EQ(static_cast<KelCharacterAnimationInst*>(levels[0]->getCharacterInst())->nLeftoverTime, 67u);
}

TEST_F(KelSavedInputTest, TheQueueDropsARepeatAndWhatPassesItsSize)
{
    KelAddToInputQueue(KelInputType_Enter, KelInputState_Pressed, KelInputController_Gamepad0);
    KelAddToInputQueue(KelInputType_Enter, KelInputState_Pressed, KelInputController_Gamepad0);
    EXPECT_EQ(gpPool->nQueuedInputs, 1);
    // These are 94 different keys, so none is dropped as a repeat and the size of the queue is
    // what stops them.
    for (int code = 32; code < 126; ++code) {
        KelAddToInputQueue(KelInputType(code), KelInputState_Pressed, KelInputController_Keyboard);
    }
    EXPECT_EQ(gpPool->nQueuedInputs, gKelInitParms.iMaxQueuedInputs);
    KelFlushInputQueue();
    EXPECT_EQ(gpPool->nQueuedInputs, 0);
    SavedStream empty;
    empty.Input(0, kSavedPress);
    // A null stream with a size and a real stream of size 0 are both turned down.
    KelDebugPlaySavedInputs(nullptr, 8);
    KelDebugPlaySavedInputs(empty.Records(), 0);
    EXPECT_FALSE(gSIPlayback.IsActive()) << "no stream, nothing to play";
}

// There is no fixture here, so nothing has started the runtime. The calls must cope without it,
// and playback must not become active.
TEST(KelSavedInputStoppedTest, TheHostsInputCallsDoNothingWhileTheRuntimeIsStopped)
{
    SavedStream stream;
    stream.Input(0, kSavedPress);
    KelAddToInputQueue(KelInputType_Enter, KelInputState_Pressed, KelInputController_Gamepad0);
    KelFlushInputQueue();
    KelDebugPlaySavedInputs(stream.Records(), stream.Size());
    EXPECT_FALSE(gSIPlayback.IsActive());
}

}  // namespace
