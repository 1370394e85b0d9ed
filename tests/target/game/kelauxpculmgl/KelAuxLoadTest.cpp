// Movies loaded through the host from a disc the writers built: completion
// in request order with an announcement each, base names, unloading, and
// the loads the host drops or refuses instead of blocking.
#include "target/external/kel/source/Kel/KelFile.h"
#include "target/external/kel/source/Kel/KelSharedPtr.h"
#include "tests/target/external/kel/KelMovieFixture.h"
#include "tests/target/game/kelauxpculmgl/KelAuxWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Level 0's movie: its first frame defines the announcement, which traces
// the base name it is given.
KelWriterMovie AnnouncingMovie()
{
    KelWriterMovie movie;
    movie.version = '6';
    // The host calls this function for a finished load, and its trace is what the tests later read
    // as an announcement.
    movie.characters[0].frames = {{KelWriterControl::DoAction(R"( DefineFunction handleSWFLoadComplete (name)
    Push s:"name"
    GetVariable
    Trace
 EndFunction)")}};
    return movie;
}

// A movie whose first frame tells the host it is ready.
KelWriterMovie ReadyMovie(const std::string& name)
{
    KelWriterMovie movie;
    movie.version = '6';
    // For "panel" this sets panel_ready to "1" on the extern object, which is what a wait for that
    // movie looks for.
    movie.characters[0].frames = {{KelWriterControl::DoAction(" Push s:\"extern\"\n GetVariable\n Push s:\"" + name +
                                                              "_ready\" s:\"1\"\n SetMember")}};
    return movie;
}

// One empty frame: the movie loads and plays but traces nothing, so it adds no line to the
// announcements.
KelWriterMovie QuietMovie()
{
    KelWriterMovie movie;
    movie.version = '6';
    movie.characters[0].frames = {{}};
    return movie;
}

class KelAuxLoadTest : public KelAuxWorld {
protected:
    // The root movie playing in level 0, beside the given flashes.
    void StartWithRoot(std::vector<ResourceEntry> entries)
    {
        // The root has to be there first, as its script holds the function that announces the
        // others.
        entries.push_back(KelAuxFlashEntry("root", KelAuxMovieFiles("root", AnnouncingMovie())));
        StartFlashes(entries);
        ASSERT_TRUE(KelAuxPCUlmGL_LoadFile("root"));
        for (int i = 0; i < 4; ++i) Frame();
        // An ASSERT failing in here leaves only this helper; the calling test would still go on.
        ASSERT_EQ(LevelSlotsInUse(), 1);
        // Drops whatever the root's own loading traced, so that Announced lists later loads only.
        sRuntimeTraces.clear();
    }

    // The traced texts, without the runtime's prefix and line end.
    static std::vector<std::string> Announced()
    {
        std::vector<std::string> texts;
        for (const std::string& t : sRuntimeTraces) texts.push_back(KelTraceLine(t.c_str()));
        return texts;
    }
};

// Global because the hook that fills it is a plain function pointer, and a lambda with captures
// cannot become one.
std::vector<std::string> gKelAuxAsked;

TEST_F(KelAuxLoadTest, TwoLoadsInOneFrameCompleteInRequestOrderEachAnnounced)
{
    StartWithRoot({KelAuxFlashEntry("one", KelAuxMovieFiles("one", QuietMovie())),
                   KelAuxFlashEntry("two", KelAuxMovieFiles("two", QuietMovie()))});
    gKelAuxAsked.clear();
    // The hook notes the base name and passes the request on to the host unchanged. Without a
    // separator find_last_of gives npos, and npos + 1 wraps to 0, which keeps the whole name.
    gKelFuncs.pfnLoadAnimation = [](char* path, KelSharedPtr<KelFile> file) {
        const std::string text(path);
        gKelAuxAsked.push_back(text.substr(text.find_last_of("/\\") + 1));
        KelAuxPCUlmGL_LoadAnimation(path, std::move(file));
    };
    KelLoadAnimation("data/flash/ui/one", "_level1");
    KelLoadAnimation("ui\\two", "_level2");
    Frame();
    ASSERT_EQ(gKelAuxAsked.size(), 2u) << "both were asked for in the one frame";
    // Compared with the recorded requests and not with a fixed list, since the runtime decides
    // which load it asks for first.
    EXPECT_EQ(Announced(), gKelAuxAsked);
    // The root and the two new movies.
    EXPECT_EQ(LevelSlotsInUse(), 3);
    EXPECT_TRUE(GetKelAuxAsyncFlashLoadQueueEmpty());
    Frame();
    EXPECT_NE(gLevelInfo[1].pMainData, nullptr);
    EXPECT_NE(gLevelInfo[2].pMainData, nullptr);
}

TEST_F(KelAuxLoadTest, EitherSeparatorOrNoneGivesOneBaseName)
{
    StartWithRoot({KelAuxFlashEntry("menu", KelAuxMovieFiles("menu", QuietMovie()))});
    for (const char* path : {"ui/menu", "ui\\menu", "menu"}) {
        // The host is called directly with an empty file pointer, so only its queue, name handling
        // and announcement are tested.
        KelAuxPCUlmGL_LoadAnimation(const_cast<char*>(path), KelSharedPtr<KelFile>());
    }
    EXPECT_FALSE(GetKelAuxAsyncFlashLoadQueueEmpty());
    for (int i = 0; i < 3; ++i) Frame();
    // The second and third asked again for the archive the first took away.
    EXPECT_EQ(Announced(), (std::vector<std::string>{"menu", "menu", "menu"}));
    EXPECT_TRUE(GetKelAuxAsyncFlashLoadQueueEmpty());
}

TEST_F(KelAuxLoadTest, AnUnloadedLevelFreesItsSlotAndContainer)
{
    StartWithRoot({KelAuxFlashEntry("one", KelAuxMovieFiles("one", QuietMovie()))});
    KelLoadAnimation("one", "_level1");
    Frame();
    Frame();
    ASSERT_EQ(LevelSlotsInUse(), 2);
    // Looked at while the level still holds its archive; the pointer must not be used once the
    // level is unloaded.
    const FlashBigFile* const big = gLevelInfo[1].pBigData;
    ASSERT_NE(big, nullptr);
    EXPECT_NE(gLevelInfo[1].pMainData, nullptr);
    KelLoadAnimation("", "_level1");
    Frame();
    EXPECT_EQ(LevelSlotsInUse(), 1);
    EXPECT_EQ(gLevelInfo[1].pBigData, nullptr);
    EXPECT_EQ(gLevelInfo[1].pMainData, nullptr);
}

TEST_F(KelAuxLoadTest, AnUnknownNameOrAnArchiveWithoutImageIsDroppedAndLaterLoadsGoOn)
{
    // "broken" holds no archive at all: its resource stays empty.
    std::vector<uint8_t> broken;
    ASSERT_TRUE(BuildFlashEntry("broken", {1, 2, 3}, broken).Ok());
    // "hollow" is a proper archive that merely lacks a movie image, so it fails at a later step
    // than "broken" does.
    StartWithRoot({KelAuxFlashEntry("hollow", {{"hollow.const", {1, 2, 3}}}),
                   ResourceEntry{"flashes", "broken", broken, 0},
                   KelAuxFlashEntry("one", KelAuxMovieFiles("one", QuietMovie()))});
    // The three bad loads are asked for ahead of the good one, so "one" gets through only if each
    // failure lets the queue move on.
    KelLoadAnimation("nobody", "_level1");
    KelLoadAnimation("hollow", "_level2");
    KelLoadAnimation("broken", "_level3");
    KelLoadAnimation("one", "_level4");
    Frame();
    EXPECT_EQ(Announced(), (std::vector<std::string>{"one"}));
    EXPECT_TRUE(Traced("nobody")) << "the dropped name is traced";
    EXPECT_TRUE(Traced("hollow"));
    EXPECT_TRUE(Traced("broken"));
    EXPECT_EQ(LevelSlotsInUse(), 2) << "the dropped loads gave their slots back";
    EXPECT_TRUE(GetKelAuxAsyncFlashLoadQueueEmpty());
}

TEST_F(KelAuxLoadTest, WithoutAFreeSlotOrWithTooLongAPathALoadIsRefused)
{
    StartWithRoot({});
    // Taken in name only: apart from the root's, these slots have no archive behind them.
    for (KelAuxLayerInfo& level : gLevelInfo) level.bInUse = 1;
    KelAuxPCUlmGL_LoadAnimation(const_cast<char*>("late"), KelSharedPtr<KelFile>());
    EXPECT_TRUE(Traced("no free level slot, movie late"));
    EXPECT_TRUE(GetKelAuxAsyncFlashLoadQueueEmpty()) << "nothing was queued";
    // Gives back the slots that hold no archive, leaving the root's. The next load then finds a
    // free slot and can be refused only for its path.
    for (KelAuxLayerInfo& level : gLevelInfo) level.bInUse = level.pBigData != nullptr;
    EXPECT_EQ(LevelSlotsInUse(), 1);

    // With the closing zero this path needs 257 bytes.
    const std::string longPath(256, 'a');
    KelAuxPCUlmGL_LoadAnimation(const_cast<char*>(longPath.c_str()), KelSharedPtr<KelFile>());
    EXPECT_EQ(LevelSlotsInUse(), 1);
    EXPECT_TRUE(Traced("path too long"));
    EXPECT_TRUE(GetKelAuxAsyncFlashLoadQueueEmpty());
}

TEST_F(KelAuxLoadTest, AWaitEndsWhenTheMovieIsReadyAndGivesUpAfterItsBound)
{
    StartWithRoot({KelAuxFlashEntry("panel", KelAuxMovieFiles("panel", ReadyMovie("panel")))});
    KelLoadAnimation("panel", "_level1");
    Frame();
    EXPECT_TRUE(KelAuxPCUlmGL_WaitOn("panel"));
    EXPECT_TRUE(gbFinishedFlashInit);
    EXPECT_EQ(gszFlashInitFile, nullptr);

    // Nothing named "never" was asked for, so it can neither get ready nor fail, and only the
    // bound ends the wait. The bound is kept between tests, hence the small value here and the
    // larger one set again at the end.
    KelAuxPCUlmGL_SetWaitOnLimit(20);
    EXPECT_FALSE(KelAuxPCUlmGL_WaitOn("never"));
    EXPECT_TRUE(Traced("never did not get ready"));
    EXPECT_EQ(gszFlashInitFile, nullptr);
    KelAuxPCUlmGL_SetWaitOnLimit(10000);
}

TEST_F(KelAuxLoadTest, AWaitForADroppedOrRefusedLoadEndsAtOnceSayingWhy)
{
    std::vector<BigMemberFile> refused = KelAuxMovieFiles("bad", QuietMovie());
    // The image keeps its name and size but not its content, so it is found in the archive and
    // then refused.
    refused[0].bytes.assign(refused[0].bytes.size(), 0xEE);
    StartWithRoot({KelAuxFlashEntry("hollow", {{"hollow.const", {1, 2, 3}}}), KelAuxFlashEntry("bad", refused)});
    const struct {
        const char* name;
        const char* why;
    } cases[] = {
        {"nobody", "nobody will not get ready: the disc has no movie of that name"},
        {"hollow", "hollow will not get ready: its archive holds no movie image"},
        {"bad", "bad will not get ready: its image was refused"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Otherwise a line left by the case before could satisfy or spoil the checks below.
        sTraces.clear();
        // Each case uses the same level again, which also needs the previous failure to have left
        // it free.
        KelLoadAnimation(c.name, "_level1");
        EXPECT_FALSE(KelAuxPCUlmGL_WaitOn(c.name));
        EXPECT_TRUE(Traced(c.why));
        EXPECT_FALSE(Traced("did not get ready within")) << "no time-out";
        EXPECT_EQ(gszFlashInitFile, nullptr);
        EXPECT_EQ(LevelSlotsInUse(), 1) << "the slot went back";
    }
}

}  // namespace
