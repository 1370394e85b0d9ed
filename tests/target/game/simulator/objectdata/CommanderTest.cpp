// The command broadcast: order, answers, commanders made or deleted during a
// dispatch, the folder's answer to everything, and packed memory fields.
#include "target/game/simulator/objectdata/Commander.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Logs "name:cmd:arg" for each command and runs an optional action in it.
class Recorder : public Commander {
public:
    // The recorder keeps a reference to the log, so each test declares its log first and it
    // outlives every recorder.
    Recorder(std::vector<std::string>& log, std::string name, bool answer = false)
        : m_log(log), m_name(std::move(name)), m_answer(answer)
    {
    }
    bool DoCommand(int16_t cmd, int32_t arg) override
    {
        m_log.push_back(m_name + ":" + std::to_string(cmd) + ":" + std::to_string(arg));
        // The action may delete this recorder: nothing of it is touched after.
        const bool answer = m_answer;
        // The copy keeps the callable alive while it runs. Called through m_action itself, an
        // action that deletes the recorder would destroy the function it is still inside.
        const std::function<void()> action = m_action;
        if (action) action();
        return answer;
    }
    std::function<void()> m_action;

private:
    std::vector<std::string>& m_log;
    std::string m_name;
    bool m_answer;
};

using Log = std::vector<std::string>;

TEST(CommanderBroadcast, NewestFirstEveryoneCalledAndAnyTrueAnswers)
{
    Log log;
    // Made in the order a, b, c, so the newest-first walk logs c, b, a. Only b answers true, and
    // it sits in the middle so that a call to a proves the walk went on.
    Recorder a(log, "a"), b(log, "b", true), c(log, "c");
    EXPECT_EQ(b.GetId(), a.GetId() + 1);
    EXPECT_EQ(c.GetId(), b.GetId() + 1);
    EXPECT_TRUE(GlobalDispatch(kCmdRoomsChanged, 2));
    EXPECT_EQ(log, (Log{"c:139:2", "b:139:2", "a:139:2"})) << "a true answer does not stop the walk";
    log.clear();
    {
        Recorder d(log, "d");
    }
    EXPECT_TRUE(GlobalDispatch(5, 0));
    EXPECT_EQ(log, (Log{"c:5:0", "b:5:0", "a:5:0"})) << "a destroyed commander leaves the list";
}

TEST(CommanderBroadcast, MadeOrDeletedDuringADispatch)
{
    Log log;
    Recorder a(log, "a");
    std::unique_ptr<Recorder> late;
    Recorder maker(log, "maker");
    // A commander made here joins ahead of the maker, where the walk has already passed, so it
    // misses this dispatch. The test on late keeps the second dispatch from making another.
    maker.m_action = [&] {
        if (!late) late = std::make_unique<Recorder>(log, "late");
    };
    // Made last, so it is called first and deletes itself with the rest of the walk still to come.
    // The walk must reach maker without reading the deleted object.
    auto* quitter = new Recorder(log, "quitter");
    quitter->m_action = [&] { delete quitter; };
    EXPECT_FALSE(GlobalDispatch(7, 1));
    EXPECT_EQ(log, (Log{"quitter:7:1", "maker:7:1", "a:7:1"})) << "late stands ahead of the walk";
    log.clear();
    GlobalDispatch(8, 0);
    EXPECT_EQ(log, (Log{"late:8:0", "maker:8:0", "a:8:0"})) << "the quitter left the list";
}

TEST(CommanderBroadcast, TheFolderAnswersEverythingWhileItExists)
{
    EXPECT_FALSE(GlobalDispatch(999, 0));
    auto* folder = new ObjectFolder;
    EXPECT_TRUE(GlobalDispatch(999, 0));
    delete folder;
    EXPECT_FALSE(GlobalDispatch(999, 0));
    EXPECT_EQ(GetSaveFileVersion(), 130);
}

TEST(CommanderBroadcast, PackedMemoryFields)
{
    // A field is three bits at bit 3 * index, taken with a sign-filling shift. Index 10 shifts
    // 0x80000000 by 30 and leaves binary 110, which is 6. Index 11 shifts by 33 and leaves only
    // the sign, so -1 gives 7 and 0x7FFFFFFF gives 0. The amount wraps at 64: 12345 >> 2 is 3086,
    // whose low three bits are 6.
    const struct {
        int32_t packed, index, field;
    } cases[] = {{5 << 3, 1, 5}, {0x7 << 27, 9, 7}, {-1, 11, 7}, {0x7FFFFFFF, 11, 0}, {int32_t(0x80000000), 10, 6},
                 {-1, 22, 7}, {12345, 22, 6} /* a shift of 66 wraps to 2 */};
    for (const auto& c : cases) EXPECT_EQ(GetIndividualMemory(c.packed, c.index), c.field) << c.packed << " " << c.index;
}

}  // namespace
