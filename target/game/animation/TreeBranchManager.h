// TreeBranchManager: the fronds of the lot's trees, shared branch instances
// moved from tree tip to tree tip while the frame draws, and the buckets of
// object drawables that carry branches. Until it lands this is its least
// stand-in: one manager made on first use; it keeps the level it sways, the
// last tip position per tree type and branch orientation, and counts the
// trees it was given, the instances it was asked to drop and its frames.
// Its branch animation and its drawing do nothing: trees have no fronds.
#pragma once

#include "common/base/core/EVec.h"

#include <cstdint>

class ERC;
class ERCharacter;
class ERLevel;
class IBaseVokInstance;
class IVokInstance;
class TreeInstance;
struct EACNodeState;
struct EACTrack;
struct EMat4;

class TreeBranchManager {
public:
    static constexpr int32_t kTreeTypes = 4;
    static constexpr int32_t kOrientations = 36;

    static TreeBranchManager* GetManager()
    {
        if (!s_pManager) s_pManager = &Default();
        return s_pManager;
    }
    static void SetManagerForTest(TreeBranchManager* manager) { s_pManager = manager; }

    void AssignRandomBranches(TreeInstance*) { ++m_Assigned; }
    void AssignRandomBranches(IVokInstance*) { ++m_Assigned; }
    void RemoveMidLotObjectInstance(TreeInstance*) { ++m_TreesRemoved; }
    void RemoveOrvelObjectInstance(IBaseVokInstance*) { ++m_Removed; }
    // Out-of-range pairs read (0, 0, 0) and keep nothing.
    EVec3 GetLastPosition(int32_t treeType, int32_t orientation) const
    {
        return InRange(treeType, orientation) ? m_lastPos[treeType][orientation] : EVec3(0.0f);
    }
    void SetLastPosition(int32_t treeType, int32_t orientation, const EVec3& p)
    {
        if (InRange(treeType, orientation)) m_lastPos[treeType][orientation] = p;
    }
    static void AnimateBranch(uintptr_t, EACTrack*, const EMat4&, ERCharacter*, EACNodeState*) {}
    void Draw(ERC*) { ++m_Draws; }

    int32_t CountRemoved() const { return m_Removed; }
    int32_t CountTreesRemoved() const { return m_TreesRemoved; }
    int32_t CountAssigned() const { return m_Assigned; }
    int32_t CountDraws() const { return m_Draws; }
    void SetLevel(ERLevel* level) { m_pLevel = level; }
    ERLevel* GetLevel() const { return m_pLevel; }
    void Update() { ++m_Updates; }
    void DoAnimation() { ++m_Animations; }
    int32_t CountUpdates() const { return m_Updates; }
    int32_t CountAnimations() const { return m_Animations; }

private:
    static bool InRange(int32_t t, int32_t o) { return t >= 0 && t < kTreeTypes && o >= 0 && o < kOrientations; }
    static TreeBranchManager& Default()
    {
        static TreeBranchManager manager;
        return manager;
    }
    EVec3 m_lastPos[kTreeTypes][kOrientations] = {};
    int32_t m_Removed = 0;
    int32_t m_TreesRemoved = 0;
    int32_t m_Assigned = 0;
    int32_t m_Draws = 0;
    ERLevel* m_pLevel = nullptr;
    int32_t m_Updates = 0;
    int32_t m_Animations = 0;
    static inline TreeBranchManager* s_pManager = nullptr;
};
