// The person model renderer over a model whose torso is lent by the test,
// with a display list of its own: what is morphed, loaded and
// drawn for each variant and flag, recorded by the render context.
#include "target/game/animation/VokRenderer.h"

#include "common/base/core/EMat4.h"
#include "common/engine/graphics/EAnimController.h"
#include "common/engine/graphics/EDL.h"
#include "common/engine/graphics/ERC.h"
#include "common/engine/graphics/ESubModel.h"
#include "common/engine/resource/ERModel.h"
#include "target/game/dov/DovUtils.h"
#include "target/game/dov/VokModelMorvo.h"
#include "target/game/level/EIStaticModel.h"

#include <gtest/gtest.h>

// Records what a person model's render asks of the context.
class RenderRecordingRC : public ERC {
public:
    // Returns the recorder to its fresh state. The count goes to -1 and not 0, so a load of zero
    // matrices could be told from no load.
    void Clear()
    {
        lists.clear();
        loadedMatrices = nullptr;
        loadedCount = -1;
        weightLoads = 0;
    }
    // Keeps the pointer without running the list, so drawn lists can be compared by identity and
    // order.
    void DisplayList(EDL* list) override { lists.push_back(list); }
    void ModelMatrixList(const EMat4* matrices, int n) override
    {
        // The caller's pointer is kept, not a copy, so a test can tell that the very array it
        // passed was loaded.
        loadedMatrices = matrices;
        loadedCount = n;
    }
    void VertexMorphWeightsList(float*) override { ++weightLoads; }

    std::vector<EDL*> lists;
    const EMat4* loadedMatrices = nullptr;
    int loadedCount = -1;
    int weightLoads = 0;
};

// Builds the smallest drawable body: one model with one submodel and one shader entry, whose
// display list is a member of the fixture. These are all linked by address, so TearDown has to
// undo the links before the members are destroyed.
class VokRendererTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_model.m_subModels.SetSize(1, 0);
        m_model.m_subModels[0].m_pParent = &m_model;
        m_model.m_subModels[0].m_subModelShaders.SetSize(1, 0);
        m_model.m_subModels[0].m_subModelShaders[0].m_pParent = &m_model.m_subModels[0];
        m_model.m_subModels[0].m_subModelShaders[0].m_pDL = &m_list;
        m_part.m_instanceData.m_pModel = &m_model;
        Lend(&m_part);
        for (EMat4& m : m_nodes) m.Id();
    }
    void TearDown() override
    {
        // The links are undone from the outside in: person model, part, then shader entry. Each
        // holds a fixture member that the holder must not release.
        Lend(nullptr);
        m_part.m_instanceData.m_pModel = nullptr;
        m_model.m_subModels[0].m_subModelShaders[0].m_pDL = nullptr;
    }

    // The torso shows instance (not owned: taken back before the model goes).
    void Lend(EIStaticModel* instance)
    {
        m_vok.GetVokModelPart(Character::kVOK_TORSO_MORVO)->SwapChangingData(instance, BitFlags<unsigned int>(0u));
    }

    EDL m_list{64};
    ERModel m_model;
    EIStaticModel m_part;
    VokModelMorvo m_vok;
    EAnimController m_ac;
    EMat4 m_nodes[3];
    RenderRecordingRC m_rc;
};

TEST_F(VokRendererTest, ABodyIsMorphedPosedAndDrawnAndWithoutRenderBodyOnlyMorphedAndPosed)
{
    for (const bool renderBody : {true, false}) {
        SCOPED_TRACE(renderBody);
        m_rc.Clear();
        // Set anew for each variant, because the first render clears it and the second could then
        // not show that it morphed.
        m_model.SetMorphDirtyFlag(true);
        VokRenderer::Render(&m_rc, &m_vok, m_ac, nullptr, m_nodes, 3, false, renderBody, true);
        EXPECT_FALSE(m_model.GetMorphDirtyFlag()) << "re-morphed";
        EXPECT_EQ(m_rc.loadedMatrices, m_nodes);
        EXPECT_EQ(m_rc.loadedCount, 3);
        EXPECT_EQ(m_rc.weightLoads, 1);
        EXPECT_EQ(m_rc.lists, renderBody ? std::vector<EDL*>{&m_list} : std::vector<EDL*>{});
    }
}

TEST_F(VokRendererTest, APartWithoutAModelIsNeitherMorphedNorDrawn)
{
    EIStaticModel empty;
    Lend(&empty);
    m_model.SetMorphDirtyFlag(true);
    // Render and RenderNoShader each load the weights once, which makes the 2 below, although the
    // torso's instance has no model.
    VokRenderer::Render(&m_rc, &m_vok, m_ac, nullptr, m_nodes, 3, true, true, true);
    VokRenderer::RenderNoShader(&m_rc, &m_vok, m_ac, nullptr, m_nodes, 3, true);
    EXPECT_TRUE(m_rc.lists.empty());
    EXPECT_EQ(m_rc.weightLoads, 2) << "the pose is still loaded";

    // Now the torso has no instance at all, where before it had one without a model. This also
    // takes the local instance back before it goes out of scope.
    Lend(nullptr);
    VokRenderer::Render(&m_rc, &m_vok, m_ac, nullptr, m_nodes, 3, true, true, true);
    EXPECT_TRUE(m_rc.lists.empty());
}

TEST_F(VokRendererTest, ThePartListFormDrawsOnlyTheModelsOwnCurrentPart)
{
    // The list holds a part at its body-part index.
    const int32_t slot = DovUtils::GetBodyPartIndex(Character::kVOK_TORSO_MORVO);
    EIStaticModel stale;
    // The slots start out null, so only the torso's slot can bring about a draw.
    const EIStaticModel* list[VokRenderer::kNumPartSlots] = {};
    const struct {
        const char* what;
        const EIStaticModel* entry;
        size_t drawn;
    } cases[] = {{"the current part", &m_part, 1}, {"an old part kept in the list", &stale, 0}, {"none", nullptr, 0}};
    // The person model shows m_part throughout. An entry that is another instance, or null, draws
    // nothing, yet the three matrices are loaded in each case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_rc.Clear();
        list[slot] = c.entry;
        VokRenderer::Render(&m_rc, &m_vok, list, m_ac, nullptr, m_nodes, 3);
        EXPECT_EQ(m_rc.lists.size(), c.drawn);
        EXPECT_EQ(m_rc.loadedCount, 3);
    }
}
