// The person model cache over a neighbourhood of player-made people in
// families of several numbers: a transfer over a cached GUID and the
// clearing of one entry, and the filling from the families, which builds
// each household member's model once and none for other family numbers.
#include "target/game/animation/VokCache.h"

#include "target/game/dov/VokModelMorvo.h"
#include "target/game/simulator/core/Family.h"
#include "target/game/simulator/core/Neighbor.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "tests/target/game/animation/WatchedVokModel.h"
#include "tests/target/game/simulator/objectdata/ObjectDataWorld.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

// Drives the model cache in two ways: by handing it finished models and by letting it build them
// from a neighbourhood. The first test uses a cache of its own with models that raise a flag when
// deleted, so ownership shows in three booleans that must outlive them. The second uses the cache
// inside the neighbourhood, which the fixture publishes through a global pointer before people are
// added and withdraws before destroying it. There the GUIDs returned for the added members are the
// keys for looking up the built models.
TEST(VokCacheTest, ATransferOverACachedGuidKeepsTheOldModelAliveAndClearingDeletesOnlyItsEntry)
{
    bool oldDeleted = false, newDeleted = false, otherDeleted = false;
    auto* const oldModel = new WatchedVokModel(&oldDeleted);
    auto* const newModel = new WatchedVokModel(&newDeleted);
    auto* const other = new WatchedVokModel(&otherDeleted);
    {
        // The inner scope ends the cache's life while the flags can still be read, so the check
        // after it sees what the destructor deletes.
        VokCache cache;
        cache.TransferModelToCache(7, oldModel);
        cache.TransferModelToCache(9, other);
        // GUID 7 for the second time: its model is replaced and no third entry appears, so the
        // count stays at 2.
        cache.TransferModelToCache(7, newModel);
        EXPECT_EQ(cache.GetNumCachedVoks(), 2);
        EXPECT_EQ(cache.GetModelFromCacheByGUID(7), newModel);
        EXPECT_FALSE(oldDeleted) << "the cache never owned the older model any more";

        cache.ClearOneVokFromCache(8);
        EXPECT_EQ(cache.GetNumCachedVoks(), 2) << "an uncached GUID changes nothing";
        EXPECT_FALSE(newDeleted || otherDeleted);

        cache.ClearOneVokFromCache(7);
        EXPECT_TRUE(newDeleted);
        EXPECT_EQ(cache.GetNumCachedVoks(), 1);
        EXPECT_EQ(cache.GetModelFromCacheByIndex(0), other) << "later entries move up";
        EXPECT_EQ(cache.GetModelFromCacheByIndex(1), nullptr);
        EXPECT_EQ(cache.GetModelFromCacheByGUID(7), nullptr);
    }
    EXPECT_TRUE(otherDeleted) << "the cache's own models go with it";
    // Replacing the model left it in the test's hands. The other two were deleted with their
    // entries and must not be deleted again.
    delete oldModel;
}

class VokCacheFillTest : public ObjectDataWorld {
protected:
    void SetUp() override
    {
        ObjectDataImage image = Files(2, 0);
        ObjDefinitionRecord person;
        person.Set<ObjDefinitionLayout::resID>(128);
        person.Set<ObjDefinitionLayout::guid>(0x7777);
        person.Set<ObjDefinitionLayout::type>(2);
        image.files[1].definitions = {person};
        // Must name the same file that was just given the person record.
        image.templatePersonFile = 1;
        Load(image);
        m_hood = std::make_unique<Neighborhood>();
        Globs::pNeighborhood = m_hood.get();
    }
    void TearDown() override
    {
        // The global only borrows the neighbourhood, so it is cleared before the neighbourhood is
        // destroyed, and both go before the base takes the object world down.
        Globs::pNeighborhood = nullptr;
        m_hood.reset();
        ObjectDataWorld::TearDown();
    }

    // A player-made person in a new family of that number; its GUID.
    uint32_t AddMember(int32_t familyNumber)
    {
        // Stays null if the creation fails; the method then returns 0 and makes no family.
        Neighbor* character = nullptr;
        EXPECT_EQ(m_hood->AddNewCharacter(&character, false), 0);
        if (!character) return 0;
        FamilyImpl* const family = m_hood->BaseMakeNewFamily(false, familyNumber);
        EXPECT_EQ(m_hood->AddToFamily(character, family), 0);
        return uint32_t(character->GetGUID());
    }

    std::unique_ptr<Neighborhood> m_hood;
};

TEST_F(VokCacheFillTest, OnlyHouseholdMembersGetAModelAndASecondFillBuildsNone)
{
    std::map<int32_t, uint32_t> guidOfFamily;
    // The numbers straddle the household range: 1 and 7 get a model, 0 and 8 do not, hence the
    // count of 2.
    for (const int32_t number : {0, 1, 7, 8}) guidOfFamily[number] = AddMember(number);
    VokCache& cache = m_hood->GetVokCache();
    cache.ForceFillVokCache();
    EXPECT_EQ(cache.GetNumCachedVoks(), 2);
    VokModelMorvo* const first = cache.GetModelFromCacheByGUID(guidOfFamily[1]);
    VokModelMorvo* const seventh = cache.GetModelFromCacheByGUID(guidOfFamily[7]);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(seventh, nullptr);
    EXPECT_NE(first->GetVokDescription(), nullptr) << "built from the person type's description";
    EXPECT_EQ(cache.GetModelFromCacheByGUID(guidOfFamily[0]), nullptr);
    EXPECT_EQ(cache.GetModelFromCacheByGUID(guidOfFamily[8]), nullptr);

    // Comparing pointers as well as the count shows that no model was rebuilt under the same GUID.
    cache.ForceFillVokCache();
    EXPECT_EQ(cache.GetNumCachedVoks(), 2);
    EXPECT_EQ(cache.GetModelFromCacheByGUID(guidOfFamily[1]), first) << "not built again";
    EXPECT_EQ(cache.GetModelFromCacheByGUID(guidOfFamily[7]), seventh);
}
