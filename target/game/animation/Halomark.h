// HalomarkOwner: the base of whoever may hold the selection marker shown
// over the selected person (person drawables, the player's tools). Until the
// marker lands this is its least stand-in: the one marker only remembers
// the owner it was last moved to. Application thread only.
#pragma once

class HalomarkOwner {
public:
    virtual ~HalomarkOwner() = default;

    // Moves the selection marker to the owner.
    static void GrabHalomark(HalomarkOwner* owner) { s_pHolder = owner; }
    static HalomarkOwner* GetHalomarkHolder() { return s_pHolder; }

private:
    static inline HalomarkOwner* s_pHolder = nullptr;
};
