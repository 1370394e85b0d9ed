// Frame controls over a written movie: the background colour handed to the
// host once per movie load, initialisation actions once per loaded file
// after the class-definition exports of their movie, and the sounds a
// replayed frame starts.
#include "target/external/kel/include/kel/Kel.h"
#include "target/external/kel/source/Kel/Display/KelPseudoDisplayList.h"
#include "tests/target/external/kel/KelStageFixture.h"

namespace {

struct FrameControlsHost {
    static inline std::vector<uint32_t> sColours;
    static inline std::vector<void*> sSounds;
    static inline std::vector<std::string> sTraces;
    static inline int sSoundTag = 0;

    static void SetBackgroundColour(unsigned int colour) { sColours.push_back(colour); }
    static void StartSound(void* sound, char*) { sSounds.push_back(sound); }
    static void DebugPrint(char* text) { sTraces.emplace_back(text); }
    static void* LoadSound(void*, int, char*) { return &sSoundTag; }
};

class KelFrameControlsTest : public KelStageTest {
protected:
    void SetUp() override
    {
        KelStageTest::SetUp();
        FrameControlsHost::sColours.clear();
        FrameControlsHost::sSounds.clear();
        FrameControlsHost::sTraces.clear();
        gKelFuncs.pfnSetBackgroundColour = FrameControlsHost::SetBackgroundColour;
        gKelFuncs.pfnStartSound = FrameControlsHost::StartSound;
        gKelFuncs.pfnDebugPrint = FrameControlsHost::DebugPrint;
        gKelFuncs.pfnLoadSound = FrameControlsHost::LoadSound;
        gbBackgroundColorSet = 0;
    }

    // Shows frame 0 of clip "a" anew, from an empty list.
    void ShowFirstFrame()
    {
        clipPart->displayList.clear(false);
        clipPart->nFrame = -1;
        clip->jumpToFrame(0);
    }

    static KelWriterControl Init(int32_t sprite, const char* trace)
    {
        return KelWriterControl::InitAction(sprite, std::string("Push s:\"") + trace + "\"\n Trace");
    }
    static std::vector<std::string> Traces(std::vector<std::string> names)
    {
        for (std::string& name : names) name = "KelTrace: " + name + "\n";
        return names;
    }
};

TEST_F(KelFrameControlsTest, TheBackgroundColourGoesToTheHostOnceUntilTheFlagIsCleared)
{
    Stage({{Word(KelControlType_BackgroundColour, 0x112233), Word(KelControlType_BackgroundColour, 0x445566)}});
    ShowFirstFrame();
    ShowFirstFrame();
    EXPECT_EQ(FrameControlsHost::sColours, std::vector<uint32_t>{0x112233});
    EXPECT_EQ(gbBackgroundColorSet, 1);
    gbBackgroundColorSet = 0;
    ShowFirstFrame();
    EXPECT_EQ(FrameControlsHost::sColours, (std::vector<uint32_t>{0x112233, 0x112233}));
}

TEST_F(KelFrameControlsTest, AnInitialisationActionRunsOncePerLoadedFile)
{
    // The main timeline's frame 0 holds the initialisation actions of the
    // sprite (placed by clip "a") and of the morph (placed by nobody).
    Stage({{Place(1, kSprite)}}, {Init(kSprite, "sprite"), Init(kMorph, "morph")});
    ShowFirstFrame();
    ShowFirstFrame();
    EXPECT_EQ(FrameControlsHost::sTraces, Traces({"sprite"}));

    // Showing the main frame runs what has not run yet, once.
    root->jumpToFrame(0);
    rootPart->nFrame = -1;
    root->jumpToFrame(0);
    EXPECT_EQ(FrameControlsHost::sTraces, Traces({"sprite", "morph"}));

    clipPart->displayList.clear(false);
    File().Unresolve();
    ASSERT_TRUE(File().Resolve());
    ShowFirstFrame();
    EXPECT_EQ(FrameControlsHost::sTraces, Traces({"sprite", "morph", "sprite"}));
}

TEST_F(KelFrameControlsTest, ClassDefinitionExportsRunBeforeTheFirstInitialisationActionAndOnlyOnce)
{
    Stage({{Place(1, kSprite), Place(2, kShape)}},
          {Init(kSprite, "sprite"), Init(kShape, "shape"), Init(kButton, "classA"), Init(kMorph, "classB")},
          {{"__Packages.a.Thing", kButton}, {"Plain", kText}, {"__Packages.b", kMorph}});
    ShowFirstFrame();
    EXPECT_EQ(FrameControlsHost::sTraces, Traces({"classA", "classB", "sprite", "shape"}));
    // Frame 0 of the main timeline finds every one of them run.
    root->jumpToFrame(0);
    EXPECT_EQ(FrameControlsHost::sTraces.size(), 4u);
}

TEST_F(KelFrameControlsTest, OnlyAReplayOfFrameZeroStartsItsSounds)
{
    Stage({{Word(KelControlType_StartSound, kSound)}, {Word(KelControlType_StartSound, kSound)}});
    KelPseudoDisplayList pseudo(clip);
    const KelMovie movie = clipPart->getMovie();
    movie.DoTemporaryFrameControls(&pseudo, 0);
    EXPECT_EQ(FrameControlsHost::sSounds, std::vector<void*>{&FrameControlsHost::sSoundTag});
    movie.DoTemporaryFrameControls(&pseudo, 1);
    EXPECT_EQ(FrameControlsHost::sSounds.size(), 1u);
    // Shown on the live list, every frame starts its sounds.
    ShowFirstFrame();
    clip->jumpToFrame(1);
    EXPECT_EQ(FrameControlsHost::sSounds.size(), 3u);
}

TEST_F(KelFrameControlsTest, FrameActionsAreQueuedInControlOrderForTheClip)
{
    Stage({{KelWriterControl::DoAction("Push s:\"x\" i:1\n SetVariable"), KelWriterControl::Label("start"),
            KelWriterControl::DoAction("Push s:\"y\" i:1\n SetVariable")}});
    const int before = gpPool->GetActionPool()->GetDequeSize();
    clipPart->getMovie().queueFrameActions(clip, 0);
    ASSERT_EQ(gpPool->GetActionPool()->GetDequeSize() - before, 2);
    const KelControl first = clipPart->getMovie().GetControl(0, 0);
    const KelControl last = clipPart->getMovie().GetControl(0, 2);
    // Each entry's block is its control's stream field.
    const auto blockOf = [](const KelControl& control) {
        return reinterpret_cast<const KelActionBlock*>(control.Bytes() + 4);
    };
    EXPECT_EQ(gpPool->GetActionPool()->GetDequeLocation(before)->action.pBlock, blockOf(first));
    EXPECT_EQ(gpPool->GetActionPool()->GetDequeLocation(before + 1)->action.pBlock, blockOf(last));
    EXPECT_EQ(gpPool->GetActionPool()->GetDequeLocation(before + 1)->action.pCIH, clip);
}

}  // namespace
