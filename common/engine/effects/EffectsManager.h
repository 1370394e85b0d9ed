// Effects::EffectsManager: the one owner of every running effect. It makes
// emitters from emitter resources, updates the active ones once a frame,
// lets the game visit them, and destroys a released effect only on the third
// update after its release, so that drawing still in flight never meets
// freed particle data. Made on first use and never destroyed.
#pragma once

#include "common/base/core/EVec.h"
#include "common/base/core/NodeList.h"
#include "common/engine/effects/Effect.h"

#include <cstdint>

class REffectsEmitter;

namespace Effects {

class EffectsVisitor;
class FastParticleEmitter;

class EffectsManager {
public:
    // Updates an entry spends in the delete list before its effect dies.
    static constexpr uint32_t kFramesBeforeDestruction = 3;

    struct EffectEntry {
        uint32_t m_framesScheduledForDeletion = 0;
        uint8_t m_bIsScheduledForDeletion = 0;
        Effect* m_pEffect = nullptr;  // owned
    };
    using EntryList = TNodeList<EffectEntry*>;

    static EffectsManager* GetSingleton();
    // Destroys every effect and forgets the start; only for test fixtures.
    static void ResetForTest();

    // False when already initialised.
    bool Initialize();
    // Leaves the effects running: the system starts once per run.
    bool Shutdown() { return true; }
    bool IsInitialized() const { return m_bIsInitialized != 0; }
    void SetAmbientColor(const EVec3& color) { m_ambientColor = color; }
    const EVec3& GetAmbientColor() const { return m_ambientColor; }

    // Null before Initialize and when the emitter cannot start.
    FastParticleEmitter* CreateEffect(REffectsEmitter& resource, Effect::ClientParams* pParams);
    // False before Initialize; true whether or not the effect was active.
    bool DeleteEffect(Effect& effect);
    bool DeleteAll();
    // A second call in one engine frame steps with dt 0.
    void Update(float dt);
    // False at the first visit answering false.
    bool ForEachActiveEffect(EffectsVisitor& visitor);
    // The same over one list, in its order.
    static bool ForEachEffectInList(const EntryList& list, EffectsVisitor& visitor);
    bool AddEffect(Effect* effect);
    void ScheduleEffectForDeletion(EffectEntry* entry);

    const EntryList& GetActiveList() const { return m_activeEffectList; }
    const EntryList& GetDeleteList() const { return m_deleteEffectList; }

private:
    EffectsManager() = default;

    static bool AddEntryToList(EntryList& list, EffectEntry* entry);
    static bool RemoveEntryFromList(EntryList& list, EntryList::Iterator it);
    static EffectEntry* FindEffectInList(const EntryList& list, const Effect& effect, EntryList::Iterator* where);
    static void DestroyEntry(EffectEntry* entry);

    EVec3 m_ambientColor{1.0f};
    uint8_t m_bIsInitialized = 0;
    EntryList m_activeEffectList{false};
    EntryList m_deleteEffectList{false};
    uint32_t m_lastFrameCount = ~0u;
};

}  // namespace Effects
