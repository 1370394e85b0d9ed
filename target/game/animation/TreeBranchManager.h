// TreeBranchManager: the wind sway of trees, which keeps the drawables of
// objects with ambient sound in branch buckets. Until it lands this is its
// least stand-in: a manager only when a test installs one, which counts the
// instances it was asked to drop, keeps the level it sways and counts its
// frames; the sway itself does nothing.
#pragma once

#include <cstdint>

class ERLevel;
class IBaseVokInstance;

class TreeBranchManager {
public:
    static TreeBranchManager* GetManager() { return s_pManager; }
    static void SetManagerForTest(TreeBranchManager* manager) { s_pManager = manager; }

    void RemoveOrvelObjectInstance(IBaseVokInstance*) { ++m_Removed; }
    int32_t CountRemoved() const { return m_Removed; }
    void SetLevel(ERLevel* level) { m_pLevel = level; }
    ERLevel* GetLevel() const { return m_pLevel; }
    void Update() { ++m_Updates; }
    void DoAnimation() { ++m_Animations; }
    int32_t CountUpdates() const { return m_Updates; }
    int32_t CountAnimations() const { return m_Animations; }

private:
    int32_t m_Removed = 0;
    ERLevel* m_pLevel = nullptr;
    int32_t m_Updates = 0;
    int32_t m_Animations = 0;
    static inline TreeBranchManager* s_pManager = nullptr;
};
