// EString when the main heap refuses: the string becomes empty and never
// writes into a buffer too small for its new text.
#include "common/base/core/EString.h"
#include "common/base/tovalloc/OvHeap.h"

#include <gtest/gtest.h>

namespace {

const char* SharedEmptyText() { return EString().c_str(); }

// Refuses the next heap request only.
class RefuseNext {
public:
    RefuseNext() { OvHeap::FailWrappersAfterForTest(0); }
    ~RefuseNext() { OvHeap::FailWrappersAfterForTest(-1); }
};

TEST(EStringOutOfMemory, FailedCopyLeavesTheStringEmpty)
{
    {
        RefuseNext refuse;
        EString s("abc");
        EXPECT_EQ(s.c_str(), SharedEmptyText());
    }

    EString t("keep");
    {
        RefuseNext refuse;
        t = "replacement";
    }
    EXPECT_EQ(t.c_str(), SharedEmptyText());

    EString u("left");
    {
        RefuseNext refuse;
        u += "right";
    }
    EXPECT_EQ(u.c_str(), SharedEmptyText());
}

TEST(EStringOutOfMemory, FormatDoesNotWriteIntoTheOldBuffer)
{
    // The old text is shorter than the output: formatting into it would
    // overrun it (AddressSanitizer watches).
    EString s("ab");
    {
        RefuseNext refuse;
        EXPECT_EQ(s.Format("%s and more", "a longer text"), SharedEmptyText());
    }
    EXPECT_TRUE(s.IsEmpty());

    EString shorter("a long old text");
    {
        RefuseNext refuse;
        EXPECT_EQ(shorter.Format("%d", 1), SharedEmptyText());
    }
    EXPECT_STREQ(shorter.Format("%d", 2), "2");  // and recovers once memory is back
}

}  // namespace
