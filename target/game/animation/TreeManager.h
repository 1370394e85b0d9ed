// TreeManager: bends the trunks of the lot's trees in the wind. One trunk
// spring per tree type, stepped once a frame by the level; every tree of a
// type sways in step with the others, its own height and thickness scaling
// the bend. The trees' animation controllers pull the bend through the
// procedural-track callbacks here. One manager for the run, made on first
// use; tests start from a fresh one with ResetForTest.
#pragma once

#include "target/game/animation/simulation/LinearSpring2D.h"
#include "target/game/level/TreeInstance.h"

#include <cstdint>
#include <memory>

class ERCharacter;
class EAnimController;
struct EACNodeState;
struct EACTrack;
struct EMat4;

class TreeManager {
public:
    static TreeManager* GetManager();
    // Only while no console thread runs: the next GetManager makes a new one.
    static void ResetForTest();

    TreeManager() { Init(); }
    void Init();

    float GetWindForceMultiplier() const { return m_windForceMultiplier; }
    // Null for kErrorTree and beyond.
    LinearSpring2D* GetTreeTrunkSpring(WindTree::eTreeType type) const;
    void Update();
    void Reset();

    // cookie: the TreeInstance.
    static void AnimateTree(uintptr_t cookie, EACTrack* track, const EMat4& matrix, ERCharacter* character,
                            EACNodeState* nodes);
    // cookie: the tree object's IVokInstance; it bends as a tree of the
    // spring's own size.
    static void AnimateOrvelTree(uintptr_t cookie, EACTrack* track, const EMat4& matrix, ERCharacter* character,
                                 EACNodeState* nodes);

    std::unique_ptr<LinearSpring2D> m_pTreeTrunk[WindTree::kTotalTreeTypes];
    float m_windForceMultiplier = 50.0f;
    float m_maxTrunkPosition = 20.0f;
    float m_maxTrunkVelocity = 10.0f;

private:
    // Layers the trunk bend onto nodes 2 onward: the root and the trunk's
    // base stay put.
    static void BendTrunk(WindTree::eTreeType type, const EAnimController* ac, float lengthRatio, float areaRatio,
                          EACNodeState* nodes);
    static TreeManager*& Slot();
};
