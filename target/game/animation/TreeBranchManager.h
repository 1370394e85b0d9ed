// TreeBranchManager: the wind sway of trees, which keeps the drawables of
// objects with ambient sound in branch buckets. Until it lands this is its
// least stand-in: a manager only when a test installs one, which counts the
// instances it was asked to drop.
#pragma once

#include <cstdint>

class IBaseVokInstance;

class TreeBranchManager {
public:
    static TreeBranchManager* GetManager() { return s_pManager; }
    static void SetManagerForTest(TreeBranchManager* manager) { s_pManager = manager; }

    void RemoveOrvelObjectInstance(IBaseVokInstance*) { ++m_Removed; }
    int32_t CountRemoved() const { return m_Removed; }

private:
    int32_t m_Removed = 0;
    static inline TreeBranchManager* s_pManager = nullptr;
};
