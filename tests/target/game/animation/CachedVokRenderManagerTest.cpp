// The story sequences' cached family members over the neighbourhood's
// person model cache filled with demo bodies on the demo adult skeleton:
// replacing a slot's renderer, slots switched off, bone orientations of
// empty slots and missing bones, and a cache larger than the six slots.
#include "target/game/animation/CachedVokRenderManager.h"

#include "common/engine/graphics/ERC.h"
#include "target/game/animation/CachedVokRenderer.h"
#include "target/game/dov/DovVokDescription.h"
#include "target/game/dov/VokModelMorvo.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "tests/target/game/animation/PersonPictureWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Records whose node matrices each draw loads.
class MatrixRecordingRC : public ERC {
public:
    // Keeps the address of the matrix array rather than its contents, so a test can tell whose
    // controller a draw used by comparing pointers.
    void ModelMatrixList(const EMat4* matrices, int) override { loads.push_back(matrices); }
    void DisplayList(EDL*) override { ++lists; }
    std::vector<const EMat4*> loads;
    int lists = 0;
};

// The manager is never handed the neighbourhood by the fixture; the two meet only through
// Globs::pNeighborhood. Tests fill the cache first, then ask for slots by cache index, which
// follows the order of insertion.
class CachedVokRenderManagerTest : public PersonPictureWorld {
protected:
    void SetUp() override
    {
        PersonPictureWorld::SetUp();
        m_hood = std::make_unique<Neighborhood>();
        Globs::pNeighborhood = m_hood.get();
    }
    void TearDown() override
    {
        // The order matters: the renderers point at models in the neighbourhood's cache, so the
        // manager goes while that cache still exists, and the global is cleared before the object
        // behind it is destroyed.
        m_manager.reset();
        Globs::pNeighborhood = nullptr;
        m_hood.reset();
        PersonPictureWorld::TearDown();
    }

    // The cache's entries 0 .. n-1, each a demo man's body.
    std::vector<VokModelMorvo*> Cache(int32_t n)
    {
        std::vector<VokModelMorvo*> models;
        // Entry i gets guid 100 + i, so the returned vector's index is also the cache index that
        // the manager's calls take.
        for (int32_t i = 0; i < n; ++i) models.push_back(CacheOne(uint32_t(100 + i)));
        return models;
    }
    VokModelMorvo* CacheOne(uint32_t guid)
    {
        // The fixture does not delete the model after handing it over; the returned pointer serves
        // for identity checks against GetModel().
        auto* const model = new VokModelMorvo;
        DressDemoPerson(*model, m_man, true);
        m_hood->GetVokCache().TransferModelToCache(guid, model);
        return model;
    }
    CachedVokRenderManager& Manager()
    {
        // Built at the first call and kept until TearDown, so toggles and renderers last from one
        // call to the next within a test.
        if (!m_manager) m_manager = std::make_unique<CachedVokRenderManager>();
        return *m_manager;
    }

    DovVokDescription m_man{true};
    std::unique_ptr<Neighborhood> m_hood;
    std::unique_ptr<CachedVokRenderManager> m_manager;
};

TEST_F(CachedVokRenderManagerTest, ARendererAddedToAFullSlotReplacesTheOldOneAndKeepsTheToggle)
{
    const std::vector<VokModelMorvo*> first = Cache(1);
    Manager().AddVokForRendering(0);
    // Switched on before the replacement, so that the IsVokOn check after it shows the toggle was
    // carried over and not set afresh.
    Manager().SetVokRenderToggle(0, true);
    ASSERT_NE(Manager().GetRenderer(0), nullptr);
    EXPECT_EQ(Manager().GetRenderer(0)->GetModel(), first[0]);
    EXPECT_GT(Manager().GetRenderer(0)->GetAnimController().GetNodeCount(), 0) << "on the adult skeleton";

    // The cache is cleared by guid but rendered by index: with its only entry, 100, gone, the
    // model added as 200 takes index 0 again.
    m_hood->GetVokCache().ClearOneVokFromCache(100);
    VokModelMorvo* const second = CacheOne(200);
    Manager().AddVokForRendering(0);
    ASSERT_NE(Manager().GetRenderer(0), nullptr);
    EXPECT_EQ(Manager().GetRenderer(0)->GetModel(), second) << "a renderer over the entry's new model";
    EXPECT_EQ(Manager().GetRenderer(0)->GetIndex(), 0u);
    EXPECT_TRUE(Manager().IsVokOn(0));

    Manager().RemoveOneRenderer(0);
    EXPECT_EQ(Manager().GetRenderer(0), nullptr);
    EXPECT_FALSE(Manager().IsVokOn(0)) << "removing switches the slot off";
}

TEST_F(CachedVokRenderManagerTest, SlotsSwitchedOffAreNeitherUpdatedNorDrawnButKeepTheirRenderer)
{
    Cache(2);
    Manager().AddAllCachedVoksForRendering();
    const EVec3 places[2] = {EVec3(3.0f, 4.0f, 0.0f), EVec3(-6.0f, 2.0f, 1.0f)};
    // Both slots get a place, so only the toggle can explain why slot 1 is not posed at its own.
    for (int32_t i = 0; i < 2; ++i) Manager().SetVokPosition(i, places[i]);
    Manager().SetVokRenderToggle(0, true);
    Manager().SetVokRenderToggle(1, false);

    Manager().Update();
    MatrixRecordingRC rc;
    Manager().Render(&rc);

    const CachedVokRenderer* const on = Manager().GetRenderer(0);
    const CachedVokRenderer* const off = Manager().GetRenderer(1);
    ASSERT_NE(on, nullptr);
    ASSERT_NE(off, nullptr) << "kept while off";
    EMat4 root;
    root.Id();
    on->GetBoneOrientation(0, root);
    EXPECT_EQ(TranslationOf(root), places[0]) << "posed at its place";
    // Reset so that slot 0's translation, still in root, cannot be mistaken for slot 1's answer.
    root.Id();
    off->GetBoneOrientation(0, root);
    EXPECT_NE(TranslationOf(root), places[1]) << "never posed";
    // Without a recorded load the loop below would check nothing and pass.
    ASSERT_FALSE(rc.loads.empty());
    for (const EMat4* loaded : rc.loads) EXPECT_EQ(loaded, on->GetAnimController().GetNodeMatrices());
    EXPECT_GT(rc.lists, 0) << "the body is drawn";
}

TEST_F(CachedVokRenderManagerTest, TheBoneOrientationOfAnEmptySlotOrAMissingBoneIsTheIdentity)
{
    Cache(1);
    Manager().AddAllCachedVoksForRendering();
    Manager().SetVokPosition(0, EVec3(2.0f, 0.0f, 0.0f));
    Manager().SetVokRenderToggle(0, true);
    Manager().Update();
    // Node indices run from 0 to nodes - 1, so nodes itself is the first missing bone.
    const int32_t nodes = Manager().GetRenderer(0)->GetAnimController().GetNodeCount();
    // Slot 3 is one of the six but stays empty, as only one model is cached; 6 and -1 fall outside
    // the slots on either side.
    const struct {
        int32_t slot, bone;
        bool identity;
    } cases[] = {{0, 2, false}, {0, nodes, true}, {0, -1, true}, {3, 2, true}, {6, 2, true}, {-1, 2, true}};
    EMat4 identity;
    identity.Id();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "slot " << c.slot << " bone " << c.bone);
        EMat4 out;
        // Starts as something other than the identity, so an identity found afterwards must have
        // been written by the call.
        out.Scale(5.0f);
        Manager().GetVokBoneOrientation(c.slot, c.bone, out);
        const bool isIdentity = std::equal(out.d, out.d + 16, identity.d);
        EXPECT_EQ(isIdentity, c.identity);
    }
}

TEST_F(CachedVokRenderManagerTest, SevenCachedModelsFillSlotsZeroToFiveOnly)
{
    // Guids 100 to 106 at cache indices 0 to 6: models[0] to models[5] get slots, and models[6] is
    // left without a renderer.
    const std::vector<VokModelMorvo*> models = Cache(7);
    Manager().AddAllCachedVoksForRendering();
    for (int32_t i = 0; i < CachedVokRenderManager::kNumVoks; ++i) {
        ASSERT_NE(Manager().GetRenderer(i), nullptr) << i;
        EXPECT_EQ(Manager().GetRenderer(i)->GetModel(), models[size_t(i)]) << i;
        EXPECT_EQ(Manager().GetRenderer(i)->GetIndex(), unsigned(i));
        EXPECT_FALSE(Manager().IsVokOn(i)) << "adding switches nothing on";
    }
    EXPECT_EQ(Manager().GetRenderer(6), nullptr);
}

}  // namespace
