/*
 * Checks the run-time type registry: a record is found by the checksum of its class name, stands
 * in a linked list and points to its base's record, which derivation tests and casts depend on.
 * The records of the real classes are in place before the tests start. The last test adds two
 * records of its own to the same process-wide registry, so it compares the count with one taken
 * beforehand.
 */
#include "common/base/core/EBoundTreeNode.h"
#include "common/base/core/EChecksum.h"
#include "common/base/core/ETypeInfo.h"
#include "tests/common/base/core/TestStorables.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

bool Listed(const ETypeInfo* record)
{
    for (const ETypeInfo* t = ETypeInfo::GetListHead(); t; t = t->GetListNext()) {
        // Compared by address, so another record with the same name or key does not pass for this
        // one.
        if (t == record) return true;
    }
    return false;
}

TEST(TypeInfo, TheBaseLibrarysClassesAreRegisteredAtStartUp)
{
    struct Expected {
        const char* name;
        const ETypeInfo* record;
        const ETypeInfo* published;  // the base library's global for the record
        uint16_t version;
        const ETypeInfo* base;
    };
    const Expected expected[] = {
        {"EStorable", &EStorable::m_typeInfo, gpTypeInfo_EStorable, 0, nullptr},
        {"EBoundTreeNode", &EBoundTreeNode::m_typeInfo, gpTypeInfo_EBoundTreeNode, 0, &EStorable::m_typeInfo},
    };
    for (const Expected& e : expected) {
        const ETypeInfo* found = ETypeInfo::Find(EChecksum::Compute(e.name));
        // Stops the test on a failed lookup, since the lines below read through the pointer.
        ASSERT_EQ(found, e.record) << e.name;
        EXPECT_EQ(e.published, e.record) << e.name;
        EXPECT_STREQ(found->GetName(), e.name);
        EXPECT_EQ(found->GetVersion(), e.version) << e.name;
        EXPECT_EQ(found->GetBaseClass(), e.base) << e.name;
        EXPECT_TRUE(Listed(found)) << e.name;
    }
}

TEST(TypeInfo, KeyIsTheCrcOfTheNameAndBasesChain)
{
    EXPECT_EQ(TestLeaf::m_typeInfo.GetKey(), 0u + EChecksum::Compute("TestLeaf"));
    EXPECT_EQ(TestLeaf::m_typeInfo.GetVersion(), 2);
    EXPECT_TRUE(TestLeaf::m_typeInfo.IsDerivedFrom(TestNode::m_typeInfo));
    EXPECT_TRUE(TestLeaf::m_typeInfo.IsDerivedFrom(EStorable::m_typeInfo));
    EXPECT_TRUE(TestLeaf::m_typeInfo.IsDerivedFrom(TestLeaf::m_typeInfo));
    EXPECT_FALSE(TestNode::m_typeInfo.IsDerivedFrom(TestLeaf::m_typeInfo));
    EXPECT_FALSE(TestFive::m_typeInfo.IsDerivedFrom(TestNode::m_typeInfo));
    EXPECT_EQ(ETypeInfo::Find(0x12345678), nullptr);
}

TEST(TypeInfo, ExactTypeAndDynamicCast)
{
    TestLeaf leaf;
    TestFive five;
    EXPECT_TRUE(EStorable::IsExactType(&leaf, TestLeaf::m_typeInfo));
    // The leaf is a TestNode by inheritance, yet an exact match takes no account of bases.
    EXPECT_FALSE(EStorable::IsExactType(&leaf, TestNode::m_typeInfo));
    EXPECT_FALSE(EStorable::IsExactType(nullptr, TestNode::m_typeInfo));
    EXPECT_EQ(EStorable::DynamicCast(&leaf, TestNode::m_typeInfo), &leaf);
    EXPECT_EQ(EStorable::DynamicCast(&five, TestNode::m_typeInfo), nullptr);
    EXPECT_EQ(EStorable::DynamicCast(nullptr, EStorable::m_typeInfo), nullptr);
    EXPECT_EQ(StorableCast<TestNode>(&leaf), &leaf);
    EXPECT_EQ(leaf.GetTypeKey(), TestLeaf::m_typeInfo.GetKey());
    EXPECT_STREQ(five.GetTypeName(), "TestFive");
    EXPECT_EQ(five.GetTypeVersion(), 3);
}

EStorable* NewNothing() { return nullptr; }
void NoOp(void*) {}

// Static storage matters here: the registry keeps the addresses of these records after the test
// that registers them has returned.
constinit ETypeInfo g_first;
constinit ETypeInfo g_second;

TEST(TypeInfo, NamesSharingAKeyLeaveTheFirstInTheLookup)
{
    ASSERT_EQ(EChecksum::Compute("plumless"), EChecksum::Compute("buckeroo"));
    const uint32_t before = ETypeInfo::GetCount();
    g_first.Register(NewNothing, NoOp, NoOp, 0, "plumless", nullptr);
    // Names itself as base, which taken literally would make a base chain without end. The call
    // after it repeats the registration and adds nothing, so the count rises by 2 and not 3.
    g_second.Register(NewNothing, NoOp, NoOp, 0, "buckeroo", &g_second);
    g_second.Register(NewNothing, NoOp, NoOp, 0, "buckeroo", nullptr);

    EXPECT_EQ(ETypeInfo::GetCount(), before + 2) << "a record registers once";
    EXPECT_EQ(ETypeInfo::Find(EChecksum::Compute("buckeroo")), &g_first);
    // The list takes the newest record at its head, even one that the lookup by key passes over.
    EXPECT_EQ(ETypeInfo::GetListHead(), &g_second);
    EXPECT_EQ(g_second.GetBaseClass(), nullptr) << "a record as its own base counts as none";
    EXPECT_EQ(g_second.GetReadVersion(), ETypeInfo::kNoReadVersion);
    EXPECT_GT(g_second.GetRegistrationIndex(), g_first.GetRegistrationIndex());
}

}  // namespace
