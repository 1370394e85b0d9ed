/*
 * Draws the foliage of many trees with a small set of shared branch instances, one per controller
 * and orientation. Each tree or object is entered in buckets of the same layout, and Draw moves
 * the shared instance from tip to tip through its bucket. One spring per orientation steps under
 * the wind in Update, and AnimateBranch bends the branch's joints from it. Init has to run before
 * any other use, because the other methods dereference the springs and instances without a null
 * test.
 */
#include "target/game/animation/TreeBranchManager.h"

#include "common/base/core/EMat4.h"
#include "common/base/core/EQuat.h"
#include "common/base/core/MathUtil.h"
#include "common/base/core/Rand.h"
#include "common/engine/core/FrameGlobals.h"
#include "common/engine/graphics/E3DWindow.h"
#include "common/engine/graphics/EACNodeState.h"
#include "common/engine/graphics/EAnimController.h"
#include "common/engine/graphics/EWindow.h"
#include "common/engine/resource/ERModel.h"
#include "common/engine/resource/KindManagers.h"
#include "target/game/animation/SwayWeather.h"
#include "target/game/level/ERLevel.h"
#include "target/game/level/EInstance.h"
#include "target/game/level/IVokInstance.h"

#include <algorithm>

namespace {

constexpr float kBranchMass = 10.0f;
constexpr float kBranchArea = 1.0f;
// Orientations are numbered heading first, three pitches to a heading, so twelve headings of 30
// degrees close the circle.
constexpr float kHeadingStep = 30.0f;
constexpr float kPitchDegrees[WindTree::kTotalBranchPitches] = {-30.0f, 0.0f, 30.0f};

// Compares addresses and removes every copy; an item that is not in the list changes nothing.
template <class T>
void RemoveAll(std::vector<T*>& list, const T* item)
{
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace

void BranchTreeInfo::Remove(TreeInstance* tree) { RemoveAll(fTreeInstanceList, tree); }

void BranchTreeInfo::Remove(IVokInstance* obj) { RemoveAll(fObjInstanceList, obj); }

// Returns a reference to the one static pointer, so GetManager can fill it and ResetForTest can
// clear it. Calling this alone creates no manager.
TreeBranchManager*& TreeBranchManager::Slot()
{
    static TreeBranchManager* manager = nullptr;
    return manager;
}

TreeBranchManager* TreeBranchManager::GetManager()
{
    TreeBranchManager*& slot = Slot();
    if (!slot) {
        // In the slot before Init: the branches it makes may already pose,
        // and their callbacks ask for the manager.
        slot = new TreeBranchManager;
        slot->Init();
    }
    return slot;
}

// The next GetManager call builds a fresh manager; pointers obtained before the reset are
// dangling.
void TreeBranchManager::ResetForTest()
{
    delete Slot();
    Slot() = nullptr;
}

TreeBranchManager::TreeBranchManager()
{
    for (auto& row : m_lastPosition)
        for (EVec3& p : row) p.Set(0.0f);
}

// Branch instances go through SafeDelete rather than delete, while the springs are plain heap
// objects owned here. ReleaseModel gives back the models that InitAddtionalPalmBranchInstances
// took with AddRef.
TreeBranchManager::~TreeBranchManager()
{
    for (auto& row : m_pBranchInstances)
        for (BranchInstance*& b : row) {
            if (b) b->SafeDelete();
            b = nullptr;
        }
    for (AngularSpring*& s : m_pAngularSprings) {
        delete s;
        s = nullptr;
    }
    for (InstanceData& data : m_AdditionalBranchInstances) data.ReleaseModel();
}

void TreeBranchManager::Init()
{
    m_windForceMultiplier = 10.0f;
    m_maxAngularVelocity = 2.0f;
    // The records must be filled before the loop below, because each branch is constructed on the
    // address of its own record and initialised at once.
    ComputeMidLotData();
    for (auto& row : m_TreeBranchAssociation)
        for (BranchTreeInfo& bucket : row) bucket.Init();
    // Springs come before branches: a branch that poses during its Init looks up its spring, and
    // would be left unbent if the slot were still null.
    for (int32_t o = 0; o < kOrientations; ++o) {
        EVec3 dir = GetBranchDirection(WindTree::eBranchOrientation(o));
        m_pAngularSprings[o] = CreateAngularSpring(dir, kBranchMass, kBranchArea, true);
    }
    for (int32_t c = 0; c < kControllers; ++c) {
        for (int32_t o = 0; o < kOrientations; ++o) {
            const auto orient = WindTree::eBranchOrientation(o);
            BranchInstance* const b = new BranchInstance(&m_BranchData[c][o]);
            m_pBranchInstances[c][o] = b;
            b->Init();
            b->SetBranchOrientation(orient);
            b->UpdateDrawRotation(GetBranchCompositeEulerRotation(orient));
        }
    }
    InitAddtionalPalmBranchInstances();
}

void TreeBranchManager::ComputeMidLotData()
{
    for (int32_t c = 0; c < kControllers; ++c) {
        for (int32_t o = 0; o < kOrientations; ++o) {
            // Overwritten with a fresh record first, so no field keeps an old value. The two sets
            // share orientations and differ only in character and model.
            MidLotObject& r = m_BranchData[c][o];
            r = MidLotObject();
            r.fTransform.Set(0.0f);
            r.fRotation = GetBranchCompositeEulerRotation(WindTree::eBranchOrientation(o));
            r.fScale.Set(1.0f);
            r.charID = GetBranchCharID(WindTree::eBranchAnimControllers(c));
            r.modelID = GetBranchModelID(WindTree::eBranchAnimControllers(c));
            r.animID = kBranchAnimId;
        }
    }
}

void TreeBranchManager::InitAddtionalPalmBranchInstances()
{
    for (int32_t t = WindTree::kDateFrond; t <= WindTree::kPapayaFrond; ++t) {
        // t - 1 puts the date frond in slot 0 and the papaya frond in slot 1, the slots
        // FrondDataFor hands out.
        InstanceData& data = m_AdditionalBranchInstances[t - 1];
        data.m_modelId = GetPalmBranchModelID(WindTree::ePalmBranchType(t));
        data.m_pModel = _modelman.AddRef(data.m_modelId, nullptr, 0);
        // The papaya fronds are never tried when the date fronds failed.
        if (!data.m_pModel) break;
        // Runs only once the model is known to be loaded, as does the colour test after it.
        BuildBranchDigests(t - 1);
        if (data.m_pModel->HasModifiableColor()) data.m_materialColorOverride = 0;
    }
}

void TreeBranchManager::BuildBranchDigests(int32_t i) { EMidLotInstance::BuildDigestEntries(m_AdditionalBranchInstances[i]); }

// Hands the level to every branch and keeps it for the light calculation. A null level is accepted
// and puts the centre of both frond sets at the origin.
void TreeBranchManager::SetLevel(ERLevel* level)
{
    for (auto& row : m_pBranchInstances)
        for (BranchInstance* b : row) b->SetLevel(level);
    m_pLevel = level;
    // Nothing else places these two sets, so they take the middle of the lot.
    EVec3 centre(0.0f);
    if (level) {
        const EBound3 bounds = level->CalcBounds();
        centre = (bounds.vMin + bounds.vMax) * 0.5f;
    }
    for (InstanceData& data : m_AdditionalBranchInstances) data.m_boundSphere.vCenter = centre;
}

uint32_t TreeBranchManager::GetBranchCharID(WindTree::eBranchAnimControllers c)
{
    return c == WindTree::kBananaBranchController ? kBananaBranchId : kPalmBranchId;
}

uint32_t TreeBranchManager::GetPalmBranchModelID(WindTree::ePalmBranchType t)
{
    switch (t) {
    case WindTree::kDateFrond: return kDateFrondModelId;
    case WindTree::kPapayaFrond: return kPapayaFrondModelId;
    default: return kPalmBranchId;
    }
}

EVec3 TreeBranchManager::GetBranchCompositeEulerRotation(WindTree::eBranchOrientation o)
{
    // Orientation 7 has heading 7 / 3 = 2, or 60 degrees, and pitch 7 % 3 = 1, or 0 degrees.
    // AssignBuckets relies on the same numbering.
    const int32_t heading = int32_t(o) / WindTree::kTotalBranchPitches;
    const int32_t pitch = int32_t(o) % WindTree::kTotalBranchPitches;
    EMat4 m;
    m.Id();
    // Pitch is applied before heading, so the branch is tilted in its own plane and then swung
    // round z; the other order would tilt every heading about the same fixed axis.
    m.RotateY(ANGLE_DTOR(kPitchDegrees[pitch]));
    m.PostRotateZ(ANGLE_DTOR(float(heading) * kHeadingStep));
    return m.ToEulerXYZ();
}

// Turns the x axis by the orientation's rotation, going through the same Euler angles the drawn
// branch receives, so spring and model start out pointing the same way.
EVec3 TreeBranchManager::GetBranchDirection(WindTree::eBranchOrientation o)
{
    const EVec3 e = GetBranchCompositeEulerRotation(o);
    EQuat q;
    q.SetEuler(e.x, e.y, e.z);
    EMat4 m;
    q.ToMat4(m);
    return _X_AXIS * m;
}

AngularSpring* TreeBranchManager::CreateAngularSpring(EVec3& dir, float mass, float xArea, bool bEnableGravityUpdate)
{
    return new AngularSpring(dir, mass, xArea, bEnableGravityUpdate);
}

// Enters a tree in sixteen different buckets of controller row c. The twelve headings split into
// three interleaved groups of four: one group gets both an up and a down branch, the other two get
// one branch of random pitch per heading. Nothing here checks for an earlier entry, so a second
// call for the same tree adds another sixteen.
template <class Tree>
void TreeBranchManager::AssignBuckets(Tree* tree, int32_t c)
{
    const int32_t v = Rand() % 3;
    int32_t p[8];
    for (int32_t& pitch : p) pitch = Rand() % 3;
    // The three heading residues modulo 3: v takes an up and a down branch
    // at its four headings, A and B one branch of random pitch at theirs.
    const int32_t a = v == 0 ? 1 : 0;
    // With a, this makes a, b and v a permutation of 0, 1 and 2: v = 0 gives 1 and 2, v = 1 gives
    // 0 and 2, v = 2 gives 0 and 1. No heading is used by two groups.
    const int32_t b = v == 2 ? 1 : 2;
    BranchTreeInfo* const buckets = m_TreeBranchAssociation[c];
    // With a = 0, k = 1 and pitch 2 the bucket is 3 * 3 + 2 = 11. The largest index the three
    // loops can reach is 35.
    for (int32_t k = 0; k < 4; ++k) buckets[3 * (a + 3 * k) + p[k]].Add(tree);
    for (int32_t k = 0; k < 4; ++k) buckets[3 * (b + 3 * k) + p[k + 4]].Add(tree);
    for (int32_t k = 0; k < 4; ++k) {
        // Pitch 0 and pitch 2 of the same heading: for v = 1 and k = 2 that is heading 7, buckets
        // 21 and 23.
        buckets[3 * (v + 3 * k)].Add(tree);
        buckets[3 * (v + 3 * k) + 2].Add(tree);
    }
}

void TreeBranchManager::AssignRandomBranches(TreeInstance* tree)
{
    if (!tree) return;
    AssignBuckets(tree, GetBranchControllerForStyle(WindTree::eBranchStyle(tree->GetTreeType())));
}

void TreeBranchManager::AssignRandomBranches(IVokInstance* obj)
{
    if (!obj) return;
    AssignBuckets(obj, GetBranchControllerForStyle(WindTree::eBranchStyle(obj->GetTreeType())));
}

// Searches both controller rows, since the random choice of buckets is not remembered anywhere. It
// compares pointers only and must run before the tree is destroyed, or Draw would follow a
// dangling pointer.
void TreeBranchManager::RemoveMidLotObjectInstance(TreeInstance* tree)
{
    for (auto& row : m_TreeBranchAssociation)
        for (BranchTreeInfo& bucket : row) bucket.Remove(tree);
}

void TreeBranchManager::RemoveOrvelObjectInstance(IVokInstance* obj)
{
    for (auto& row : m_TreeBranchAssociation)
        for (BranchTreeInfo& bucket : row) bucket.Remove(obj);
}

// Buckets hold IVokInstance pointers, so the base interface is converted first; a null object is
// ignored.
void TreeBranchManager::RemoveOrvelObjectInstance(IBaseVokInstance* obj)
{
    if (obj) RemoveOrvelObjectInstance(obj->GetVokInstance());
}

// Counts entries, not distinct buckets, so a tree assigned twice shows up in the total.
int32_t TreeBranchManager::CountBranchesOf(const TreeInstance* tree) const
{
    int32_t n = 0;
    for (const auto& row : m_TreeBranchAssociation)
        for (const BranchTreeInfo& bucket : row) n += int32_t(std::count(bucket.GetMopList().begin(), bucket.GetMopList().end(), tree));
    return n;
}

int32_t TreeBranchManager::CountBranchesOf(const IVokInstance* obj) const
{
    int32_t n = 0;
    for (const auto& row : m_TreeBranchAssociation)
        for (const BranchTreeInfo& bucket : row)
            n += int32_t(std::count(bucket.GetOrvelObjList().begin(), bucket.GetOrvelObjList().end(), obj));
    return n;
}

// Resets the springs only; bucket membership and last positions stay as they are.
void TreeBranchManager::Reset()
{
    for (AngularSpring* s : m_pAngularSprings) s->Reset();
}

// An orientation out of range gives null, which AnimateBranch takes as a reason to leave the pose
// alone.
AngularSpring* TreeBranchManager::GetBranchSpring(WindTree::eBranchOrientation o) const
{
    return o >= 0 && o < kOrientations ? m_pAngularSprings[o] : nullptr;
}

// Positions are kept per controller, so styles that map to the same controller share one entry. An
// index out of range reads as zero, and SetLastPosition ignores it.
EVec3 TreeBranchManager::GetLastPosition(uint32_t style, uint32_t index) const
{
    if (index >= uint32_t(kOrientations)) return EVec3(0.0f);
    return m_lastPosition[GetBranchControllerForStyle(WindTree::eBranchStyle(style))][index];
}

void TreeBranchManager::SetLastPosition(const EVec3& pos, uint32_t style, uint32_t index)
{
    if (index >= uint32_t(kOrientations)) return;
    m_lastPosition[GetBranchControllerForStyle(WindTree::eBranchStyle(style))][index] = pos;
}

void TreeBranchManager::Update()
{
    // Cleared before the sway test, so even a frame without sway starts Draw from zero and the
    // first tip in each bucket is passed on whole.
    for (auto& row : m_lastPosition)
        for (EVec3& p : row) p.Set(0.0f);
    if (!SwayStepsThisFrame(SwayKind::kBranches)) return;
    for (auto& row : m_pBranchInstances)
        for (BranchInstance* b : row) b->Update();
    // Read once, so all springs of a frame step under the same wind.
    const SwayWind wind = ReadSwayWind(m_windForceMultiplier);
    for (AngularSpring* s : m_pAngularSprings) s->Update(_dt, wind);
    DoLightingCalculations(0);
    DoLightingCalculations(1);
}

// Lights frond set i at the centre SetLevel chose, not at any single tree, so all fronds of a kind
// share one lighting result.
void TreeBranchManager::DoLightingCalculations(int32_t i)
{
    InstanceData& data = m_AdditionalBranchInstances[i];
    CalcOutdoorLights(m_pLevel, data.m_boundSphere.vCenter, data.m_lights);
}

// Poses each shared instance once, however many trees use it, so trees in the same bucket bend
// alike.
void TreeBranchManager::DoAnimation()
{
    for (auto& row : m_pBranchInstances)
        for (BranchInstance* b : row) b->DoAnimation();
}

// Null for every other style tells Draw there is no replacement frond data to pass.
InstanceData* TreeBranchManager::FrondDataFor(int32_t style)
{
    if (style == WindTree::kDateBranch) return &m_AdditionalBranchInstances[0];
    if (style == WindTree::kPapayaBranch) return &m_AdditionalBranchInstances[1];
    return nullptr;
}

void TreeBranchManager::Draw(ERC* prc)
{
    E3DWindow* const win = EWindow::GetCurrent3DWindow();
    if (!win) return;
    for (int32_t c = 0; c < kControllers; ++c) {
        for (int32_t o = 0; o < kOrientations; ++o) {
            BranchInstance* const b = m_pBranchInstances[c][o];
            EVec3& last = m_lastPosition[c][o];
            for (TreeInstance* tree : m_TreeBranchAssociation[c][o].GetMopList()) {
                const EVec3 tip = tree->GetTreeTipPos();
                // The shared branch is moved by the difference from the previous tip: with tips at
                // 10 and then 14 along one axis it receives 10, then 4.
                b->UpdateDrawPosition(tip - last);
                // Recorded before the visibility test, because the branch has already moved;
                // skipping it for a culled tree would shift every later one in the bucket.
                last = tip;
                if (b->VisibilityTest(*win) & 1) continue;
                // Set again for each tree, since the instance still carries the alpha of the one
                // drawn before.
                b->SetInstAlpha(tree->GetInstAlpha());
                b->Draw(prc, tree, FrondDataFor(tree->GetBranchStyle()));
            }
            // Continues from the last tree's tip, because both lists move the same instance and
            // share one last position.
            for (IVokInstance* obj : m_TreeBranchAssociation[c][o].GetOrvelObjList()) {
                const EVec3 tip = obj->GetLastNodePos();
                b->UpdateDrawPosition(tip - last);
                last = tip;
                if (b->VisibilityTest(*win) & 1) continue;
                b->SetInstAlpha(obj->GetInstAlpha());
                b->Draw(prc, obj, FrondDataFor(obj->GetTreeType()));
            }
        }
    }
}

// Bends one branch by layering its orientation's spring rotation on the joints. The cookie is cast
// back unchecked, so it has to be the address of a BranchInstance.
void TreeBranchManager::AnimateBranch(uintptr_t cookie, EACTrack* track, const EMat4&, ERCharacter*,
                                      EACNodeState* nodes)
{
    if (!cookie || !track || !nodes) return;
    BranchInstance* const branch = reinterpret_cast<BranchInstance*>(cookie);
    const AngularSpring* const spring = GetManager()->GetBranchSpring(branch->GetBranchOrient());
    if (!spring) return;
    const int32_t n = branch->GetAnimController()->GetNodeCount();
    // Each joint takes an even share of the tip angle.
    const float share = n > 1 ? 2.0f / float(n - 1) : 0.0f;
    // Nodes 0 and 1 are left untouched. With five nodes the share is 2 / 4 = 0.5, given to nodes
    // 2, 3 and 4; with two nodes or fewer nothing is layered.
    for (int32_t i = 2; i < n; ++i) {
        EACNodeState state;
        state.SetDefault();
        spring->ComputeTipRotationTranslation(state.qRot, state.vTrans, share);
        // The spring also yields a translation; dropping it makes each joint rotate in place, so
        // the branch keeps its length.
        state.vTrans.Set(0.0f);
        state.vScale.Set(1.0f);
        state.flags |= EACNodeState::kTransformAnimated;
        EAnimController::Layer(1.0f, nodes[i], state);
    }
}
