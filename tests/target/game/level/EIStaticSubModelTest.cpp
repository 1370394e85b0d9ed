// Static sub-model instances: the sky path and its far sort point, camera-
// facing entries, drawing at once with sorting off, a sub-model id beyond
// the model, and deletion outside the level's arrays.
#include "target/game/level/EIStaticSubModel.h"

#include "common/engine/graphics/E3DWindow.h"
#include "common/engine/graphics/EOrderTableData.h"
#include "target/game/level/ERLevel.h"
#include "tests/target/game/level/LevelModelWorld.h"

#include <gtest/gtest.h>

namespace {

using EIStaticSubModelTest = LevelModelWorld;

// Fills in the ids directly and then sets the instance up from them. Both must be in place before
// SetupModel, which looks up the sub-model and builds the digest; calling this again on the same
// instance switches it to another sub-model.
void SetSubModel(EIStaticSubModel& inst, const char* model, uint32_t subModelId)
{
    inst.m_instanceData.m_modelId = ResId(model);
    inst.m_subModelId = subModelId;
    inst.SetupModel();
}

TEST_F(EIStaticSubModelTest, ASkySubModelDrawsWithTheSkyMatrixAndLightsAndSortsFarthest)
{
    // The last argument puts all the shaders into one sub-model, which is why sub-model 0 has a
    // digest of three. The single sky shader among them is enough to send the whole sub-model down
    // the sky path.
    AddModel("dome", {"sky", "wood", "glass"}, 1.0f, true);
    struct Case {
        float alpha;
        int tabled;
        int drawnAtOnce;
    } const cases[] = {{0.5f, 3, 0}, {1.0f, 1, 2}};
    for (const Case& c : cases) {
        ERLevel level;
        LevelModelRC rc;
        level.m_dd.prc = &rc;
        EIStaticSubModel inst;
        SetSubModel(inst, "dome", 0);
        ASSERT_EQ(inst.m_instanceData.m_nDigest, 3);
        ASSERT_TRUE(level.AddInstanceToLevel(&inst));
        inst.SetInstAlpha(c.alpha);
        inst.Draw(level.m_dd);
        EXPECT_EQ(level.m_orderTable.entries, c.tabled) << c.alpha;
        EXPECT_EQ(rc.lists, c.drawnAtOnce) << c.alpha;
        EXPECT_EQ(level.m_dd.m_plCurrLights, &level.m_skydomeLights);
        for (const EOrderTableData* e = level.m_orderTable.head; e; e = e->pNext) {
            EXPECT_EQ(e->pmOrient, &level.m_dd.m_mSkyDome);
            EXPECT_EQ(e->pLights, &level.m_skydomeLights);
            // All sky entries share this distant position instead of their own, so they sort as
            // farther away than ordinary geometry.
            EXPECT_EQ(*e->pvPos, EVec3(1000000.0f));
            EXPECT_EQ(e->pfnCallback, &EIStaticSubModel::SkyOrderTableCallback);
        }
        // The last matrix means something only if a list was drawn, which does not happen at alpha
        // 0.5. The matrices are compared by what they do to a point.
        if (c.drawnAtOnce > 0) {
            EXPECT_EQ(EVec3(1.0f) * rc.lastModel, EVec3(1.0f) * level.m_dd.m_mSkyDome);
        }
        level.m_dd.prc = nullptr;
        inst.RemoveFromLevel();
    }
}

// The face shader comes second, so the last matrix the context saw is the one for the
// camera-facing entry.
TEST_F(EIStaticSubModelTest, ACameraFacingEntryTurnsWithTheCameraAboutItsCentre)
{
    AddModel("sign", {"wood", "face"}, 1.0f, true);
    ERLevel level;
    LevelModelRC rc;
    E3DWindow win;
    // The camera turned a quarter about z.
    win.m_mLookAt.Id();
    win.m_mLookAt.d[0] = 0.0f;
    win.m_mLookAt.d[1] = 1.0f;
    win.m_mLookAt.d[4] = -1.0f;
    win.m_mLookAt.d[5] = 0.0f;
    // The camera's position must have no effect on the result; a translation that leaked in would
    // move the centre by 40.
    win.m_mLookAt.d[12] = 40.0f;
    level.m_dd.prc = &rc;
    level.m_dd.pWin = &win;
    EIStaticSubModel inst;
    SetSubModel(inst, "sign", 0);
    // The centre lies away from the origin on purpose. A turn about the origin would carry (3, 4,
    // 0) to (4, -3, 0), while a turn about the centre leaves it in place. The second point is one
    // unit along x from the centre, and that offset becomes one unit along -y, giving (3, 3, 0).
    inst.m_instanceData.m_boundSphere = EBoundSphere(EVec3(3.0f, 4.0f, 0.0f), 1.0f);
    ASSERT_TRUE(level.AddInstanceToLevel(&inst));
    inst.Draw(level.m_dd);
    EXPECT_EQ(rc.lists, 2);
    EXPECT_EQ(EVec3(3.0f, 4.0f, 0.0f) * rc.lastModel, EVec3(3.0f, 4.0f, 0.0f)) << "the centre stays";
    EXPECT_EQ(EVec3(4.0f, 4.0f, 0.0f) * rc.lastModel, EVec3(3.0f, 3.0f, 0.0f)) << "x turns to -y";
    level.m_dd.prc = nullptr;
    level.m_dd.pWin = nullptr;
    inst.RemoveFromLevel();
}

TEST_F(EIStaticSubModelTest, WithSortingOffATransparentEntryDrawsAtOnce)
{
    AddModel("rock", {"wood", "glass"}, 1.0f, true);
    ERLevel level;
    LevelModelRC rc;
    level.m_dd.prc = &rc;
    // With this mask the same alpha of 0.5 that sends every entry of the dome to the order table
    // must leave the table empty and draw both lists directly.
    level.m_dd.m_nSortMask = 1;
    EIStaticSubModel inst;
    SetSubModel(inst, "rock", 0);
    ASSERT_TRUE(level.AddInstanceToLevel(&inst));
    inst.SetInstAlpha(0.5f);
    inst.Draw(level.m_dd);
    EXPECT_EQ(level.m_orderTable.entries, 0);
    EXPECT_EQ(rc.lists, 2);
    level.m_dd.prc = nullptr;
    inst.RemoveFromLevel();
}

TEST_F(EIStaticSubModelTest, ASubModelIdAtTheModelsCountBuildsNoDigestAndDrawsNothing)
{
    // Without the last argument each shader gets a sub-model of its own, so the valid ids are 0
    // and 1, and 2 is the first one past the end.
    AddModel("pair", {"wood", "glass"});
    EIStaticSubModel inst;
    SetSubModel(inst, "pair", 1);
    EXPECT_EQ(inst.m_instanceData.m_nDigest, 1);
    // Reuses the instance that already has a digest, so the old one must be dropped and not merely
    // left unbuilt.
    SetSubModel(inst, "pair", 2);
    EXPECT_EQ(inst.m_instanceData.m_pDigest, nullptr);
    inst.RebuildShaders();
    EXPECT_EQ(inst.m_instanceData.m_nDigest, 0);
    ERLevel level;
    LevelModelRC rc;
    level.m_dd.prc = &rc;
    inst.Draw(level.m_dd);
    EXPECT_EQ(rc.lists, 0);
    level.m_dd.prc = nullptr;
}

TEST_F(EIStaticSubModelTest, DeletingASubModelLeavesTheLevelsArrays)
{
    AddModel("roof", {"wood"});
    ERLevel level;
    // Allocated on the heap because the level deletes the sub-models it holds, and because the
    // test deletes this one itself.
    auto* const inst = new EIStaticSubModel;
    SetSubModel(*inst, "roof", 0);
    ASSERT_TRUE(level.AddInstanceToLevel(inst));
    const int32_t count = level.GetNumInstances();
    ASSERT_EQ(level.GetInstance(count - 1), inst);
    delete inst;
    // The count stays the same after the delete, so the last slot still holds the old address. It
    // has to be cleared before the level's destructor runs, or the sub-model would be deleted
    // twice.
    EXPECT_EQ(level.GetNumInstances(), count);
    // The level deletes its sub-models itself; this one is gone already.
    level.m_instances[count - 1] = nullptr;
}

}  // namespace
