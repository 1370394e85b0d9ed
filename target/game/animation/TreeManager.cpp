/*
 * Keeps one wind-driven spring per tree type and turns its state into trunk poses. Update steps
 * the springs; the two track callbacks pass a tree's type and size ratios to BendTrunk, which
 * reads that type's spring and layers the bend onto the tree's nodes. Posing only reads a spring,
 * so the number of trees of a type does not change its motion.
 */
#include "target/game/animation/TreeManager.h"

#include "common/engine/core/FrameGlobals.h"
#include "common/engine/graphics/EACNodeState.h"
#include "common/engine/graphics/EAnimController.h"
#include "target/game/animation/SwayWeather.h"
#include "target/game/level/IVokInstance.h"

namespace {

struct TrunkShape {
    float length;
    float area;
    float mass;
};

// Init and GetTreeTrunkSpring both index by the eTreeType value, so the rows must stay in the
// enum's order.
constexpr TrunkShape kTrunks[WindTree::kTotalTreeTypes] = {
    {13.0f, 4.0f, 500.0f},  // palm
    {15.0f, 4.0f, 600.0f},  // date
    {10.0f, 4.0f, 800.0f},  // banana
    {12.0f, 4.0f, 600.0f},  // papaya
};

// Each trunk joint takes a third of the tip angle, so three joints add up
// to the whole bend.
constexpr float kJointShare = 1.0f / 3.0f;

}  // namespace

TreeManager*& TreeManager::Slot()
{
    static TreeManager* manager = nullptr;
    return manager;
}

TreeManager* TreeManager::GetManager()
{
    TreeManager*& slot = Slot();
    if (!slot) slot = new TreeManager;
    return slot;
}

void TreeManager::ResetForTest()
{
    delete Slot();
    Slot() = nullptr;
}

void TreeManager::Init()
{
    m_windForceMultiplier = 50.0f;
    m_maxTrunkPosition = 20.0f;
    m_maxTrunkVelocity = 10.0f;
    // Running Init again replaces the springs, so a pointer taken earlier from GetTreeTrunkSpring
    // no longer holds.
    for (int32_t t = 0; t < WindTree::kTotalTreeTypes; ++t)
        m_pTreeTrunk[t] = std::make_unique<LinearSpring2D>(kTrunks[t].length, kTrunks[t].area, kTrunks[t].mass);
}

LinearSpring2D* TreeManager::GetTreeTrunkSpring(WindTree::eTreeType type) const
{
    if (type < 0 || type >= WindTree::kTotalTreeTypes) return nullptr;
    return m_pTreeTrunk[type].get();
}

void TreeManager::Update()
{
    // On a frame without a step the springs keep their last state, and BendTrunk goes on posing
    // trees from it.
    if (!SwayStepsThisFrame(SwayKind::kTrunks)) return;
    const SwayWind wind = ReadSwayWind(m_windForceMultiplier);
    for (const std::unique_ptr<LinearSpring2D>& spring : m_pTreeTrunk) spring->Update(_dt, wind);
}

void TreeManager::Reset()
{
    for (const std::unique_ptr<LinearSpring2D>& spring : m_pTreeTrunk) spring->Reset();
}

void TreeManager::BendTrunk(WindTree::eTreeType type, const EAnimController* ac, float lengthRatio, float areaRatio,
                            EACNodeState* nodes)
{
    const LinearSpring2D* const spring = GetManager()->GetTreeTrunkSpring(type);
    if (!spring || !ac || !nodes) return;
    const int32_t n = ac->GetNodeCount();
    // With five nodes the loop bends 2, 3 and 4, whose three shares make the whole tip angle. A
    // skeleton of two nodes or fewer is left as it is.
    for (int32_t i = 2; i < n; ++i) {
        EACNodeState state;
        state.SetDefault();
        spring->ComputeTipRotationTranslation(lengthRatio, areaRatio, state.qRot, state.vTrans, kJointShare);
        state.vScale.Set(1.0f);
        state.flags |= EACNodeState::kTransformAnimated;
        EAnimController::Layer(1.0f, nodes[i], state);
    }
}

void TreeManager::AnimateTree(uintptr_t cookie, EACTrack* track, const EMat4&, ERCharacter*, EACNodeState* nodes)
{
    if (!cookie || !track) return;
    TreeInstance* const tree = reinterpret_cast<TreeInstance*>(cookie);
    BendTrunk(tree->GetTreeType(), tree->GetAnimController(), tree->GetLength(), tree->GetArea(), nodes);
}

void TreeManager::AnimateOrvelTree(uintptr_t cookie, EACTrack* track, const EMat4&, ERCharacter*,
                                   EACNodeState* nodes)
{
    if (!cookie || !track) return;
    IVokInstance* const tree = reinterpret_cast<IVokInstance*>(cookie);
    BendTrunk(tree->GetTreeType(), tree->GetAnimController(), 1.0f, 1.0f, nodes);
}
