/*
 * Owns the running effects and frees them late. CreateEffect puts a new emitter in the active
 * list, where Update runs it until DeleteEffect, DeleteAll or its own kRemoveRequested flag moves
 * its entry to the delete list; later Update calls count the entry up and destroy it. The same
 * entry travels between the lists, carrying the effect pointer and that count. Initialize has to
 * come first, or CreateEffect returns null.
 */
#include "common/engine/effects/EffectsManager.h"

#include "common/engine/core/FrameGlobals.h"
#include "common/engine/effects/EffectsRandom.h"
#include "common/engine/effects/EffectsVisitor.h"
#include "common/engine/effects/FastParticleEmitter.h"

#include <initializer_list>
#include <new>

namespace Effects {

namespace {
EffectsManager* s_pEffectsManager = nullptr;
}  // namespace

EffectsManager* EffectsManager::GetSingleton()
{
    // Made on first use; when memory is short the result is null and the next call tries again.
    if (!s_pEffectsManager) s_pEffectsManager = new (std::nothrow) EffectsManager;
    return s_pEffectsManager;
}

// Destroys the effects of both lists at once, without the usual wait, but keeps the manager
// itself, so pointers from GetSingleton stay valid. Initialize is needed again afterwards.
void EffectsManager::ResetForTest()
{
    EffectsManager* const m = s_pEffectsManager;
    if (!m) return;
    for (EntryList* list : {&m->m_activeEffectList, &m->m_deleteEffectList}) {
        for (auto it = list->Head(); it; it = EntryList::Next(it)) DestroyEntry(EntryList::GetData(it));
        list->RemoveAll();
    }
    m->m_bIsInitialized = 0;
    m->m_lastFrameCount = ~0u;
}

bool EffectsManager::Initialize()
{
    if (m_bIsInitialized) return false;
    m_bIsInitialized = 1;
    return true;
}

FastParticleEmitter* EffectsManager::CreateEffect(REffectsEmitter& resource, Effect::ClientParams* pParams)
{
    if (!m_bIsInitialized) return nullptr;
    FastParticleEmitter* const emitter = pParams ? new (std::nothrow) FastParticleEmitter(*pParams)
                                                 : new (std::nothrow) FastParticleEmitter;
    if (!emitter) return nullptr;
    // A failed AddEffect leaves the emitter unlisted and owned here, so one delete serves both
    // failures.
    if (!emitter->Init(resource) || !AddEffect(emitter)) {
        delete emitter;
        return nullptr;
    }
    return emitter;
}

// The result tells whether the manager is running, not whether the effect was found: a second call
// for an effect already waiting in the delete list changes nothing and still returns true.
bool EffectsManager::DeleteEffect(Effect& effect)
{
    if (!m_bIsInitialized) return false;
    EntryList::Iterator where = nullptr;
    if (EffectEntry* const entry = FindEffectInList(m_activeEffectList, effect, &where)) {
        RemoveEntryFromList(m_activeEffectList, where);
        ScheduleEffectForDeletion(entry);
    }
    return true;
}

bool EffectsManager::DeleteAll()
{
    while (EntryList::Iterator it = m_activeEffectList.Head()) {
        EffectEntry* const entry = EntryList::GetData(it);
        RemoveEntryFromList(m_activeEffectList, it);
        ScheduleEffectForDeletion(entry);
    }
    return true;
}

void EffectsManager::Update(float dt)
{
    // A second Update within the same frame number passes zero time, so effects do not advance
    // twice in one frame.
    if (_framecount == m_lastFrameCount) dt = 0.0f;
    m_lastFrameCount = _framecount;
    if (!m_bIsInitialized) return;
    PreComputeRand32Table();
    for (EntryList::Iterator it = m_activeEffectList.Head(); it;) {
        // Taken before the body runs, because removing the entry takes its node out of the list.
        const EntryList::Iterator next = EntryList::Next(it);
        EffectEntry* const entry = EntryList::GetData(it);
        Effect* const effect = entry->m_pEffect;
        // Clearing kUpdated pauses an effect and also holds back its removal request until the
        // flag is set again.
        if (effect->GetEffectFlag(Effect::kUpdated)) {
            if (effect->GetEffectFlag(Effect::kRemoveRequested)) {
                RemoveEntryFromList(m_activeEffectList, it);
                ScheduleEffectForDeletion(entry);
            } else {
                effect->Update(dt, m_ambientColor);
            }
        }
        it = next;
    }
    for (EntryList::Iterator it = m_deleteEffectList.Head(); it;) {
        const EntryList::Iterator next = EntryList::Next(it);
        EffectEntry* const entry = EntryList::GetData(it);
        // This counts Update calls, even those with zero time. An entry moved by the loop above is
        // counted in this same call, so with a limit of 2 it would be destroyed by the next
        // Update.
        if (++entry->m_framesScheduledForDeletion >= kFramesBeforeDestruction) {
            DestroyEntry(entry);
            m_deleteEffectList.Remove(it);
        }
        it = next;
    }
}

bool EffectsManager::ForEachActiveEffect(EffectsVisitor& visitor)
{
    return ForEachEffectInList(m_activeEffectList, visitor);
}

bool EffectsManager::ForEachEffectInList(const EntryList& list, EffectsVisitor& visitor)
{
    for (EntryList::Iterator it = list.Head(); it; it = EntryList::Next(it)) {
        // The first effect whose Accept returns false ends the walk, and the caller gets that
        // false.
        if (!EntryList::GetData(it)->m_pEffect->Accept(visitor)) return false;
    }
    return true;
}

bool EffectsManager::AddEffect(Effect* effect)
{
    auto* const entry = new (std::nothrow) EffectEntry{0, 0, effect};
    if (!entry) return false;
    if (AddEntryToList(m_activeEffectList, entry)) return true;
    // The caller still owns the effect when it could not be listed.
    entry->m_pEffect = nullptr;
    delete entry;
    return false;
}

void EffectsManager::ScheduleEffectForDeletion(EffectEntry* entry)
{
    // Listing an entry twice would destroy it twice.
    if (entry->m_bIsScheduledForDeletion) return;
    entry->m_bIsScheduledForDeletion = 1;
    // Without a list node the entry is lost, as on the console: destroying
    // it at once could free particle data a list in flight still draws.
    AddEntryToList(m_deleteEffectList, entry);
}

bool EffectsManager::AddEntryToList(EntryList& list, EffectEntry* entry)
{
    return entry && list.AddTail(entry) != nullptr;
}

bool EffectsManager::RemoveEntryFromList(EntryList& list, EntryList::Iterator it)
{
    if (!it) return false;
    list.Remove(it);
    return true;
}

EffectsManager::EffectEntry* EffectsManager::FindEffectInList(const EntryList& list, const Effect& effect,
                                                              EntryList::Iterator* where)
{
    for (EntryList::Iterator it = list.Head(); it; it = EntryList::Next(it)) {
        EffectEntry* const entry = EntryList::GetData(it);
        if (entry->m_pEffect != &effect) continue;
        if (where) *where = it;
        return entry;
    }
    return nullptr;
}

void EffectsManager::DestroyEntry(EffectEntry* entry)
{
    // The virtual destructor lets the emitter's own part be freed through the base pointer. The
    // list node remains for the caller to remove.
    delete entry->m_pEffect;
    delete entry;
}

}  // namespace Effects
