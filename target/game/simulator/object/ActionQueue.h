// ActionQueue: a person's queue of up to 12 interactions, the running action
// at its head while one runs. It keeps the heads-up display's action panel
// and the household switcher in step with its visible entries. A new queue
// is empty and locked: it drives the panel only once the person is the one
// the player controls (EnableHUDAccess). Owned by value by its person;
// application thread only.
#pragma once

#include "target/game/simulator/object/Interaction.h"
#include "target/game/simulator/object/Queue.h"

#include <cstdint>

class ObjectModule;
class ReconBuffer;

class ActionQueue {
public:
    static constexpr uint32_t kCapacity = 12;

    int32_t Count() const { return int32_t(m_queue.Count()); }
    const Interaction& Peek(int32_t i) const { return m_queue.Peek(uint32_t(i)); }
    Interaction& PeekNC(int32_t i) { return m_queue.Peek(uint32_t(i)); }
    bool Peek(int32_t i, Interaction& out) const { return i >= 0 && m_queue.Peek(uint32_t(i), out); }

    // Stores a copy, gives it a unique id when it has none and shows it.
    bool Insert(const Interaction& interaction, int32_t i);
    bool Enqueue(const Interaction& interaction) { return Insert(interaction, Count()); }
    bool Remove(int32_t i);
    void Clear() { m_queue.Clear(); }

    bool IsVisibleAction(const Interaction& interaction) const;
    // Consecutive visible entries of one unique id count once.
    int32_t CountVisible() const;
    // The unique id of the first visible entry at or after i, 0 when none.
    int32_t FindVisualInsertGUID(int32_t i) const;

    void AddActionToHUD(int32_t i);
    void RemoveActionFromHUD(int32_t i);
    void UpdateAction(int32_t i);
    bool SetIconObject(cXObject* object, int32_t i);
    void SetActionText(const BString2& text, int32_t i);
    void EnableHUDAccess();
    void DisableHUDAccess();
    bool IsHUDAccessLocked() const { return m_hudAccessLock; }
    void SendActionToVokSwitcher(int32_t i);
    void SendAllActionsToVokSwitcher();

    // A count, then each interaction's record; objects by id through module.
    bool DoStream(ReconBuffer* r, int32_t version, ObjectModule* module);

private:
    Queue<Interaction, kCapacity> m_queue;
    bool m_hudAccessLock = true;
    // Set to 255 when the panel is let go; nothing reads it.
    uint8_t m_hudDisabledMark = 0;
};
