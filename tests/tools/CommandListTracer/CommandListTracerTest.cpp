// The tracer's walk over hand-laid lists: jumps, calls and their return
// stack of ten, and the opcodes that stop a walk.
#include "tools/CommandListTracer/CommandListTracer.h"

#include "common/engine/graphics/EDL.h"
#include "common/engine/graphics/EDLEntry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A list of the given entries, each an opcode whose pointer slot comes from
// the matching place of targets (null where none is given).
class HandList {
public:
    explicit HandList(const std::vector<uint8_t>& ops) : m_list(new EDL(4096))
    {
        auto* const entries = static_cast<EDLEntry*>(
            m_list->m_flushableAllocGroup.Alloc(int32_t(ops.size()) * EDLEntry::kSize, kDLSegmentAlign));
        for (size_t i = 0; i < ops.size(); ++i) {
            entries[i].Clear();
            entries[i].SetCommand(ops[i]);
        }
        m_list->m_pStart = entries;
    }

    EDLEntry& At(int i) { return m_list->m_pStart[i]; }
    EDL* Get() const { return m_list.get(); }

private:
    std::unique_ptr<EDL> m_list;
};

}  // namespace

TEST(CommandListTracerTest, JumpsAreFollowedAndAnOpcodePastTheLastStopsTheWalk)
{
    HandList second({kDLNoOp, 90, kDLNoOp});
    HandList first({kDLSaveState, kDLGoto});
    first.At(1).SetPtr(&second.At(0));
    EXPECT_EQ(TraceCommandLines(first.Get()),
              (std::vector<std::string>{"SaveState", "Goto", "NoOp", "Stop op=90"}));
    EXPECT_TRUE(TraceCommandLines(nullptr).empty());
}

TEST(CommandListTracerTest, CallsNestTenDeepAndADeeperCallIsNotEntered)
{
    std::vector<std::unique_ptr<HandList>> lists;
    for (int i = 0; i < 12; ++i) lists.push_back(std::make_unique<HandList>(std::vector<uint8_t>{kDLDisplayList, kDLEnd}));
    for (int i = 0; i < 11; ++i) lists[size_t(i)]->At(0).SetPtr(lists[size_t(i + 1)]->Get());
    lists[11]->At(0).SetCommand(kDLNoOp);

    const std::vector<std::string> lines = TraceCommandLines(lists[0]->Get());
    std::vector<std::string> expected;
    for (int depth = 0; depth < 10; ++depth) expected.push_back(std::string(size_t(2 * depth), ' ') + "DisplayList");
    expected.push_back(std::string(20, ' ') + "DisplayList call=too-deep");
    for (int depth = 10; depth >= 0; --depth) expected.push_back(std::string(size_t(2 * depth), ' ') + "End");
    EXPECT_EQ(lines, expected);
}

TEST(CommandListTracerTest, ACallOfNoListIsWrittenAndPassedOver)
{
    HandList list({kDLDisplayList, kDLNoOp, kDLEnd});
    EXPECT_EQ(TraceCommandLines(list.Get()), (std::vector<std::string>{"DisplayList list=null", "NoOp", "End"}));
}
