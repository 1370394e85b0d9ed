// The person cursor's feedback in the house's drawing: the tool the manager
// makes for each player with its beam model, the floor squares' hold on
// their model, and the draw order (marker, squares, full alpha, beam) over
// models added to the model manager in code.
#include "target/game/interactor/VokInteractor.h"

#include "common/base/core/EMat4.h"
#include "common/engine/graphics/ERC.h"
#include "target/game/interactor/InteractorManager.h"
#include "target/game/level/ERLevel.h"
#include "tests/target/game/level/DrawableWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace vok_draw_test {

using InteractorModule::FadeSquare;
using InteractorModule::InteractorManager;
using InteractorModule::InteractorVisualizer;
using InteractorModule::VokInteractor;

constexpr int32_t kPersonGUID = 0x5A11;

// Keeps the alphas and model matrices it is sent, in order.
class DrawRC : public ERC {
public:
    void ModelMatrices(const EMat4* m, int) override { models.push_back(*m); }
    void SetAlpha(float alpha) override
    {
        alphas.push_back(alpha);
        alphaAtModel.push_back(models.size());
    }
    std::vector<EMat4> models;
    std::vector<float> alphas;
    // How many models had been drawn when each alpha was set.
    std::vector<size_t> alphaAtModel;
};

class VokInteractorDrawTest : public DrawableWorld {
protected:
    void SetUp() override
    {
        DrawableWorld::SetUp();
        ObjDefinitionRecord person = TypeRow(182, kPersonGUID);
        person.Set<DL::type>(2);
        Load({person});
        m_square = AddModel(FadeSquare::kModelId);
        m_square->m_scaler = 2.0f;
        m_beam = AddModel(VokInteractor::kBeamModelId);
        m_beam->m_scaler = 0.5f;
        m_beamRefs = m_beam->GetNumRefs();
        m_squareRefs = m_square->GetNumRefs();
        Halomark::StartupAll();
        InteractorManager::GetSingleton()->Initialize({1, 2});
        ASSERT_NE(InteractorManager::GetVisualizer(), nullptr);
    }
    void TearDown() override
    {
        InteractorManager::ResetForTest();
        Halomark::ShutdownAll();
        GetULMGlobals()->_pSelectedVok = nullptr;
        DrawableWorld::TearDown();
    }

    // The manager's own cursor for player 0, started and past its first
    // frame with a selected person standing on tile (x 4, y 5).
    VokInteractor& StartedCursor()
    {
        cXPerson* const person = Make<cXPerson>(kPersonGUID);
        person->SetLocation(FTilePt(4, 5), 1);
        GetULMGlobals()->_pSelectedVok = person;
        InteractorManager& manager = *InteractorManager::GetSingleton();
        InteractorModule::Interactor::InteractorParams params;
        params.type = InteractorModule::VOK_INTERACTOR;
        EXPECT_TRUE(manager.ChangeActiveInteractor(&params));
        manager.Update(0.0f);
        auto* const tool = dynamic_cast<VokInteractor*>(manager.GetPlayerInteractor(0, InteractorModule::VOK_INTERACTOR));
        EXPECT_NE(tool, nullptr);
        return *tool;
    }

    ERModel* m_square = nullptr;
    ERModel* m_beam = nullptr;
    // Before the manager made its tools.
    int16_t m_beamRefs = 0;
    int16_t m_squareRefs = 0;
};

TEST_F(VokInteractorDrawTest, EachPlayerHasACursorHoldingTheBeamAndItsSquaresHoldTheirModelOnceEach)
{
    const int16_t beamRefs = m_beamRefs;
    const int16_t squareRefs = m_squareRefs;
    VokInteractor& tool = StartedCursor();
    const InteractorResourceSet* const set = InteractorManager::GetVisualizer()->GetInteractorResourceSet(&tool);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->m_ModelLoadRequestSet, std::vector<uint32_t>{VokInteractor::kBeamModelId});
    // The pointer tool of the same set holds the beam too.
    EXPECT_EQ(m_beam->GetNumRefs(), beamRefs + 2);

    InteractorManager::GetSingleton()->Update(0.1f);
    InteractorManager::GetSingleton()->Update(0.1f);
    EXPECT_EQ(m_square->GetNumRefs(), squareRefs + VokInteractor::kNumFadeSquares) << "one each, however many frames";
    EXPECT_EQ(tool.GetFadeSquare(3).GetModel(), m_square);

    InteractorManager::GetSingleton()->Shutdown();
    EXPECT_EQ(m_square->GetNumRefs(), squareRefs) << "given back with the tool";
    EXPECT_EQ(m_beam->GetNumRefs(), beamRefs);
}

TEST_F(VokInteractorDrawTest, SquaresDrawScaledAndFadedThenTheBeamAtFullAlphaOnTheGround)
{
    VokInteractor& tool = StartedCursor();
    InteractorManager::GetSingleton()->Update(0.2f);
    // The first square mid-blink: 0.3 s left of its half second.
    const FadeSquare& first = tool.GetFadeSquare(0);
    ASSERT_TRUE(first.HasInitEffect());
    ASSERT_NEAR(first.GetTime(), 0.3f, 1e-6f);
    tool.GetPos().z = 0.7f;  // the beam stands on the ground whatever the cursor's height

    InteractorVisualizer::SetupDrawCallback(&m_house, 0);
    ERLevel& level = *m_house.GetRLevel();
    DrawRC rc;
    level.m_dd.prc = &rc;
    for (EOrderTableData* d = level.m_houseObjectList; d; d = d->pNext) level.InsertInOrderTable(*d);
    level.m_houseObjectList = nullptr;
    level.DrawOrderTable();

    ASSERT_GE(rc.models.size(), 2u);
    const EMat4& square = rc.models[rc.models.size() - 2];
    const EMat4& beam = rc.models.back();
    EXPECT_NEAR(square[0][0], 2.0f * (1.0f + 4.0f * 0.3f), 1e-5f) << "the blink's size";
    EXPECT_NEAR(square[3][0], first.GetPos().x, 1e-5f);
    EXPECT_NEAR(square[3][1], first.GetPos().y, 1e-5f);
    EXPECT_NEAR(square[3][2], 0.05f, 1e-5f);
    EXPECT_NEAR(beam[0][0], 0.5f, 1e-5f);
    EXPECT_NEAR(beam[2][2], 0.5f * tool.GetBeamScale(), 1e-5f);
    EXPECT_NEAR(beam[3][0], tool.GetPos().x, 1e-5f);
    EXPECT_NEAR(beam[3][1], tool.GetPos().y, 1e-5f);
    EXPECT_EQ(beam[3][2], 0.0f);
    // The alpha in force for each model: the last one set before it.
    const auto alphaFor = [&rc](size_t model) {
        float alpha = -1.0f;
        for (size_t i = 0; i < rc.alphas.size() && rc.alphaAtModel[i] <= model; ++i) alpha = rc.alphas[i];
        return alpha;
    };
    EXPECT_NEAR(alphaFor(rc.models.size() - 2), 0.5f - 0.3f, 1e-6f) << "the blink fades in";
    EXPECT_EQ(alphaFor(rc.models.size() - 1), 1.0f) << "the beam at full alpha";
}

}  // namespace vok_draw_test
