// The decoded code of one movie image: its ops found by their offsets, and
// what dropping them leaves to a run that still holds one.
#include "target/external/kel/source/Kel/KelDecodedCode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(KelDecodedCodeTest, EveryAddedOpIsFoundByItsOffsetAndNoOtherOffsetFindsOne)
{
    KelDecodedCode code;
    std::vector<KelDecodedOp*> ops;
    // Enough to grow the table several times over.
    for (uint32_t offset = 0; offset < 3000; offset += 3) ops.push_back(code.Add(offset));
    ASSERT_EQ(code.GetCount(), ops.size());
    for (uint32_t i = 0; i < ops.size(); ++i) {
        EXPECT_EQ(code.Find(i * 3), ops[i]) << i * 3;
        EXPECT_EQ(code.Find(i * 3 + 1), nullptr) << i * 3 + 1;
    }
    EXPECT_NE(ops[0], ops[1]);
}

TEST(KelDecodedCodeTest, AnOpDroppedWhileARunHoldsTheCodeStaysReadableAndNamesNoInstruction)
{
    static const unsigned char bytes[4] = {};
    KelDecodedCode code;
    code.Hold();
    KelDecodedOp* const op = code.Add(1);
    op->pOpcode = bytes + 1;
    KelPushItem* const items = code.AddItems(3);
    code.Drop();
    EXPECT_EQ(code.Find(1), nullptr);
    EXPECT_EQ(code.GetCount(), 0u);
    // Read after the drop: the memory must still be there for the holder.
    EXPECT_EQ(op->pOpcode, nullptr) << "the holder finds the instruction again";
    EXPECT_TRUE(items[2].word().isTheUndefinedValue());

    KelDecodedOp* const again = code.Add(1);
    EXPECT_EQ(code.Find(1), again);
    code.Let();
    EXPECT_EQ(code.Find(1), again) << "letting go frees only what was dropped";
}

}  // namespace
