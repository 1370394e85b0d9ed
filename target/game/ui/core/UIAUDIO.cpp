/*
 * Keeps a table of named sound ids in a fixed pool of records, and plays ids through a separate
 * set of voices. A record sits in one of two lists: the doubly linked table between m_head and
 * m_tail, or the free list, which is chained by next alone. Adding takes a record from the free
 * list and removing gives it back, so no record is allocated after construction. Playing does not
 * consult the table: a caller turns a name into an id with GetSound first.
 */
#include "target/game/ui/core/UIAUDIO.h"

#include "target/game/ui/core/UINameMatch.h"

UIAUDIO::UIAUDIO()
{
    for (int i = 0; i < kNumRecords; ++i) {
        auto* const record = new UIAUDIORecord;
        record->next = m_freelist;
        m_freelist = record;
    }
    for (UISoundVoice& voice : m_voices) voice.m_voice = UISoundAllocVoice();
}

UIAUDIO::~UIAUDIO()
{
    while (m_head) RemoveEntry(m_head);
    // The table's records have just been moved here by RemoveEntry, so this loop deletes the whole
    // pool.
    while (m_freelist) {
        UIAUDIORecord* const next = m_freelist->next;
        delete m_freelist;
        m_freelist = next;
    }
    // The samples are let go whatever the sound switch says now: a switch
    // turned off after a sound played would otherwise keep its reference.
    for (UISoundVoice& voice : m_voices) UISoundVoiceFree(voice);
}

bool UIAUDIO::InstallEntry(const char* name, uint32_t soundId, const char* owner)
{
    // This test comes before the search, so a full table refuses even a name it already holds.
    if (!m_freelist) return false;
    for (UIAUDIORecord* r = m_head; r; r = r->next) {
        if (UISameName(r->entry.name, name)) {
            RemoveEntry(r);
            // RemoveEntry has pointed r->next into the free list, so the walk must end here.
            break;
        }
    }
    AddEntry(name, soundId, owner);
    return true;
}

// Appends at the tail without looking for a duplicate, and does nothing when the pool is empty.
void UIAUDIO::AddEntry(const char* name, uint32_t soundId, const char* owner)
{
    UIAUDIORecord* const record = m_freelist;
    if (!record) return;
    m_freelist = record->next;
    record->entry = {name, soundId, owner};
    record->prev = m_tail;
    record->next = nullptr;
    (m_tail ? m_tail->next : m_head) = record;
    m_tail = record;
}

bool UIAUDIO::UnInstallEntry(const char* name)
{
    for (UIAUDIORecord* r = m_head; r; r = r->next) {
        if (UISameName(r->entry.name, name)) {
            RemoveEntry(r);
            return true;
        }
    }
    return false;
}

bool UIAUDIO::UnInstallAllEntries(const char* owner)
{
    bool removed = false;
    for (UIAUDIORecord* r = m_head; r;) {
        // Read before the removal, which redirects r->next into the free list.
        UIAUDIORecord* const next = r->next;
        if (r->entry.owner == owner) {
            RemoveEntry(r);
            removed = true;
        }
        r = next;
    }
    return removed;
}

// The record must be in the table: a free one has no prev, so unlinking it would point m_head into
// the free list. At either end of the table m_head or m_tail is updated in place of a neighbour's
// link.
void UIAUDIO::RemoveEntry(UIAUDIORecord* record)
{
    if (!record) return;
    (record->prev ? record->prev->next : m_head) = record->next;
    (record->next ? record->next->prev : m_tail) = record->prev;
    record->prev = nullptr;
    record->next = m_freelist;
    m_freelist = record;
    record->entry = {};
}

uint32_t UIAUDIO::GetSound(const char* name)
{
    for (UIAUDIORecord* r = m_head; r; r = r->next) {
        if (!UISameName(r->entry.name, name)) continue;
        // Moves the hit to the front: with A, B, C, asking for C leaves C, A, B and makes B the
        // tail. Any record but the head has a prev, so that link is followed untested.
        if (r != m_head) {
            r->prev->next = r->next;
            (r->next ? r->next->prev : m_tail) = r->prev;
            r->prev = nullptr;
            r->next = m_head;
            m_head->prev = r;
            m_head = r;
        }
        return r->entry.soundId;
    }
    return 0;
}

void UIAUDIO::PlaySound(uint32_t soundId)
{
    m_Played.push_back(soundId);
    UISoundVoicesPlay(m_voices, kNumVoices, m_nextVoice, soundId, false);
}

void UIAUDIO::StopSound(int voice)
{
    if (!UISoundEnabled() || voice < 0 || voice >= kNumVoices) return;
    UISoundVoiceStop(m_voices[voice]);
}

void UIAUDIO::Update()
{
    for (int i = 0; i < kNumVoices; ++i) UpdateAudioLoad(i);
}

void UIAUDIO::UpdateAudioLoad(int voice)
{
    if (voice < 0 || voice >= kNumVoices) return;
    UISoundVoiceLoad(m_voices[voice], false);
}

// Copies the entries but not their strings: name and owner still point at the installer's memory.
std::vector<UIAUDIO::UIAUDIOEntry> UIAUDIO::EntriesForTest() const
{
    std::vector<UIAUDIOEntry> entries;
    for (const UIAUDIORecord* r = m_head; r; r = r->next) entries.push_back(r->entry);
    return entries;
}
