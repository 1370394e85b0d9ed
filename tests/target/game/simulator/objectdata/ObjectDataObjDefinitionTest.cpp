// The definition holder: borrowing a definition from a namespace's file,
// owning one made in host memory, and what a failed load leaves.
#include "target/game/simulator/objectdata/ObjectDataObjDefinition.h"

#include "common/base/core/ConsoleAutoRefCount.h"
#include "target/game/simulator/utility/StringBuffer.h"
#include "tests/target/game/simulator/objectdata/ObjectDataWorld.h"

#include <gtest/gtest.h>

namespace {

// Exercises a holder that either borrows a definition from a loaded file or owns one made on the
// heap. The image has definitions 128 and 130 in file 0 and none in file 1, and each test starts
// with a new, empty holder. Loading by namespace and id makes it borrow, SetOwnDefinition makes it
// own, and Reset deletes only what is still owned.
ObjDefinitionRecord Definition(int16_t resID, int32_t guid)
{
    ObjDefinitionRecord def;
    def.Set<ObjDefinitionLayout::resID>(resID);
    def.Set<ObjDefinitionLayout::guid>(guid);
    return def;
}

class ObjDefinitionTest : public ObjectDataWorld {
protected:
    void SetUp() override
    {
        ObjectDataImage image = Files(2);
        image.files[0].definitions = {Definition(128, 0x101), Definition(130, 0x202)};
        Load(image);
        m_holder = new ObjectDataObjDefinition;
    }

    StackString<32> Name() const
    {
        StackString<32> name;
        m_holder->GetResourceName(&name);
        return name;
    }

    ConsoleAutoRefCount<ObjectDataObjDefinition> m_holder;
};

TEST_F(ObjDefinitionTest, BorrowsTheDefinitionOfAnId)
{
    EXPECT_FALSE(m_holder->GetResourceName(nullptr)) << "a new holder has no name";
    ASSERT_TRUE(m_holder->LoadFromQDataByID(0, 130));
    EXPECT_EQ(m_holder->GetData().guid(), 0x202);
    EXPECT_EQ(m_holder->GetResID(), 130);
    EXPECT_FALSE(m_holder->OwnsData());
    EXPECT_STREQ(Name().c_str(), "??????????????????");
    EXPECT_EQ(m_holder->GetResourceType(), 0x4F424A44);
}

TEST_F(ObjDefinitionTest, AFailedLoadHoldsNothing)
{
    // Starts from a good load, so the first miss shows that a failure also drops the definition
    // held before.
    ASSERT_TRUE(m_holder->LoadFromQDataByID(0, 128));
    const struct {
        uint32_t ns;
        // In turn: an unknown id in a good file, a file without definitions, a namespace past the
        // last file, and the no-namespace value.
        int16_t id;
    } misses[] = {{0, 129}, {1, 128}, {5, 128}, {ObjectFolder::kNoNamespace, 128}};
    for (const auto& miss : misses) {
        EXPECT_FALSE(m_holder->LoadFromQDataByID(miss.ns, miss.id)) << miss.ns << " " << miss.id;
        EXPECT_TRUE(m_holder->GetData().IsNull()) << miss.ns << " " << miss.id;
    }
}

TEST_F(ObjDefinitionTest, OwnsAHostMadeDefinitionUntilDetachedOrReset)
{
    // The holder takes over this heap record, and Reset below deletes it.
    m_holder->SetOwnDefinition(new ObjDefinitionRecord(Definition(5, 0x303)));
    EXPECT_TRUE(m_holder->OwnsData());
    EXPECT_EQ(m_holder->GetData().guid(), 0x303);
    EXPECT_EQ(m_holder->GetResID(), 5);
    EXPECT_STREQ(Name().c_str(), "????");
    m_holder->Reset();
    EXPECT_TRUE(m_holder->GetData().IsNull());

    // This record is on the stack, so Detach must come before Reset; otherwise the holder would
    // delete memory that was never allocated with new.
    ObjDefinitionRecord kept = Definition(6, 0x404);
    m_holder->SetOwnDefinition(&kept);
    m_holder->Detach();
    m_holder->Reset();
    EXPECT_EQ(kept.Get<ObjDefinitionLayout::guid>(), 0x404) << "detached, so not deleted";
}

}  // namespace
