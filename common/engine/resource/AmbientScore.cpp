/*
 * Reads an ambient score in stored order: head, name, counts, then the sounds with their sample
 * ids. Each count is checked against the bytes left before a list is sized by it. ReadEntry writes
 * straight into the members, so a failure can leave them half filled; Load then clears the whole
 * score. Refresh takes the same path over an already filled object.
 */
#include "common/engine/resource/AmbientScore.h"

#include "common/base/core/ContainerAlloc.h"
#include "common/base/core/SourceRead.h"
#include "common/engine/resource/AmbientScoreLayout.h"
#include "common/engine/resource/EntryFile.h"

ESTORABLE_DEFINE(ERAmbientScore)
ESTORABLE_REGISTER_AT_STARTUP(ERAmbientScore, 0, EResource)

// The console trusted the sample count; it is checked against the bytes left.
bool ERAmbientSound::Load(EFile& file)
{
    using L = AmbientSoundLayout;
    TStoredRecord<L> sound;
    if (!ReadStoredRecord(file, sound)) return false;
    const uint32_t count = sound.Get<L::sampleCount>();
    if (!CheckCountFits(file, count, kAmbientSampleIdSize)) return false;
    m_samples.SetSize(int32_t(count), 0);
    // SetSize's outcome is judged by the size it leaves; the loop below must not index a list that
    // did not grow.
    if (m_samples.GetSize() != int32_t(count)) return false;
    for (uint32_t i = 0; i < count; ++i) {
        if (!ReadBE32(file, m_samples[i])) return false;
    }
    // Copied only once the ids are in, so a failed read leaves these fields as they were.
    m_point1 = {sound.Get<L::point1X>(), sound.Get<L::point1Y>(), sound.Get<L::point1Z>()};
    m_point2 = {sound.Get<L::point2X>(), sound.Get<L::point2Y>(), sound.Get<L::point2Z>()};
    m_volume = sound.Get<L::m_volume>();
    m_looping = sound.Get<L::m_looping>();
    m_positionType = sound.Get<L::m_positionType>();
    m_probability = sound.Get<L::m_probability>();
    m_radius = sound.Get<L::m_radius>();
    m_startTime = sound.Get<L::m_startTime>();
    m_endTime = sound.Get<L::m_endTime>();
    m_angle = sound.Get<L::m_angle>();
    m_angleVariation = sound.Get<L::m_angleVariation>();
    m_velocity = sound.Get<L::m_velocity>();
    return true;
}

void ERAmbientScore::Destruct(void* p)
{
    // Runs the destructor only; the object's own memory is not released here.
    if (p) static_cast<ERAmbientScore*>(p)->~ERAmbientScore();
}

void ERAmbientScore::Clear()
{
    ContainerMainFree(m_name);
    // Nulling the pointer keeps a second Clear, such as the destructor's after a failed load, from
    // freeing the name twice.
    m_name = nullptr;
    m_sounds.Deallocate();
    m_version = m_sign = m_reserved = m_size = 0;
    m_minSounds = m_maxSounds = m_volume = 0;
}

bool ERAmbientScore::Load(EFile& file, uint32_t size)
{
    EEntryFile entry(file, size);
    if (ReadEntry(entry)) return true;
    Clear();
    return false;
}

void ERAmbientScore::Refresh(EFile* file)
{
    // A null file leaves the score unchanged.
    if (file) Load(*file, file->GetBytesLeft());
}

// The console trusted the name length and the sound count; both are checked
// against the bytes left, a sound needing at least its fixed part.
bool ERAmbientScore::ReadEntry(EFile& entry)
{
    TStoredRecord<AmbientScoreHeadLayout> head;
    if (!ReadStoredRecord(entry, head)) return false;
    m_version = head.Get<AmbientScoreHeadLayout::m_version>();
    m_sign = head.Get<AmbientScoreHeadLayout::m_sign>();
    m_reserved = head.Get<AmbientScoreHeadLayout::m_reserved>();
    const uint32_t nameLength = head.Get<AmbientScoreHeadLayout::nameLength>();
    if (!CheckCountFits(entry, nameLength, 1)) return false;
    ContainerMainFree(m_name);
    // Nulled before the allocation, so an early return cannot leave the freed name behind for
    // Clear. A length of 0 also ends with null.
    m_name = nullptr;
    if (nameLength != 0) {
        // One byte more than stored, for the terminator: a length of 5 takes 6 bytes.
        m_name = static_cast<char*>(ContainerMainAlloc(size_t(nameLength) + 1));
        if (!m_name || !entry.ReadExact(m_name, nameLength)) return false;
        m_name[nameLength] = '\0';
    }

    using C = AmbientScoreCountsLayout;
    TStoredRecord<C> counts;
    if (!ReadStoredRecord(entry, counts)) return false;
    m_size = counts.Get<C::m_size>();
    m_minSounds = counts.Get<C::m_minSounds>();
    m_maxSounds = counts.Get<C::m_maxSounds>();
    m_volume = counts.Get<C::m_volume>();
    const uint32_t soundCount = counts.Get<C::soundCount>();
    // With 100 bytes left, at most two sounds of 38 bytes pass. Their sample ids are checked
    // later, as each sound loads.
    if (!CheckCountFits(entry, soundCount, AmbientSoundLayout::kStoredSize)) return false;
    m_sounds.SetSize(int32_t(soundCount), 0);
    if (m_sounds.GetSize() != int32_t(soundCount)) return false;
    for (uint32_t i = 0; i < soundCount; ++i) {
        if (!m_sounds[i].Load(entry)) return false;
    }
    return true;
}
