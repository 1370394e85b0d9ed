// TreeManager: the springs that sway the lot's tree trunks, driven once a
// frame by the level. Until it lands this is its least stand-in: one
// manager made on first use, which counts its frames; the trunks'
// procedural tracks (of the lot's trees and of tree objects) do nothing, so
// trees stand still.
#pragma once

#include "common/base/core/EVec.h"

#include <cstdint>

class ERCharacter;
struct EACNodeState;
struct EACTrack;
struct EMat4;

class TreeManager {
public:
    static TreeManager* GetManager()
    {
        if (!s_pManager) s_pManager = &Default();
        return s_pManager;
    }
    static void SetManagerForTest(TreeManager* manager) { s_pManager = manager; }

    void Update() { ++m_Updates; }
    int32_t CountUpdates() const { return m_Updates; }
    static void AnimateTree(uintptr_t, EACTrack*, const EMat4&, ERCharacter*, EACNodeState*) {}
    static void AnimateOrvelTree(uintptr_t, EACTrack*, const EMat4&, ERCharacter*, EACNodeState*) {}

private:
    static TreeManager& Default()
    {
        static TreeManager manager;
        return manager;
    }
    int32_t m_Updates = 0;
    static inline TreeManager* s_pManager = nullptr;
};
