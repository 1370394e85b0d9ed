// The base of everything the level draws. The engine's interest fades ask an
// instance one question: whether the player can interact with it, which keeps
// it opaque while only non-interactable scenery may fade.
#pragma once

class EInstance {
public:
    virtual ~EInstance() = default;

    virtual bool HasInteractions() const { return false; }
};
