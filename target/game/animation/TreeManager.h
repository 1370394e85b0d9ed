// TreeManager: the animation of the lot's trees, driven once a frame by the
// level. Until it lands this is its least stand-in: a manager only when a
// test installs one, which counts its frames.
#pragma once

#include <cstdint>

class TreeManager {
public:
    static TreeManager* GetManager() { return s_pManager; }
    static void SetManagerForTest(TreeManager* manager) { s_pManager = manager; }

    void Update() { ++m_Updates; }
    int32_t CountUpdates() const { return m_Updates; }

private:
    int32_t m_Updates = 0;
    static inline TreeManager* s_pManager = nullptr;
};
