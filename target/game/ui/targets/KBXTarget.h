// KBXTarget: the in-game keyboard screen. Until the screen lands this is its
// least stand-in: a screen with nothing to show that keeps the neighbour it
// is told to name.
#pragma once

#include "target/game/ui/targets/UIObjectBase.h"

class Neighbor;

class KBXTarget : public UIObjectBase {
public:
    static void SetNeighborToBeNamed(Neighbor* neighbor) { s_pNeighborToBeNamed = neighbor; }
    static Neighbor* GetNeighborToBeNamed() { return s_pNeighborToBeNamed; }

private:
    static inline Neighbor* s_pNeighborToBeNamed = nullptr;
};
