/*
 * Drives ULMDbgTrace and checks what reaches the callback installed with SetDbgTraceCapture: the
 * formatted text, nothing for empty output, a cut at the buffer size, one caller at a time, and
 * tracing while the process exits. The fixture points the callback at its own record for the
 * length of a test and clears it afterwards. The tests outside the fixture install their own
 * callback and context.
 */
#include "common/base/stdio/DbgTrace.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Captured {
    std::vector<std::string> texts;
    int badLengths = 0;
};

void Capture(const char* text, int length, void* user)
{
    auto* c = static_cast<Captured*>(user);
    // The string built from the bare pointer ends at the first NUL, so a length that counts the
    // terminator, or one taken before the cut, shows up as a mismatch.
    if (static_cast<int>(std::string(text).size()) != length) ++c->badLengths;
    c->texts.emplace_back(text, length);
}

class DbgTraceTest : public testing::Test {
protected:
    void SetUp() override { SetDbgTraceCapture(Capture, &m_captured); }
    void TearDown() override { SetDbgTraceCapture(nullptr, nullptr); }
    Captured m_captured;
};

TEST_F(DbgTraceTest, CapturesTheFormattedText)
{
    ULMDbgTrace("load %s failed: %d", "data/index.ind", -3);
    ASSERT_EQ(m_captured.texts.size(), 1u);
    EXPECT_EQ(m_captured.texts[0], "load data/index.ind failed: -3");
    EXPECT_EQ(m_captured.badLengths, 0);
}

TEST_F(DbgTraceTest, EmptyTextIsNotPassedOn)
{
    ULMDbgTrace("%s", "");
    EXPECT_TRUE(m_captured.texts.empty());
}

TEST_F(DbgTraceTest, LongMessagesAreCutToTheBuffer)
{
    const std::string longText(3 * kDbgTraceBufferSize, 'q');
    ULMDbgTrace("<%s>", longText.c_str());
    ASSERT_EQ(m_captured.texts.size(), 1u);
    // One byte of the buffer goes to the terminator and one to '<', which leaves
    // kDbgTraceBufferSize - 2 letters; the closing '>' is lost.
    EXPECT_EQ(m_captured.texts[0], "<" + longText.substr(0, kDbgTraceBufferSize - 2));
    EXPECT_EQ(m_captured.badLengths, 0);
}

// Each thread traces a line of its own letter; a line mixing letters would
// show two callers in the buffer at once.
struct Uniform {
    int mixed = 0;
    int lines = 0;
};

void CheckUniform(const char* text, int length, void* user)
{
    auto* u = static_cast<Uniform*>(user);
    // The counters are plain ints, so the totals are reliable only if the callback never runs for
    // two threads at once.
    ++u->lines;
    for (int i = 1; i < length; ++i) {
        if (text[i] != text[0]) {
            ++u->mixed;
            return;
        }
    }
}

TEST(DbgTrace, CallersAreSerialised)
{
    Uniform uniform;
    SetDbgTraceCapture(CheckUniform, &uniform);
    constexpr int kThreads = 4;
    constexpr int kLines = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            const std::string line(2000, static_cast<char>('a' + t));
            for (int i = 0; i < kLines; ++i) ULMDbgTrace("%s", line.c_str());
        });
    }
    // The callback writes to a local of this test, so every thread has to finish before the
    // capture is removed and the totals are read.
    for (std::thread& t : threads) t.join();
    SetDbgTraceCapture(nullptr, nullptr);
    EXPECT_EQ(uniform.lines, kThreads * kLines);
    EXPECT_EQ(uniform.mixed, 0);
}

void PrintToStderr(const char* text, int, void*) { std::fprintf(stderr, "[%s]\n", text); }

struct TracesOnDestruction {
    ~TracesOnDestruction() { ULMDbgTrace("from a static destructor %d", 2); }
};

TEST(DbgTraceDeathTest, TraceDuringStaticDestructionIsSafe)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Exit work runs in reverse order of registration: the static is constructed before the atexit
    // call, so the handler prints first and the destructor second, as the pattern expects.
    EXPECT_EXIT(
        {
            SetDbgTraceCapture(PrintToStderr, nullptr);
            static TracesOnDestruction tracer;
            std::atexit([] { ULMDbgTrace("from an exit handler %d", 1); });
            std::exit(0);
        },
        testing::ExitedWithCode(0), "from an exit handler 1\\]\n\\[from a static destructor 2");
}

}  // namespace
