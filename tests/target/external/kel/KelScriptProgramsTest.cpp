// The script benchmark's programs (bench/script/*.kas) compute what their
// node peers compute, here over shorter loops, and the arithmetic loop
// takes no memory from the host.
#include "target/external/kel/source/Kel/KelObject/KelScriptFunctionBase.h"
#include "tests/target/external/kel/KelExpressionFixture.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The listing with its loop bound replaced.
std::string ProgramWithBound(const char* name, const std::string& bound, const std::string& newBound)
{
    std::ifstream file(std::string(OV_BENCH_SCRIPT_DIR) + "/" + name + ".kas");
    std::ostringstream text;
    text << file.rdbuf();
    std::string listing = text.str();
    const std::string line = "Push r:1 i:" + bound + "\n";
    const size_t at = listing.find(line);
    EXPECT_NE(at, std::string::npos) << name << " has no loop bound " << bound;
    if (at != std::string::npos) listing.replace(at, line.size(), "Push r:1 i:" + newBound + "\n");
    return listing;
}

class KelScriptProgramsTest : public KelExpressionTest {
protected:
    // Runs the prepared program once; returns register 0's text.
    std::string Run()
    {
        KelActionSetup setup;
        void* const saved = gKelActionInterpreter.PrepareForExecution(&setup);
        const int blocks = FakeKelHost::sAllocations;
        gKelActionInterpreter.runStream(Movie().Stream("main"), m_context, -1, nullptr);
        m_nBlocksTaken = FakeKelHost::sAllocations - blocks;
        const std::string checksum = TextOf(KelScriptFunctionBase::GetRegisterValue(0));
        gKelActionInterpreter.CleanupAfterExecution(saved, &setup);
        return checksum;
    }

    // Host blocks the last run's stream took.
    int m_nBlocksTaken = 0;
};

TEST_F(KelScriptProgramsTest, TheArithmeticLoopComputesItsChecksum)
{
    Prepare(ProgramWithBound("arith", "10000000", "5000"));
    int32_t s = 0;
    for (int32_t i = 0; i < 5000; ++i) s = (s + i * 3) & 1023;
    EXPECT_EQ(Run(), std::to_string(s));
}

// Numbers live in the registers' and the stack's own words, so a loop over
// them makes no values: no run takes memory from the host, the first one
// included. The sort, which builds arrays, shows that the count sees blocks.
TEST_F(KelScriptProgramsTest, TheArithmeticLoopTakesNoHostMemory)
{
    Prepare(ProgramWithBound("sort", "2000", "2"));
    Run();
    EXPECT_GT(m_nBlocksTaken, 0) << "building arrays takes blocks";
    Prepare(ProgramWithBound("arith", "10000000", "3000"));
    const std::string first = Run();
    EXPECT_EQ(m_nBlocksTaken, 0) << "the first run";
    EXPECT_EQ(Run(), first);
    EXPECT_EQ(m_nBlocksTaken, 0) << "a later run";
}

TEST_F(KelScriptProgramsTest, TheStringBuildingComputesItsChecksum)
{
    Prepare(ProgramWithBound("strings", "1000000", "3000"));
    std::string text;
    int restarts = 0;
    for (int i = 0; i < 3000; ++i) {
        text += "ab" + std::to_string(i);
        if (text.size() >= 1000) {
            text.clear();
            ++restarts;
        }
    }
    EXPECT_EQ(Run(), std::to_string(restarts * 1000 + static_cast<int>(text.size())));
}

TEST_F(KelScriptProgramsTest, TheMemberAccessComputesItsChecksum)
{
    Prepare(ProgramWithBound("members", "10000000", "3000"));
    int32_t x = 0;
    for (int32_t i = 0; i < 3000; ++i) x = (x + i) & 1023;
    EXPECT_EQ(Run(), std::to_string(x));
}

TEST_F(KelScriptProgramsTest, TheFunctionCallsComputeTheirChecksum)
{
    Prepare(ProgramWithBound("calls", "10000000", "3000"));
    int32_t s = 0;
    for (int32_t i = 0; i < 3000; ++i) s = (s + i) & 1023;
    EXPECT_EQ(Run(), std::to_string(s));
}

TEST_F(KelScriptProgramsTest, TheArraySortComputesItsChecksum)
{
    Prepare(ProgramWithBound("sort", "2000", "3"));
    int32_t x = 1;
    std::vector<std::string> last;
    for (int round = 0; round < 3; ++round) {
        last.clear();
        for (int j = 0; j < 1000; ++j) {
            x = (x * 75 + 74) & 16777215;
            last.push_back(std::to_string(x));
        }
    }
    EXPECT_EQ(Run(), *std::min_element(last.begin(), last.end()));
}

}  // namespace
