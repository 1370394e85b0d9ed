// A tool's resource set over the model and shader managers of a disc built
// at test time: one reference per id added, given back once by RemoveShader
// or ClearSet, ids with no resource recorded and released all the same.
#include "target/game/interactor/InteractorResourceSet.h"

#include "tests/target/game/level/LevelModelWorld.h"

#include <gtest/gtest.h>

namespace {

// Reference counts are the measure here: a test notes a resource's count before the set touches
// it, then expects exactly one more while the set holds it and the noted count again after removal
// or clearing. The set's public maps and request lists are read as well, since a released resource
// could still leave a stale record behind.
class InteractorResourceSetTest : public LevelModelWorld {};

TEST_F(InteractorResourceSetTest, AShaderAddedThenRemovedIsReleasedOnceAndLeavesNothing)
{
    // The test's own reference keeps the count above zero after the set lets go, so the shader can
    // still be read; the closing DelRef gives it back.
    ERShader* const wood = _shaderman.AddRef(ResId("wood"));
    ASSERT_NE(wood, nullptr);
    const int16_t held = wood->GetNumRefs();
    InteractorResourceSet set;
    EXPECT_TRUE(set.AddShader(ResId("wood")));
    EXPECT_FALSE(set.AddShader(ResId("wood"))) << "cached: no second reference";
    EXPECT_EQ(wood->GetNumRefs(), held + 1);
    EXPECT_EQ(set.GetShader(ResId("wood")), wood);

    set.RemoveShader(ResId("wood"));
    // Removing an id the set no longer holds must change nothing; a second release would leave the
    // count at held - 1.
    set.RemoveShader(ResId("wood"));
    EXPECT_EQ(wood->GetNumRefs(), held);
    EXPECT_EQ(set.m_ShaderResourceMap.size(), 0u);
    EXPECT_TRUE(set.m_ShaderLoadRequestSet.empty());
    wood->DelRef();
}

TEST_F(InteractorResourceSetTest, ClearSetReleasesEveryIdRecordedThoseWithoutAResourceIncluded)
{
    ERModel* const head = AddModel("head", {"wood"});
    const int16_t held = head->GetNumRefs();
    const uint32_t unknown = ResId("no such model");
    InteractorResourceSet set;
    EXPECT_TRUE(set.AddModel(ResId("head")));
    EXPECT_FALSE(set.AddModel(unknown));
    EXPECT_FALSE(set.AddModel(0));
    // A false return does not mean the id was ignored: the unknown id and 0 are recorded too, in
    // the order of the calls.
    EXPECT_EQ(set.m_ModelLoadRequestSet, (std::vector<uint32_t>{ResId("head"), unknown, 0u}));
    EXPECT_EQ(set.GetModel(unknown), nullptr);
    EXPECT_EQ(head->GetNumRefs(), held + 1);

    set.ClearSet();
    EXPECT_EQ(head->GetNumRefs(), held);
    EXPECT_TRUE(set.m_ModelLoadRequestSet.empty());
    EXPECT_EQ(set.m_ModelResourceMap.size(), 0u);
    EXPECT_EQ(set.GetModel(ResId("head")), head) << "found again without a reference";
    EXPECT_EQ(head->GetNumRefs(), held);
}

TEST_F(InteractorResourceSetTest, StoredDrawEntriesAreUnlinkedAndAnIndexPastThemIsNull)
{
    InteractorResourceSet set;
    EOrderTableData linked;
    EOrderTableData other;
    // A non-null link to start with, so a stored copy that kept it would show.
    linked.pNext = &other;
    linked.sortOffset = 7;
    set.AddOrderTableData(linked);
    ASSERT_NE(set.GetOrderTableData(0), nullptr);
    EXPECT_EQ(set.GetOrderTableData(0)->pNext, nullptr);
    EXPECT_EQ(set.GetOrderTableData(0)->sortOffset, 7);
    EXPECT_EQ(set.GetOrderTableData(1), nullptr);
    set.ClearSet();
    EXPECT_EQ(set.GetOrderTableData(0), nullptr);
}

}  // namespace
