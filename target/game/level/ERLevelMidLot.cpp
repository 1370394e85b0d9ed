// The level's decorative mid-lot objects: each record read from the level
// file becomes an instance of the kind its model and animation name.
#include "target/game/animation/TreeBranchManager.h"
#include "target/game/level/ERLevel.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/objectdata/Globs.h"

// Indexed by mid-lot type, so the order must follow the enum. Some ids repeat: the model alone
// does not tell every kind apart, and MidLotObjectType turns to the animation for cups and poles.
const uint32_t ERLevel::kMidLotObjectResIDs[EMidLotInstance::kMidLotObjectTypes] = {
    0x02349804, 0x1D65D74F, 0x751922E1, 0x8BA115B0, 0x9718034A, 0x03599D83, 0x5C7DC2C5,
    0x5C7DC2C5, 0x5C7DC2C5, 0x02349805, 0x02349806, 0x02349807, 0x02349808, 0x02349809,
    0xCF8ED5A0, 0xCF8ED5A0, 0xCF8ED5A0, 0xCF8ED5A0, 0x75D49F2D, 0xAE69404C,
};

namespace {

using MidLotType = EMidLotInstance::eMidLotObjectType;

// The trees sway through one character; each kind has its own model and
// animation.
struct MidLotTree {
    MidLotType type;
    uint32_t modelID;
    uint32_t animID;
};
constexpr uint32_t kMidLotTreeCharID = 0xD4511347;
// These are the models the trees are created with, not the ones that identify them in a record;
// those are in kMidLotObjectResIDs.
constexpr MidLotTree kMidLotTrees[] = {
    {EMidLotInstance::kPalmTree, 0x0AA65934, 0x6E6F0999},
    {EMidLotInstance::kDateTree, 0xE93801D9, 0xE19249C8},
    {EMidLotInstance::kBananaTree, 0xD1FBDE2A, 0x79E30759},
    {EMidLotInstance::kPapayaTree, 0x3F56B728, 0x6E6F0999},
};

struct MidLotByAnim {
    uint32_t animID;
    MidLotType type;
};
constexpr MidLotByAnim kMidLotCups[] = {
    {0x9F01DD09, EMidLotInstance::kPropVok0Cup},
    {0x3C575BA0, EMidLotInstance::kPropVok3Cup},
    {0xA18B50B3, EMidLotInstance::kPropVok5Cup},
    {0x2D704E83, EMidLotInstance::kPropVokLeftCup},
};
constexpr MidLotByAnim kMidLotPoles[] = {
    {0x44DF36DA, EMidLotInstance::kPropVok2Pole},
    {0x9C84F2FE, EMidLotInstance::kPropVok4Pole},
    {0xF208E9BF, EMidLotInstance::kPropVok5Pole},
};

// An animation not in the table makes the object generic.
template <size_t N>
MidLotType ByAnim(const MidLotByAnim (&table)[N], uint32_t animID)
{
    for (const MidLotByAnim& e : table)
        if (e.animID == animID) return e.type;
    return EMidLotInstance::kGenericObject;
}

// The neighbourhood's progress records the earthquake as this tutorial
// flag; the scenery it leaves behind waits for it, and so does it without
// a neighbourhood.
constexpr int16_t kEarthquakeUnlock = 17;

bool PostEarthquakeSceneryShown()
{
    Neighborhood* const hood = GetNeighborhood();
    return hood && hood->GetGoalAndUnlockData().IsUnlocked(IGoalUnlock::kUnlockTypeTutorial, kEarthquakeUnlock);
}

}  // namespace

// Trees, boat, dock and microphone are known by model alone. The cups are looked up under the id
// of kPropVok0Cup and the poles under that of kPropVok2Pole, then told apart by animation: the cup
// model with animation 0xA18B50B3 gives kPropVok5Cup.
MidLotType ERLevel::MidLotObjectType(const MidLotObject& record)
{
    const uint32_t model = record.modelID;
    for (const MidLotTree& tree : kMidLotTrees)
        if (model == kMidLotObjectResIDs[tree.type]) return tree.type;
    for (const MidLotType t : {EMidLotInstance::kBoatType, EMidLotInstance::kDockType,
                               EMidLotInstance::kPropVokMicrophone})
        if (model == kMidLotObjectResIDs[t]) return t;
    if (model == kMidLotObjectResIDs[EMidLotInstance::kPropVok0Cup]) return ByAnim(kMidLotCups, record.animID);
    if (model == kMidLotObjectResIDs[EMidLotInstance::kPropVok2Pole]) return ByAnim(kMidLotPoles, record.animID);
    return EMidLotInstance::kGenericObject;
}

void ERLevel::CreateMidLotObjects()
{
    // The count was read from the file: it holds no more records than came
    // with it, nor more than the array takes.
    int32_t n = m_numMidlotInstances;
    if (n > int32_t(m_midLotObj.size())) n = int32_t(m_midLotObj.size());
    if (n > kMaxMidlotInstances) n = kMaxMidlotInstances;
    if (n < 0) n = 0;
    for (int32_t i = 0; i < n; ++i) {
        MidLotObject& record = m_midLotObj[size_t(i)];
        const MidLotType type = MidLotObjectType(record);
        // A tree's record is rewritten in place, before the factory receives it. The type has to
        // be worked out first: none of the new model ids is in kMidLotObjectResIDs, so a rewritten
        // record would be typed as generic.
        for (const MidLotTree& tree : kMidLotTrees) {
            if (tree.type != type) continue;
            record.charID = kMidLotTreeCharID;
            record.modelID = tree.modelID;
            record.animID = tree.animID;
        }
        EMidLotInstance* const inst = MidLotInstanceFactory::GetSingleton()->CreateMidLotInstance(type, &record);
        // Slot i belongs to record i, and a failed creation is stored as null, so the lookups
        // below test each slot.
        m_pMidlotInstances[i] = inst;
        if (!inst) continue;
        inst->SetLevel(this);
        // Mid-lot objects are not filed through AddInstanceToRoom, which lists other receivers, so
        // the flag and the list entry are set here by hand.
        if (inst->ModelReceivesShadows()) {
            inst->m_instanceFlags |= EMidLotInstance::kShadowReceiver;
            AddShadowReceiver(inst);
        }
        // Visibility is decided once, at creation; this function does not follow a later unlock.
        if (inst->GetObjectType() == EMidLotInstance::kPostEarthquakeOnly) inst->SetVisible(PostEarthquakeSceneryShown());
    }
    // The limited count is written back, so later loops cover just the slots filled above.
    m_numMidlotInstances = n;
    m_bMidLotObjectsCreated = 1;
    if (TreeBranchManager* const branches = TreeBranchManager::GetManager()) branches->SetLevel(this);
    m_bMidlotInit = 1;
}

// Gives the first match in record order. The count may already come from the file before
// CreateMidLotObjects has run, which is another reason to test both the limit and the slot.
EMidLotInstance* ERLevel::FindMidLotInstance(MidLotType type) const
{
    for (int32_t i = 0; i < m_numMidlotInstances && i < kMaxMidlotInstances; ++i)
        if (m_pMidlotInstances[i] && m_pMidlotInstances[i]->GetObjectType() == type) return m_pMidlotInstances[i];
    return nullptr;
}

// The result is emptied first, so matches from an earlier call do not pile up.
void ERLevel::GetAllMidLotInstances(MidLotType type, std::vector<EMidLotInstance*>& out) const
{
    out.clear();
    for (int32_t i = 0; i < m_numMidlotInstances && i < kMaxMidlotInstances; ++i)
        if (m_pMidlotInstances[i] && m_pMidlotInstances[i]->GetObjectType() == type) out.push_back(m_pMidlotInstances[i]);
}
