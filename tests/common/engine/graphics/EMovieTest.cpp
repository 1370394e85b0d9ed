// The movie base: each update of a movie still playing has its frame drawn
// at once through the immediate context.
#include "common/engine/graphics/EMovie.h"

#include "tests/common/engine/graphics/RCWorld.h"

namespace {

// Gives the abstract base empty overrides, so Update is the base's own code and m_finished alone
// steers it.
class FinishingMovie : public EMovie {
public:
    bool Load(EFile*, uint32_t, uint32_t, uint32_t) override { return true; }
    void Start(int, int) override {}
    void Stop() override {}
    void Reset() override {}
    bool IsFinished() override { return m_finished; }

    bool m_finished = false;
};

size_t MovieFramesIn(const std::vector<std::string>& trace)
{
    size_t n = 0;
    // Searching backwards from position 0 can match only at the start of the line, which makes
    // this a prefix test.
    for (const std::string& line : trace) n += line.rfind("MovieFrame", 0) == 0 ? 1 : 0;
    return n;
}

}  // namespace

class EMovieTest : public RCWorld {};

TEST_F(EMovieTest, EachUpdateOfAPlayingMovieDrawsOneFrameAtOnce)
{
    FinishingMovie movie;
    for (int update = 1; update <= 2; ++update) {
        movie.Update();
        // Each update closes and executes one list, so the count of traces equals the update
        // number. The assertion also guards the back() call below.
        ASSERT_EQ(Executed().size(), size_t(update));
        EXPECT_EQ(MovieFramesIn(Executed().back()), 1u) << "update " << update;
    }
    movie.m_finished = true;
    movie.Update();
    EXPECT_EQ(Executed().size(), 2u) << "a finished movie draws nothing";
}

// With an immediate context already open, the frame joins it and is executed when the owner closes
// it, not at the update.
TEST_F(EMovieTest, AnOpenImmediateContextTakesTheFrame)
{
    FinishingMovie movie;
    ERC* const open = _pGfx->Open(RC_IMMEDIATE);
    ASSERT_NE(open, nullptr);
    movie.Update();
    EXPECT_TRUE(Executed().empty()) << "the context open before stays open";
    EXPECT_EQ(_pGfx->GetImmediateContext(), open);
    _pGfx->Close(open);
    ASSERT_EQ(Executed().size(), 1u);
    EXPECT_EQ(MovieFramesIn(Executed().back()), 1u);
}
