/*
 * Sets up swaying trees and the shared fronds drawn at their tips. SetupCharacter starts an
 * instance's animation controller and gives its overlay track to a manager callback that receives
 * the instance itself. Drawing a frond fills an order table record with the frond, its owner and
 * the model data; when the entry is reached, a callback takes the owner's alpha and tip. The
 * frond's posed skeleton is then shifted from the last tip recorded in the branch manager to this
 * one, and one digest entry is drawn.
 */
#include "target/game/level/TreeInstance.h"

#include "common/base/core/EQuat.h"
#include "common/engine/graphics/E3DWindow.h"
#include "common/engine/graphics/EOrderTableData.h"
#include "common/engine/resource/ERModel.h"
#include "target/game/animation/TreeBranchManager.h"
#include "target/game/animation/TreeManager.h"
#include "target/game/level/ELevelDrawData.h"
#include "target/game/level/IVokInstance.h"

TreeInstance::TreeInstance(WindTree::eTreeType type, MidLotObject* record)
    : EMidLotInstance(record, kGenericObject), m_eTreeType(type)
{
}

TreeInstance::~TreeInstance()
{
    // RegisterBranchStyle handed this tree to the branch manager, so it is withdrawn here before
    // the memory goes.
    if (TreeBranchManager* const branches = TreeBranchManager::GetManager()) branches->RemoveMidLotObjectInstance(this);
}

void TreeInstance::Init() { EMidLotInstance::Init(); }

void TreeInstance::SetupCharacter()
{
    if (!m_pObjectData || m_pObjectData->charID == 0) return;
    m_AC.Init(m_pObjectData->charID, E_AC_OBJECT_WITH_OVERLAY_TYPE, 0);
    if (GetModel()) m_AC.SetModelScaler(GetModel()->m_scaler);
    RegisterTreeInstance();
    // The two enums number the fronds differently: the object style keeps 0 for none, so its date
    // frond is 2 while WindTree's is 1. A plain cast would pick the wrong frond.
    switch (m_eObjectStyle) {
    case kPalmBranch:
        RegisterBranchStyle(WindTree::kPalmBranch);
        break;
    case kDateBranch:
        RegisterBranchStyle(WindTree::kDateBranch);
        break;
    case kBananaBranch:
        RegisterBranchStyle(WindTree::kBananaBranch);
        break;
    case kPapayaBranch:
        RegisterBranchStyle(WindTree::kPapayaBranch);
        break;
    // The cast holds because tree types and branch styles share their numbers, such as 2 for
    // banana in both.
    default:
        // A record without a style hangs the fronds of its own tree type.
        RegisterBranchStyle(WindTree::eBranchStyle(m_eTreeType));
        break;
    }
}

void TreeInstance::RegisterTreeInstance()
{
    if (!m_pObjectData || m_pObjectData->charID == 0) return;
    // The track keeps a bare address of this tree. The controller is a member and instances cannot
    // be copied, so the two stay together.
    m_AC.SetProceduralTrack(E_AC_IDLE_OVERLAY_TRACK, nullptr, &TreeManager::AnimateTree,
                            reinterpret_cast<uintptr_t>(this));
}

void TreeInstance::RegisterBranchStyle(WindTree::eBranchStyle s)
{
    if (TreeBranchManager* const branches = TreeBranchManager::GetManager()) branches->AssignRandomBranches(this);
    m_eBranchType = s;
}

float TreeInstance::GetLength() const { return m_pObjectData ? m_pObjectData->fScale.z : 0.0f; }

// The record's x and y scales multiplied: 2 and 3 give 6. Without a record the area is zero.
float TreeInstance::GetArea() const { return m_pObjectData ? m_pObjectData->fScale.x * m_pObjectData->fScale.y : 0.0f; }

EVec3 TreeInstance::GetTreeTipPos() const
{
    // The tip is the position of the last node, so five nodes ask for node 4. A controller without
    // nodes gives the origin.
    const int32_t n = m_AC.GetNodeCount();
    if (n <= 0) return EVec3(0.0f);
    EMat4 m;
    m_AC.CalcNodeOrient(n - 1, m);
    return EVec3(m[3][0], m[3][1], m[3][2]);
}

BranchInstance::BranchInstance(MidLotObject* record) : EMidLotInstance(record, kGenericObject) {}

void BranchInstance::Init()
{
    EMidLotInstance::Init();
    switch (m_eObjectStyle) {
    case kDateBranch:
        m_eBranchStyle = WindTree::kDateBranch;
        break;
    case kBananaBranch:
        m_eBranchStyle = WindTree::kBananaBranch;
        break;
    case kPapayaBranch:
        m_eBranchStyle = WindTree::kPapayaBranch;
        break;
    // No style at all ends here too, so such a branch counts as a palm frond.
    default:
        m_eBranchStyle = WindTree::kPalmBranch;
        break;
    }
}

void BranchInstance::SetupCharacter()
{
    if (!m_pObjectData || m_pObjectData->charID == 0) return;
    m_AC.Init(m_pObjectData->charID, E_AC_OBJECT_WITH_OVERLAY_TYPE, 0);
    if (GetModel()) m_AC.SetModelScaler(GetModel()->m_scaler);
    RegisterBranchInstance();
}

void BranchInstance::RegisterBranchInstance()
{
    m_AC.SetProceduralTrack(E_AC_IDLE_OVERLAY_TRACK, nullptr, &TreeBranchManager::AnimateBranch,
                            reinterpret_cast<uintptr_t>(this));
}

uint32_t BranchInstance::VisibilityTest(E3DWindow& w)
{
    if (m_visFlags == 1) return 1;
    // The sphere is centred on the posed root because UpdateDrawPosition moves the node matrices
    // and leaves m_bPos alone. The radius is the box's whole diagonal, 5 for a box of 3 by 4 by 0,
    // which reaches every corner from any root inside the box.
    const EMat4& root = m_AC.GetNodeMatrix(0);
    const EVec3 diagonal = m_bPos.vMax - m_bPos.vMin;
    const EBoundSphere sphere(EVec3(root[3][0], root[3][1], root[3][2]), diagonal.Mag());
    return uint32_t(w.Test(sphere));
}

void BranchInstance::UpdateDrawPosition(const EVec3& d)
{
    const int32_t n = m_AC.GetNodeCount();
    // Every node takes the same offset in its translation row, so the pose keeps its shape and
    // rotation.
    for (int32_t i = 0; i < n; ++i) {
        EMat4& m = m_AC.GetNodeMatrix(i);
        m[3][0] += d.x;
        m[3][1] += d.y;
        m[3][2] += d.z;
    }
}

void BranchInstance::UpdateDrawRotation(const EVec3& e)
{
    EQuat q;
    q.SetEuler(e.x, -e.y, e.z);
    q.ToMat4(m_mOrient);
}

void BranchInstance::Draw(ERC* rc, TreeInstance* tree, InstanceData* data)
{
    // The owner travels as an integer, so each overload must pair it with the callback that casts
    // it back to the same type.
    DrawFor(rc, reinterpret_cast<uintptr_t>(tree), &BranchMidOrderTableCallback, data);
}

void BranchInstance::Draw(ERC* rc, IVokInstance* owner, InstanceData* data)
{
    DrawFor(rc, reinterpret_cast<uintptr_t>(owner), &BranchVokOrderTableCallback, data);
}

void BranchInstance::DrawFor(ERC* rc, uintptr_t owner, EOrderTableData::Callback callback, InstanceData* data)
{
    if (!data) data = &m_instanceData;
    if (!data->m_pModel) return;
    const bool transparent = GetInstAlpha() < 1.0f;
    EOrderTableData record;
    // The record points into data and does not copy it, so data has to live until the callback has
    // run.
    record.pvPos = &data->m_boundSphere.vCenter;
    record.pInstance = this;
    record.callbackParam1 = owner;
    record.callbackParam3 = reinterpret_cast<uintptr_t>(data);
    record.m_flags = kRawOrderTableEntry;
    record.pfnCallback = callback;
    // A transparent frond gets no setup here, since DrawEntryAt wraps its own setup and finish
    // around each entry.
    if (!transparent) DrawSetup(rc, data);
    DrawDigests(rc, record, transparent, data);
    if (!transparent) DrawFinish(rc);
}

void BranchInstance::DrawEntryAt(ELevelDrawData& dd, EOrderTableData* e, int32_t treeType, const EVec3& tip)
{
    auto* const self = static_cast<BranchInstance*>(e->pInstance);
    auto* const data = reinterpret_cast<InstanceData*>(e->callbackParam3);
    if (!self || !data) return;
    TreeBranchManager* const branches = TreeBranchManager::GetManager();
    if (branches) {
        // With the last tip at (10, 4, 6) and this one at (12, 4, 7) the skeleton moves by (2, 0,
        // 1). A further entry for the same tip moves it by nothing.
        const EVec3 last = branches->GetLastPosition(uint32_t(treeType), uint32_t(self->m_eBranchOrientation));
        self->UpdateDrawPosition(tip - last);
        // Recorded together with the move: were it skipped, the next difference would count this
        // move again.
        branches->SetLastPosition(tip, uint32_t(treeType), uint32_t(self->m_eBranchOrientation));
    }
    if (e->callbackParam2 >= uintptr_t(data->m_nDigest)) return;
    self->DrawSetup(dd.prc, data);
    self->DrawDigest(dd.prc, &data->m_pDigest[e->callbackParam2]);
    self->DrawFinish(dd.prc);
}

void BranchInstance::BranchMidOrderTableCallback(ELevelDrawData& dd, EOrderTableData* e)
{
    auto* const tree = reinterpret_cast<TreeInstance*>(e->callbackParam1);
    auto* const self = static_cast<BranchInstance*>(e->pInstance);
    if (!tree || !self) return;
    // The frond is shared between trees, so it takes the alpha of the tree being drawn each time.
    self->SetInstAlpha(tree->GetInstAlpha());
    DrawEntryAt(dd, e, tree->GetTreeType(), tree->GetTreeTipPos());
}

void BranchInstance::BranchVokOrderTableCallback(ELevelDrawData& dd, EOrderTableData* e)
{
    auto* const owner = reinterpret_cast<IVokInstance*>(e->callbackParam1);
    auto* const self = static_cast<BranchInstance*>(e->pInstance);
    if (!owner || !self) return;
    self->SetInstAlpha(owner->GetInstAlpha());
    DrawEntryAt(dd, e, owner->GetTreeType(), owner->GetLastNodePos());
}
