// Static model instances over models built in code and shaders read from a
// disc: the digest and its floor gaps, what a draw sends to the order table,
// the draw matrix's scale, the bounds of shadows and walls, a repeated
// SetModel, and the numbered names of cloned shaders.
#include "target/game/level/EIStaticModel.h"

#include "common/base/core/EChecksum.h"
#include "common/engine/graphics/EOrderTableData.h"
#include "common/engine/graphics/ERC.h"
#include "common/engine/graphics/ESubModel.h"
#include "common/engine/resource/ERModel.h"
#include "common/engine/resource/ERShader.h"
#include "common/engine/resource/ERTexture.h"
#include "target/game/level/ERLevel.h"
#include "tests/target/game/level/LevelModelWorld.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using EIStaticModelTest = LevelModelWorld;

// The tile is a floor shader, so the model's four shaders give three digest entries and the
// positions shift after it: the second wood is shader 2 but entry 1, the glass shader 3 but entry
// 2. Code that walks both lists must skip the floor shader in one of them, or it would pair
// entries with the wrong shaders.
TEST_F(EIStaticModelTest, FloorShadersStayOutOfTheDigestAndChangeShaderPairsEntriesAcrossTheGap)
{
    AddModel("table", {"wood", "tile", "wood", "glass"});
    EIStaticModel inst;
    inst.SetModel(ResId("table"), false, nullptr, nullptr);
    ASSERT_NE(inst.GetModel(), nullptr);
    EXPECT_EQ(DigestShaderIds(inst.m_instanceData), (std::vector<uint32_t>{ResId("wood"), ResId("wood"), ResId("glass")}));
    EXPECT_NE(inst.m_instanceFlags & EInstance::kRegistersFloor, 0u);
    EXPECT_NE(inst.m_instanceFlags & EInstance::kModelInstance, 0u);

    // The second wood sits behind the floor gap: both woods change, glass does not.
    inst.ChangeShader(ResId("wood"), ResId("paper"));
    EXPECT_EQ(DigestShaderIds(inst.m_instanceData), (std::vector<uint32_t>{ResId("paper"), ResId("paper"), ResId("glass")}));
    inst.ChangeShader(ResId("tile"), ResId("wood"));
    EXPECT_EQ(DigestShaderIds(inst.m_instanceData), (std::vector<uint32_t>{ResId("paper"), ResId("paper"), ResId("glass")}))
        << "a floor shader has no entry to change";

    // Rebuilding takes the shaders from the model again, so the earlier change to paper is lost.
    inst.RebuildShaders();
    EXPECT_EQ(DigestShaderIds(inst.m_instanceData), (std::vector<uint32_t>{ResId("wood"), ResId("wood"), ResId("glass")}));
}

// At alpha 0.5 all three entries wait in the order table and nothing is drawn at once. At alpha 1
// the glass alone waits, and the two woods reach the render context directly.
TEST_F(EIStaticModelTest, AlphaSendsEveryEntryToTheOrderTableOpaqueOnlyTheAlphaShaders)
{
    AddModel("vase", {"wood", "glass", "wood"});
    struct Case {
        float alpha;
        int tabled;
        int drawnAtOnce;
    } const cases[] = {{0.5f, 3, 0}, {1.0f, 1, 2}};
    for (const Case& c : cases) {
        // A fresh level and context for each case let the counts start from zero.
        ERLevel level;
        LevelModelRC rc;
        level.m_dd.prc = &rc;
        EIStaticModel inst;
        inst.SetModel(ResId("vase"), false, nullptr, nullptr);
        ASSERT_TRUE(level.AddInstanceToLevel(&inst));
        inst.SetInstAlpha(c.alpha);
        inst.Draw(level.m_dd);
        EXPECT_EQ(level.m_orderTable.entries, c.tabled) << c.alpha;
        EXPECT_EQ(rc.lists, c.drawnAtOnce) << c.alpha;
        for (const EOrderTableData* e = level.m_orderTable.head; e; e = e->pNext) {
            EXPECT_EQ(e->pInstance, &inst);
            EXPECT_EQ(e->pmOrient, &inst.GetDrawMatrix());
            EXPECT_EQ(e->pfnCallback, &EIStaticModel::AnimOrderTableCallback);
            // The table entry carries its shader as an integer in the third callback parameter, so
            // it must be cast back before its id can be read.
            const auto* const shader = reinterpret_cast<const ERShader*>(e->callbackParam3);
            ASSERT_NE(shader, nullptr);
            if (c.alpha == 1.0f) {
                EXPECT_EQ(shader->GetResId(), ResId("glass"));
            }
        }
        // The context and the instance are declared after the level and so are destroyed before
        // it. Both have to be detached here, or the level would still hold their addresses when
        // its own destructor runs.
        level.m_dd.prc = nullptr;
        inst.RemoveFromLevel();
    }
}

// No second SetOrient follows the change of model, so SetModel itself must correct the draw
// matrix. Its scale goes from 4 to 2 by the factor 2 / 4, while the orientation the caller gave
// keeps its scale of 1.
TEST_F(EIStaticModelTest, ANewModelsScalerRescalesTheDrawMatrixByTheRatio)
{
    AddModel("big", {"wood"}, 4.0f);
    AddModel("half", {"wood"}, 2.0f);
    EIStaticModel inst;
    EMat4 m;
    m.Id();
    // Element 12 is the x translation. A value other than zero is needed to see whether scaling
    // leaves it alone.
    m.d[12] = 7.0f;
    inst.SetModel(ResId("big"), false, nullptr, nullptr);
    inst.SetOrient(m);
    EXPECT_EQ(inst.GetDrawMatrix().d[0], 4.0f);
    EXPECT_EQ(inst.GetDrawMatrix().d[12], 7.0f) << "the translation is not scaled";
    inst.SetModel(ResId("half"), false, nullptr, nullptr);
    EXPECT_EQ(inst.GetDrawMatrix().d[0], 2.0f);
    EXPECT_EQ(inst.GetDrawMatrix().d[10], 2.0f);
    EXPECT_EQ(inst.GetOrient().d[0], 1.0f);
}

// An ordinary instance grows by 0.5 to each side in x and y, so -1 becomes -1.5, and keeps its
// height. A wall keeps the model's box exactly. A shadow gets a square about the origin with z
// from -1 to 1, whatever the model's height.
TEST_F(EIStaticModelTest, ShadowBoundsLieOnTheGroundAndWallsAreNotWidened)
{
    AddModel("body", {"wood"});
    // The model's box is (-1, -2, 0) to (1, 2, 3): its largest extent is 4.
    struct Case {
        bool shadow;
        bool wall;
        EBound3 box;
    } const cases[] = {
        {false, false, EBound3(EVec3(-1.5f, -2.5f, 0.0f), EVec3(1.5f, 2.5f, 3.0f))},
        {false, true, EBound3(EVec3(-1.0f, -2.0f, 0.0f), EVec3(1.0f, 2.0f, 3.0f))},
        {true, false, EBound3(EVec3(-20.5f, -20.5f, -1.0f), EVec3(20.5f, 20.5f, 1.0f))},
    };
    // Needs no model of its own: passing a non-null owner is what makes the other instance a
    // shadow.
    EIStaticModel owner;
    for (const Case& c : cases) {
        EIStaticModel inst;
        // Has to be set before SetModel, because the bounds are read straight after that call and
        // must already reflect it.
        inst.m_isWall = c.wall ? 1 : 0;
        inst.SetModel(ResId("body"), false, c.shadow ? &owner : nullptr, nullptr);
        EXPECT_EQ(inst.GetBounds()->vMin, c.box.vMin) << c.shadow << c.wall;
        EXPECT_EQ(inst.GetBounds()->vMax, c.box.vMax) << c.shadow << c.wall;
    }
}

// An unchanged digest address and reference count show that the second call neither rebuilt the
// shaders nor took another reference on the model.
TEST_F(EIStaticModelTest, SetModelWithTheHeldIdChangesOnlyTheWallFadeAndPortal)
{
    ERModel* const model = AddModel("door", {"wood", "glass"});
    EIStaticModel inst;
    inst.SetModel(ResId("door"), false, nullptr, nullptr);
    const DigestGeomShaderPtr* const digest = inst.m_instanceData.m_pDigest;
    const int16_t refs = model->GetNumRefs();
    // Set to something other than none first, so that the reset by the second SetModel can be
    // seen.
    inst.SetPortalType(ePortalFullLength);
    inst.SetModel(ResId("door"), true, nullptr, nullptr);
    EXPECT_EQ(inst.m_instanceData.m_pDigest, digest);
    EXPECT_EQ(model->GetNumRefs(), refs);
    EXPECT_EQ(inst.m_instanceData.m_fadeAsWall, 1);
    EXPECT_EQ(inst.GetPortalType(), ePortalNone);
}

// Every clone name derived from wood is taken before the replacement begins. In the first case the
// holders are referenced and no name is free; in the second they can be cleaned up, and clone1
// becomes available again. Names derived from paper are free in both, so an unchanged paper shows
// that one failure stops the rest.
TEST_F(EIStaticModelTest, ReplacedTexturesCloneShadersUnderTheFirstFreeNumberedName)
{
    ERTexture* const skin = _textureman.AddRef("skin");
    ASSERT_NE(skin, nullptr);
    // Clone names already held: referenced ones survive the manager's
    // clean-up, unreferenced ones do not.
    struct Case {
        bool referenced;
        bool replaced;
    } const cases[] = {{true, false}, {false, true}};
    for (const Case& c : cases) {
        ERModel* const head = AddModel("head", {"wood", "paper"});
        std::vector<ERShader*> held;
        for (int n = 1; n <= EIStaticModel::kMaxCloneNumber; ++n) {
            char name[12];
            std::snprintf(name, sizeof name, "clone%i", n);
            // The id depends on the source shader as well as on the name, so clone1 of wood and
            // clone1 of paper do not collide.
            const uint32_t id = EChecksum::ComputeSymbol(name, ResId("wood"));
            ERShader* const s = ShaderFrom(ShaderEntry(OnePass(0)), id);
            ASSERT_TRUE(_shaderman.AddResource(s, id));
            if (c.referenced)
                held.push_back(s);
            else
                s->DelRef();
        }
        {
            // The inner scope destroys the instance before the shaders and the model it uses are
            // released below.
            EIStaticModel inst;
            inst.SetModel(ResId("head"), false, nullptr, nullptr);
            inst.ReplaceBaseTexture(skin, 0, nullptr, kReplaceFirstPassTexture);
            const std::vector<uint32_t> ids = DigestShaderIds(inst.m_instanceData);
            ASSERT_EQ(ids.size(), 2u);
            if (c.replaced) {
                EXPECT_EQ(ids[0], EChecksum::ComputeSymbol("clone1", ResId("wood")));
                EXPECT_EQ(inst.m_instanceData.m_pDigest[0].m_pShader->GetRTextureForRenderPass(0), skin);
                EXPECT_NE(ids[1], ResId("paper"));
            } else {
                EXPECT_EQ(ids, (std::vector<uint32_t>{ResId("wood"), ResId("paper")})) << "the whole replacement stops";
            }
        }
        for (ERShader* s : held) s->DelRef();
        // The clones went into the model's own sub-model shaders.
        head->DelRefSubResources();
        // The models go first because they refer to shaders, and a shader still referenced would
        // outlive the clean-up. Starting the manager again lets the next case add its own head and
        // find the clone names empty.
        _modelman.Shutdown();
        _shaderman.FreeUnreferencedResources();
        _modelman.Init("models");
    }
    skin->DelRef();
}

}  // namespace
