// TreeBranchManager: the fronds of the lot's trees and their sway. It owns
// 72 shared branch instances (two frond skeletons in 36 orientations), one
// frond spring per orientation and the draw data of the date and papaya
// frond models that hang on the palm skeleton. Each tree, a mid-lot tree or
// a tree object's drawable, sits in 16 of the 72 buckets; while the level
// draws, each shared branch is moved from tree tip to tree tip and drawn
// once per tree in its bucket. The level, the trees, the object module and
// the weather call it. One manager for the run, made on first use; tests
// start from a fresh one with ResetForTest.
#pragma once

#include "common/base/core/EVec.h"
#include "target/game/animation/simulation/AngularSpring.h"
#include "target/game/level/InstanceData.h"
#include "target/game/level/MidLotInstance.h"
#include "target/game/level/TreeInstance.h"

#include <cstdint>
#include <memory>
#include <vector>

class ERC;
class ERCharacter;
class ERLevel;
class IBaseVokInstance;
class IVokInstance;
struct EACNodeState;
struct EACTrack;
struct EMat4;

// The trees that carry one shared branch; none is owned.
class BranchTreeInfo {
public:
    void Init() {}
    void Add(TreeInstance* tree) { fTreeInstanceList.push_back(tree); }
    void Add(IVokInstance* obj) { fObjInstanceList.push_back(obj); }
    void Remove(TreeInstance* tree);
    void Remove(IVokInstance* obj);
    const std::vector<TreeInstance*>& GetMopList() const { return fTreeInstanceList; }
    const std::vector<IVokInstance*>& GetOrvelObjList() const { return fObjInstanceList; }

    std::vector<TreeInstance*> fTreeInstanceList;
    std::vector<IVokInstance*> fObjInstanceList;
};

class TreeBranchManager {
public:
    static constexpr int32_t kControllers = WindTree::kTotalBranchControllers;
    static constexpr int32_t kOrientations = WindTree::kTotalBranchOrientations;
    static constexpr int32_t kBranchesPerTree = 16;
    static constexpr uint32_t kPalmBranchId = 0x052CF601;
    static constexpr uint32_t kBananaBranchId = 0xE3623E2B;
    static constexpr uint32_t kBranchAnimId = 0xEE10D636;
    static constexpr uint32_t kDateFrondModelId = 0xF87F0989;
    static constexpr uint32_t kPapayaFrondModelId = 0x406A1029;

    static TreeBranchManager* GetManager();
    // Only while no console thread runs: the branches and frond models go
    // back to their managers, and the next GetManager makes a new one.
    static void ResetForTest();

    // GetManager runs Init once the manager is reachable.
    TreeBranchManager();
    ~TreeBranchManager();
    TreeBranchManager(const TreeBranchManager&) = delete;
    TreeBranchManager& operator=(const TreeBranchManager&) = delete;

    void Init();
    void Update();
    void DoAnimation();
    void Draw(ERC* prc);
    // The two extra frond sets are lit and sorted at the level's centre.
    void SetLevel(ERLevel* level);
    void AssignRandomBranches(TreeInstance* tree);
    void AssignRandomBranches(IVokInstance* obj);
    void RemoveMidLotObjectInstance(TreeInstance* tree);
    void RemoveOrvelObjectInstance(IVokInstance* obj);
    void RemoveOrvelObjectInstance(IBaseVokInstance* obj);
    void Reset();

    AngularSpring* GetBranchSpring(WindTree::eBranchOrientation o) const;
    // Pairs outside the table read (0, 0, 0) and keep nothing.
    EVec3 GetLastPosition(uint32_t style, uint32_t index) const;
    void SetLastPosition(const EVec3& pos, uint32_t style, uint32_t index);
    static int32_t GetBranchControllerForStyle(WindTree::eBranchStyle s)
    {
        return s == WindTree::kBananaBranch ? WindTree::kBananaBranchController : WindTree::kPalmBranchController;
    }
    float GetWindForceMultiplier() const { return m_windForceMultiplier; }
    static uint32_t GetBranchCharID(WindTree::eBranchAnimControllers c);
    static uint32_t GetBranchModelID(WindTree::eBranchAnimControllers c) { return GetBranchCharID(c); }
    static uint32_t GetPalmBranchModelID(WindTree::ePalmBranchType t);
    static EVec3 GetBranchCompositeEulerRotation(WindTree::eBranchOrientation o);
    static EVec3 GetBranchDirection(WindTree::eBranchOrientation o);
    static AngularSpring* CreateAngularSpring(EVec3& dir, float mass, float xArea, bool bEnableGravityUpdate);

    // cookie: the BranchInstance.
    static void AnimateBranch(uintptr_t cookie, EACTrack* track, const EMat4& matrix, ERCharacter* character,
                              EACNodeState* nodes);

    // The buckets, of both skeletons, that carry the tree.
    int32_t CountBranchesOf(const TreeInstance* tree) const;
    int32_t CountBranchesOf(const IVokInstance* obj) const;
    const BranchTreeInfo& GetBucket(int32_t c, int32_t o) const { return m_TreeBranchAssociation[c][o]; }
    BranchInstance* GetBranchInstance(int32_t c, int32_t o) const { return m_pBranchInstances[c][o]; }
    // [0] the date fronds, [1] the papaya fronds.
    InstanceData& GetAdditionalBranchData(int32_t i) { return m_AdditionalBranchInstances[i]; }

    EVec3 m_lastPosition[kControllers][kOrientations];
    BranchInstance* m_pBranchInstances[kControllers][kOrientations] = {};
    AngularSpring* m_pAngularSprings[kOrientations] = {};
    MidLotObject m_BranchData[kControllers][kOrientations];
    InstanceData m_AdditionalBranchInstances[2];
    BranchTreeInfo m_TreeBranchAssociation[kControllers][kOrientations];
    float m_windForceMultiplier = 10.0f;
    float m_maxAngularVelocity = 2.0f;
    ERLevel* m_pLevel = nullptr;

private:
    void ComputeMidLotData();
    void InitAddtionalPalmBranchInstances();
    void BuildBranchDigests(int32_t i);
    void DoLightingCalculations(int32_t i);
    // The extra frond data a tree of this style or type draws with; null
    // for the branch's own model.
    InstanceData* FrondDataFor(int32_t style);
    template <class Tree>
    void AssignBuckets(Tree* tree, int32_t controller);
    // Never destroyed: nothing may outlive it that its branches reach.
    static TreeBranchManager*& Slot();
};
