/*
 * Turns a sound-event entry into settings, nested hit lists and one counted reference to a track
 * program. Load empties the event, checks the header and hands the rest to ReadEntry, which fills
 * the lists through ReadHitLists; a failure in either comes back to Load, which clears whatever
 * was partly filled. Sample references are not part of loading: they are taken and released by
 * walking the current hit lists, so a release has to see the same lists the references were taken
 * from.
 */
#include "common/engine/resource/SoundEvent.h"

#include "common/base/core/EDataHeader.h"
#include "common/base/core/SourceRead.h"
#include "common/engine/resource/AudioSampleManager.h"
#include "common/engine/resource/EntryFile.h"
#include "common/engine/resource/SoundEventLayout.h"
#include "common/engine/resource/SoundTrackData.h"

ESTORABLE_DEFINE(ERSoundEvent)
ESTORABLE_REGISTER_AT_STARTUP(ERSoundEvent, 1, EResource)

namespace {

// The bits each stored byte keeps.
constexpr uint8_t kBits1 = 0x01;
constexpr uint8_t kBits2 = 0x03;
// A stored 0xE5 keeps 0x05 under this mask; the high bits are dropped without refusing the entry.
constexpr uint8_t kBits5 = 0x1F;
constexpr uint8_t kBits7 = 0x7F;

// Calls visit(id) for every patch that names a sample, in list order.
template <class HitLists, class Visit>
void ForEachSampleID(const HitLists& hitlists, Visit visit)
{
    for (int32_t i = 0; i < hitlists.GetSize(); ++i) {
        const SndEvtHitList& list = hitlists[i];
        for (int32_t p = 0; p < list.GetSize(); ++p) {
            // Duplicates are not merged: a sample named by several patches is visited once for
            // each.
            if (list[p].m_sampleID != 0) visit(list[p].m_sampleID);
        }
    }
}

}  // namespace

ERSoundEvent::~ERSoundEvent() { Clear(); }

void ERSoundEvent::Destruct(void* p)
{
    if (p) static_cast<ERSoundEvent*>(p)->~ERSoundEvent();
}

void ERSoundEvent::Clear()
{
    // The pointer is nulled once its reference is given back, so a second Clear, such as the
    // destructor's after a refused load, releases nothing twice.
    if (m_trackData) m_trackData->DelRef();
    m_trackData = nullptr;
    m_hitlists.Deallocate();
    m_volume = 0;
    m_eventType = m_argsType = m_loop = m_duckingPri = m_controlGroup = m_interrupt = 0;
    m_prob = m_duck = m_pad = m_superduck = m_minRange = m_maxRange = 0;
}

bool ERSoundEvent::Load(EFile* file, uint32_t length)
{
    if (!file) return false;
    // Comes after the null check, so a null file leaves a loaded event as it was, while a header
    // that does not match leaves it empty.
    Clear();
    EEntryFile entry(*file, length);
    EDataHeader header;
    if (!header.Read(entry, kSoundEventSignature, kSoundEventVersion, kSoundEventVersion)) return false;
    if (ReadEntry(entry)) {
        SetResSize(header.GetSize());
        return true;
    }
    Clear();
    return false;
}

void ERSoundEvent::Refresh(EFile* file)
{
    // Load's result is dropped: after a refused entry the event is empty and does not keep its
    // former contents.
    if (file) Load(file, file->GetBytesLeft());
}

bool ERSoundEvent::ReadEntry(EEntryFile& entry)
{
    TStoredRecord<SoundEventHeadLayout> head;
    if (!ReadStoredRecord(entry, head)) return false;
    // Without a body the other settings keep the zeros Clear gave them, the hit lists stay empty
    // and the track pointer stays null.
    if (head.Get<SoundEventHeadLayout::hasBody>() == 0) {
        m_eventType = head.Get<SoundEventHeadLayout::m_eventType>() & kBits5;
        return true;
    }
    TStoredRecord<SoundEventBodyLayout> body;
    uint32_t trackId = 0;
    // The calls follow the stored order, since each one moves the entry forward: the body gives
    // the list count, and the track id lies behind the last patch.
    if (!ReadStoredRecord(entry, body) || !ReadHitLists(entry, body.Get<SoundEventBodyLayout::hitListCount>()) ||
        !ReadBE32(entry, trackId)) {
        return false;
    }
    using B = SoundEventBodyLayout;
    m_eventType = head.Get<SoundEventHeadLayout::m_eventType>() & kBits5;
    m_argsType = body.Get<B::m_argsType>() & kBits2;
    m_duckingPri = body.Get<B::m_duckingPri>() & kBits5;
    m_controlGroup = body.Get<B::m_controlGroup>() & kBits2;
    m_volume = body.Get<B::m_volume>();
    m_prob = body.Get<B::m_prob>() & kBits7;
    m_loop = body.Get<B::m_loop>() & kBits1;
    m_duck = body.Get<B::m_duck>() & kBits2;
    m_interrupt = body.Get<B::m_interrupt>() & kBits1;
    m_superduck = body.Get<B::m_superduck>();
    m_minRange = body.Get<B::m_minRange>();
    m_maxRange = body.Get<B::m_maxRange>();
    // Taken after every read that can fail, so no failure path in here has a reference to give
    // back.
    m_trackData = g_soundtrackdataman.AddRef(trackId);
    return true;
}

// The console trusted both counts; each is checked against the bytes left,
// a list needing at least its count word and a patch its 8 bytes.
bool ERSoundEvent::ReadHitLists(EEntryFile& entry, uint32_t count)
{
    // A count of 100 needs at least 400 bytes left, even if every list turns out to be empty.
    if (!CheckCountFits(entry, count, kSoundEventWordSize)) return false;
    m_hitlists.SetSize(int32_t(count), 0);
    if (m_hitlists.GetSize() != int32_t(count)) return false;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t patches = 0;
        if (!ReadBE32(entry, patches) || !CheckCountFits(entry, patches, SndEvtHitPatchLayout::kStoredSize)) {
            return false;
        }
        // The outer array already has its full size, so this reference stays valid while the inner
        // list is sized and filled.
        SndEvtHitList& list = m_hitlists[i];
        list.SetSize(int32_t(patches), 0);
        if (list.GetSize() != int32_t(patches)) return false;
        for (uint32_t p = 0; p < patches; ++p) {
            TStoredRecord<SndEvtHitPatchLayout> patch;
            if (!ReadStoredRecord(entry, patch)) return false;
            list[p] = SndEvtHitPatch{patch.Get<SndEvtHitPatchLayout::m_musicID>(),
                                     patch.Get<SndEvtHitPatchLayout::m_sampleID>()};
        }
    }
    return true;
}

void ERSoundEvent::AddRefSoundsEffects()
{
    if (!_pAudiosampleman) return;
    ForEachSampleID(m_hitlists, [](uint32_t id) { _pAudiosampleman->AddRef(id); });
}

// The console stopped at the first hit list of more than 3 patches, so the
// samples of that list and of every list after it stayed referenced for
// good: every sample taken is released.
void ERSoundEvent::DelRefSoundsEffectsAsync()
{
    if (!_pAudiosampleman) return;
    // Uses the same walk as AddRefSoundsEffects, so a sample named by three patches gives back the
    // three references taken for it.
    ForEachSampleID(m_hitlists, [](uint32_t id) { _pAudiosampleman->DelRefAsync(id, ENABLE_CACHING); });
}
