// EString when memory runs out. This binary replaces the array allocation
// functions so that a test can make the next ones fail; the scalar forms
// stay the host's, and every array form is routed to them.
#include "common/base/core/EString.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <new>

namespace {

int s_failNextArrays = 0;

}  // namespace

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    if (s_failNextArrays > 0) {
        --s_failNextArrays;
        return nullptr;
    }
    return ::operator new(size, std::nothrow);
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void operator delete[](void* p) noexcept { ::operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { ::operator delete(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { ::operator delete(p); }

namespace {

const char* SharedEmpty() { return EString().c_str(); }

TEST(EStringOutOfMemory, FailedCopyLeavesTheStringEmpty)
{
    s_failNextArrays = 1;
    EString s("abc");
    EXPECT_EQ(s.c_str(), SharedEmpty());

    EString t("keep");
    s_failNextArrays = 1;
    t = "replacement";
    EXPECT_EQ(t.c_str(), SharedEmpty());

    EString u("left");
    s_failNextArrays = 1;
    u += "right";
    EXPECT_EQ(u.c_str(), SharedEmpty());
}

TEST(EStringOutOfMemory, FormatDoesNotWriteIntoTheOldBuffer)
{
    // The old text is shorter than the output: formatting into it would
    // overrun it (AddressSanitizer watches).
    EString s("ab");
    s_failNextArrays = 1;
    EXPECT_EQ(s.Format("%s and more", "a longer text"), SharedEmpty());
    EXPECT_TRUE(s.IsEmpty());

    EString shorter("a long old text");
    s_failNextArrays = 1;
    EXPECT_EQ(shorter.Format("%d", 1), SharedEmpty());
    EXPECT_STREQ(shorter.Format("%d", 2), "2");  // and recovers once memory is back
}

}  // namespace
