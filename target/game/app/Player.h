// Player: the record of the one local player inside the game data: the
// primary neighbour (a cache refreshed on each look-up), and the pie menu
// and game camera it owns, made by the first Reset and kept to the end.
#pragma once

#include "common/base/core/EVec.h"

class EVoksCam;
class FlashPiMenu;
class Neighbor;

class Player {
public:
    Player() = default;
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Makes the pie menu and the camera when missing, then sets the camera
    // up; the argument is not used.
    void Reset(int);
    FlashPiMenu* GetPiMenu() const { return m_pPiMenu; }
    EVoksCam* GetCamera() const { return m_pCamera; }
    static const EVec3* GetInteractorColor() { return &s_interactorColor; }
    // The first existing member of the selected family; null, with the
    // cache cleared, without a family or member.
    Neighbor* GetPrimaryNeighbor();
    // The selected person's neighbour; null when nobody is selected.
    Neighbor* GetSelectedNeighbor() const;

    static inline EVec3 s_interactorColor{1.0f, 1.0f, 3.0f};

private:
    Neighbor* m_neighbor = nullptr;
    FlashPiMenu* m_pPiMenu = nullptr;
    EVoksCam* m_pCamera = nullptr;
};
