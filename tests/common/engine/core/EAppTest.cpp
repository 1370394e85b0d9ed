// The application's command line and root path, and its movie requests.
#include "common/engine/core/EApp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Arguments as writable strings, as the entry point hands them over.
class Args {
public:
    explicit Args(std::vector<std::string> texts) : m_texts(std::move(texts))
    {
        // The pointers are taken only once all strings are in place, because a growing vector
        // would move them. A copy of this object would still point at the first one's texts.
        for (std::string& t : m_texts) m_argv.push_back(t.data());
    }
    // The array has no null entry at its end, so it must be read together with Count().
    char** Argv() { return m_argv.data(); }
    int Count() const { return int(m_argv.size()); }

private:
    std::vector<std::string> m_texts;
    std::vector<char*> m_argv;
};

TEST(EAppTest, AnArgumentCountOutsideZeroToAHundredKeepsNone)
{
    // Only 100 pointers exist, so a count of 101 has to be refused before the array is read.
    Args hundred(std::vector<std::string>(100, "a"));
    const struct {
        int argc;
        int kept;
    } cases[] = {{101, 0}, {-1, 0}, {100, 100}, {0, 0}};
    for (const auto& c : cases) {
        EApp app;
        app.SetArgs(c.argc, hundred.Argv());
        EXPECT_EQ(app.m_nArgc, c.kept) << "argc " << c.argc;
    }
}

TEST(EAppTest, QuotesAreStrippedInPlaceAndTheArgumentsJoinedWithBlanks)
{
    Args args({"voks", "a\"b", "\"-rp/x y\""});
    EApp app;
    app.SetArgs(args.Count(), args.Argv());
    EXPECT_STREQ(args.Argv()[1], "ab");
    EXPECT_STREQ(args.Argv()[2], "-rp/x y");
    // The joined string keeps the quotes, so it has to be built before they are stripped from the
    // arguments.
    EXPECT_STREQ(app.szArgumentString, "voks a\"b \"-rp/x y\"") << "joined as given";
}

TEST(EAppTest, TheJoinedArgumentsAreCutAt255Characters)
{
    Args args({std::string(200, 'a'), std::string(100, 'b')});
    EApp app;
    app.SetArgs(args.Count(), args.Argv());
    const std::string joined = app.szArgumentString;
    std::string expected(200, 'a');
    expected += ' ';
    // 200 characters and one blank leave 255 - 201 = 54 for the second argument.
    expected.append(54, 'b');
    EXPECT_EQ(joined, expected);
    EXPECT_EQ(std::string(args.Argv()[1]), std::string(100, 'b')) << "the argument itself is whole";
}

TEST(EAppTest, GetArgMatchesTheStartOfAnArgumentWithoutRegardToCase)
{
    Args args({"prog", "xLOT=3", "Lot=7", "ngh"});
    EApp app;
    app.SetArgs(args.Count(), args.Argv());
    // The first candidate contains the key but does not begin with it, so it is passed over. The
    // result is the rest of the argument after the key.
    EXPECT_STREQ(app.GetArg("lot"), "=7") << "the first argument beginning with the key";
    // A full match leaves an empty rest, which is different from the null of no match.
    EXPECT_STREQ(app.GetArg("NGH"), "");
    // A null key gives the first argument, the program's name.
    EXPECT_STREQ(app.GetArg(nullptr), "prog");
    EXPECT_EQ(app.GetArg("lots"), nullptr);
}

TEST(EAppTest, TheRootPathFollowsMinusRpOrIsTheDiscRoot)
{
    // The cases cover the plain option, the first of two options winning whatever its case, an
    // option not at the start of its argument, and no option at all.
    const struct {
        std::vector<std::string> args;
        const char* root;
    } cases[] = {
        {{"prog", "-rp/x"}, "/x"},
        {{"prog", "-RP/data/set", "-rp/other"}, "/data/set"},
        {{"prog", "x-rp/y"}, "/"},
        {{"prog"}, "/"},
    };
    for (const auto& c : cases) {
        Args args(c.args);
        EApp app;
        app.SetArgs(args.Count(), args.Argv());
        app.SetupPaths();
        EXPECT_STREQ(app.GetRootDirectory(), c.root) << c.args.back();
    }
}

TEST(EAppTest, AMovieRequestShowsAtOnceAndIdZeroIsIgnored)
{
    EApp app;
    // Id 0 stands for no movie, so the request is dropped with its position.
    app.PlayMovie(0, 1, 2);
    EXPECT_FALSE(app.IsMovieStarting());
    app.PlayMovie(0x1234, 10, 20);
    EXPECT_TRUE(app.IsMovieStarting());
    EXPECT_FALSE(app.IsMoviePlaying()) << "only from the next frame";
    EXPECT_EQ(app.m_uNextMovieID, 0x1234u);
    EXPECT_EQ(app.m_MovieX, 10);
    EXPECT_EQ(app.m_MovieY, 20);
    // Stopping also withdraws a request whose movie has not begun to play.
    app.StopMovie();
    EXPECT_FALSE(app.IsMovieStarting());
}

TEST(EAppTest, TheApplicationIsReachedThroughPApp)
{
    {
        // The inner block ends the object's life early, so that the pointer can be checked after
        // the destructor has cleared it.
        EApp app;
        EXPECT_EQ(_pApp, &app);
        EXPECT_STREQ(app.GetName(), "Application");
        EXPECT_EQ(app.GetGameState(), GAME_STATE_SINGLE_PLAYER);
        EXPECT_EQ(app.GetAppStackSize(), 131072);
    }
    EXPECT_EQ(_pApp, nullptr);
}

}  // namespace
