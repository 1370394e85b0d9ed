// EResource on its own: a new object's state, the 24-bit size, counting
// without a manager, its type record and its stored form.
#include "common/base/core/EMemoryStreams.h"
#include "common/base/core/StreamOperators.h"
#include "common/engine/resource/Resource.h"
#include "tests/common/engine/resource/ResourceWorld.h"

#include <gtest/gtest.h>

namespace {

TEST(ResourceTest, ANewResourceHasOneReferenceNoSizeAndNoManager)
{
    TestResource res;
    EXPECT_EQ(res.GetNumRefs(), 1);
    EXPECT_EQ(res.GetLoadingCount(), 0);
    EXPECT_EQ(res.GetResSize(), 0u);
    EXPECT_EQ(res.GetResId(), 0u);
    EXPECT_FALSE(res.IsManaged());
    EXPECT_TRUE(res.IsLoadable());
    EXPECT_EQ(res.GetFlags(), 0u);
    EXPECT_STREQ(res.GetResName(), "N/A");
}

TEST(ResourceTest, TheSizeKeepsItsLow24BitsAndLeavesTheOtherBitsAlone)
{
    TestResource res;
    res.SetFlags(0x55);
    // Bit 24 falls outside the size, so 16777216 + 16 is kept as 16. The flags set just before
    // must not pick up the lost bit.
    res.SetResSize((1u << 24) + 16);
    EXPECT_EQ(res.GetResSize(), 16u);
    res.SetResSize(0xFFFFFF);
    EXPECT_EQ(res.GetResSize(), 0xFFFFFFu);
    EXPECT_EQ(res.GetFlags(), 0x55u);
    EXPECT_TRUE(res.IsLoadable());
    // 0xFF has eight bits set and the top one must be dropped, giving 0x7F, without spilling into
    // the size, which is full at this point.
    res.SetFlags(0xFF);
    EXPECT_EQ(res.GetFlags(), 0x7Fu) << "seven flag bits";
    EXPECT_EQ(res.GetResSize(), 0xFFFFFFu);
}

TEST(ResourceTest, AnUnmanagedResourceIsDeletedByItsLastRelease)
{
    // The live count is static and shared by every test in the program, so it starts from zero
    // here.
    TestResource::s_live = 0;
    auto* const res = new TestResource;
    res->AddRef();
    EXPECT_EQ(res->GetNumRefs(), 2);
    res->DelRef();
    EXPECT_EQ(TestResource::s_live, 1);
    // The count goes 1, 2, 1 and now 0, which deletes the object; the pointer must not be used
    // after this.
    res->DelRef();
    EXPECT_EQ(TestResource::s_live, 0);
}

TEST(ResourceTest, RegistersAsEResourceOnEStorable)
{
    const ETypeInfo& type = EResource::m_typeInfo;
    ASSERT_TRUE(type.IsRegistered());
    EXPECT_STREQ(type.GetName(), "EResource");
    EXPECT_EQ(type.GetVersion(), 0);
    EXPECT_EQ(type.GetBaseClass(), &EStorable::m_typeInfo);
    EXPECT_EQ(ETypeInfo::Find(type.GetKey()), &type);
    // Creates the object through its type record alone, so the object's own record must lead back
    // to the same one.
    EStorable* const made = type.New();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetTypeInfo(), &type);
    made->SafeDelete();
}

TEST(ResourceTest, TheStoredFormIsTheNameAndOnlyVersion0ReadsIt)
{
    uint8_t buffer[64] = {};
    EMemoryBufferWriteStream out(buffer, sizeof buffer);
    TestResource res;
    res.Write(out);
    // The marker sits right behind the stored name. A reader that consumed exactly the name finds
    // it next; one that read nothing takes the name's first bytes for it instead.
    out << uint32_t{0x12345678};

    const struct {
        uint16_t version;
        bool readsName;
    } cases[] = {{0, true}, {1, false}};
    for (const auto& c : cases) {
        EMemoryReadStream in(buffer, sizeof buffer);
        // The read version lives in the type's shared record, not in the stream, so it has to be
        // put back at the end of the test.
        EResource::m_typeInfo.SetReadVersion(c.version);
        TestResource back;
        back.Read(in);
        uint32_t marker = 0;
        in >> marker;
        EXPECT_EQ(marker == 0x12345678u, c.readsName) << "version " << c.version;
    }
    // Reading the buffer as a bare string shows that the name comes first, with nothing ahead of
    // it.
    EMemoryReadStream in(buffer, sizeof buffer);
    EString name;
    in >> name;
    EXPECT_STREQ(name.c_str(), "N/A");
    EResource::m_typeInfo.SetReadVersion(ETypeInfo::kNoReadVersion);
}

}  // namespace
