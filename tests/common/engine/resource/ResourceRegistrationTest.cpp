// A program that links the resource system and names none of its classes
// still has their stored types registered: the library is linked whole.
#include "common/base/core/ETypeInfo.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

const ETypeInfo* Registered(const char* name)
{
    for (const ETypeInfo* t = ETypeInfo::GetListHead(); t; t = t->GetListNext()) {
        if (std::strcmp(t->GetName(), name) == 0) return t;
    }
    return nullptr;
}

TEST(ResourceRegistrationTest, TheResourceTypesAreRegisteredWithoutBeingNamed)
{
    const ETypeInfo* const resource = Registered("EResource");
    const ETypeInfo* const treeSet = Registered("EROrvelTreeSet");
    ASSERT_NE(resource, nullptr);
    ASSERT_NE(treeSet, nullptr);
    EXPECT_EQ(ETypeInfo::Find(resource->GetKey()), resource);
    EXPECT_TRUE(treeSet->IsDerivedFrom(*resource));
}

}  // namespace
