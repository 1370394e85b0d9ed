// KBXTarget: the pet-naming screen of live play. A tree's custom screen 3
// names the neighbour (SetNeighborToBeNamed) and posts the in-game keyboard
// request; the in-level state then creates this screen, which has no movie
// of its own: it runs the on-screen keyboard over one entry, the
// neighbour's name, holding every button of the game for its lifetime.
// When the keyboard reports back through "K2Y_done" the screen writes the
// accepted name into the neighbour, answers the waiting tree and asks for
// live play again; the in-level state deletes it, and the keyboard with it.
#pragma once

#include "target/game/ui/core/CBFunctor.h"
#include "target/game/ui/targets/UIObjectBase.h"

#include <cstdint>

class K2YTarget;
class Neighbor;

class KBXTarget : public UIObjectBase, public HelpDialogCallback {
public:
    // Holds more than the keyboard's longest text.
    static constexpr int32_t kInputBufferUnits = 32;

    KBXTarget();
    ~KBXTarget() override;

    // Set before the screen is created; cleared when it goes.
    static void SetNeighborToBeNamed(Neighbor* neighbor) { m_spNeighbor = neighbor; }
    static Neighbor* GetNeighborToBeNamed() { return m_spNeighbor; }

    void LaunchKeyboard();
    void EndDialog(bool accepted);

    void SetVariable(const char* name, const char* value) override;
    void Update() override;

    K2YTarget* GetKeyboard() const { return m_pK2YTarget; }

private:
    uint32_t m_ControllerFilterID0 = 0;
    K2YTarget* m_pK2YTarget = nullptr;
    char16_t m_InputBufferFirstName[kInputBufferUnits] = {};

    static inline Neighbor* m_spNeighbor = nullptr;
};
