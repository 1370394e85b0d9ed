// The lot's trees and their fronds. A tree is a mid-lot instance whose
// trunk the tree manager sways through a procedural track; its fronds are
// branch instances the branch manager owns, one per branch kind and
// orientation, shared by every tree: drawing them for a tree first moves
// their posed skeleton from the tip of the tree they were last drawn on to
// this tree's tip.
#pragma once

#include "common/engine/graphics/EOrderTableData.h"
#include "target/game/level/MidLotInstance.h"

#include <cstdint>

class IVokInstance;

namespace WindTree {

enum eTreeType : int32_t {
    kPalmTree = 0,
    kDateTree = 1,
    kBananaTree = 2,
    kPapayaTree = 3,
    kTotalTreeTypes = 4,
    kErrorTree = 4,
};

enum eBranchStyle : int32_t {
    kPalmBranch = 0,
    kDateBranch = 1,
    kBananaBranch = 2,
    kPapayaBranch = 3,
    kTotalBranchStyles = 4,
};

enum eBranchPitch : int32_t { kBranchUp = 0, kBranchNeutral = 1, kBranchDown = 2, kTotalBranchPitches = 3 };

// 3 × (angle / 30) + pitch for the counter-clockwise angles 0 to 330.
enum eBranchOrientation : int32_t {
    kBranchUp_CCW0 = 0,
    kBranchNeutral_CCW0,
    kBranchDown_CCW0,
    kBranchUp_CCW30,
    kBranchNeutral_CCW30,
    kBranchDown_CCW30,
    kBranchUp_CCW60,
    kBranchNeutral_CCW60,
    kBranchDown_CCW60,
    kBranchUp_CCW90,
    kBranchNeutral_CCW90,
    kBranchDown_CCW90,
    kBranchUp_CCW120,
    kBranchNeutral_CCW120,
    kBranchDown_CCW120,
    kBranchUp_CCW150,
    kBranchNeutral_CCW150,
    kBranchDown_CCW150,
    kBranchUp_CCW180,
    kBranchNeutral_CCW180,
    kBranchDown_CCW180,
    kBranchUp_CCW210,
    kBranchNeutral_CCW210,
    kBranchDown_CCW210,
    kBranchUp_CCW240,
    kBranchNeutral_CCW240,
    kBranchDown_CCW240,
    kBranchUp_CCW270,
    kBranchNeutral_CCW270,
    kBranchDown_CCW270,
    kBranchUp_CCW300,
    kBranchNeutral_CCW300,
    kBranchDown_CCW300,
    kBranchUp_CCW330,
    kBranchNeutral_CCW330,
    kBranchDown_CCW330,
    kTotalBranchOrientations = 36,
};

// Palm, date and papaya fronds share one branch kind.
enum eBranchAnimControllers : int32_t {
    kPalmBranchController = 0,
    kDateBranchController = 0,
    kPapayaBranchController = 0,
    kBananaBranchController = 1,
    kTotalBranchControllers = 2,
};

// The frond models that hang on the palm skeleton; 0 is the palm's own.
enum ePalmBranchType : int32_t { kPalmFrond = 0, kDateFrond = 1, kPapayaFrond = 2 };

}  // namespace WindTree

class TreeInstance : public EMidLotInstance {
public:
    TreeInstance(WindTree::eTreeType type, MidLotObject* record);
    ~TreeInstance() override;

    void Init() override;
    void SetupCharacter() override;
    void RegisterTreeInstance();
    void RegisterBranchStyle(WindTree::eBranchStyle s);

    WindTree::eTreeType GetTreeType() const { return m_eTreeType; }
    WindTree::eBranchStyle GetBranchStyle() const { return m_eBranchType; }
    float GetLength() const;
    float GetArea() const;
    EVec3 GetTreeTipPos() const;

    WindTree::eTreeType m_eTreeType;
    WindTree::eBranchStyle m_eBranchType = WindTree::kPalmBranch;
};

class BranchInstance : public EMidLotInstance {
public:
    explicit BranchInstance(MidLotObject* record);
    ~BranchInstance() override = default;

    void Init() override;
    void SetupCharacter() override;
    void RegisterBranchInstance();
    uint32_t VisibilityTest(E3DWindow& w) override;
    void DrawDigest(ERC* rc, const DigestGeomShaderPtr* entry) override { EMidLotInstance::DrawDigest(rc, entry); }

    void SetBranchOrientation(WindTree::eBranchOrientation o) { m_eBranchOrientation = o; }
    WindTree::eBranchOrientation GetBranchOrient() const { return m_eBranchOrientation; }
    void UpdateDrawPosition(const EVec3& d);
    void UpdateDrawRotation(const EVec3& e);

    using EMidLotInstance::Draw;
    // Null data draws with the branch's own.
    void Draw(ERC* rc, TreeInstance* tree, InstanceData* data);
    void Draw(ERC* rc, IVokInstance* owner, InstanceData* data);
    static void BranchMidOrderTableCallback(ELevelDrawData& dd, EOrderTableData* e);
    static void BranchVokOrderTableCallback(ELevelDrawData& dd, EOrderTableData* e);

    WindTree::eBranchStyle m_eBranchStyle = WindTree::kPalmBranch;
    WindTree::eBranchOrientation m_eBranchOrientation = WindTree::kBranchUp_CCW0;

private:
    void DrawFor(ERC* rc, uintptr_t owner, EOrderTableData::Callback callback, InstanceData* data);
    // The move from the owner's last drawn tip to its tip now, then the entry.
    static void DrawEntryAt(ELevelDrawData& dd, EOrderTableData* e, int32_t treeType, const EVec3& tip);
};
