// KBXTarget: the in-game keyboard screen. Until the screen lands this is its
// least stand-in: it keeps the neighbour it is told to name.
#pragma once

class Neighbor;

class KBXTarget {
public:
    static void SetNeighborToBeNamed(Neighbor* neighbor) { s_pNeighborToBeNamed = neighbor; }
    static Neighbor* GetNeighborToBeNamed() { return s_pNeighborToBeNamed; }

private:
    static inline Neighbor* s_pNeighborToBeNamed = nullptr;
};
