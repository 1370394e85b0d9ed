/*
 * Turns ambient score fields into one archive entry. Everything that could not be stored is
 * refused first; then the head, the name, the counts and each sound are appended to a single byte
 * writer, whose bytes are handed over at the end. Fixed-size parts go through stored records,
 * while the name and sample ids, whose lengths vary, are written directly.
 */
#include "tools/AmbientScoreWriter.h"

#include "common/base/core/ByteStream.h"
#include "common/engine/resource/AmbientScoreLayout.h"

#include <limits>

namespace {

// The bound for every length narrowed to uint32_t below; a larger one would lose its high bits and
// no longer match the data after it.
constexpr size_t kLargestScoreCount = std::numeric_limits<uint32_t>::max();

// The sample ids follow the fixed record, which ends up holding only their number. The narrowing
// of that number relies on the caller having checked it.
void PutSound(EByteWriter& out, const AmbientSoundFields& sound)
{
    using L = AmbientSoundLayout;
    TStoredRecord<L> record;
    record.Set<L::point1X>(sound.point1[0]);
    record.Set<L::point1Y>(sound.point1[1]);
    record.Set<L::point1Z>(sound.point1[2]);
    record.Set<L::point2X>(sound.point2[0]);
    record.Set<L::point2Y>(sound.point2[1]);
    record.Set<L::point2Z>(sound.point2[2]);
    record.Set<L::m_volume>(sound.volume);
    record.Set<L::m_looping>(sound.looping);
    record.Set<L::m_positionType>(sound.positionType);
    record.Set<L::m_probability>(sound.probability);
    record.Set<L::m_radius>(sound.radius);
    record.Set<L::m_startTime>(sound.startTime);
    record.Set<L::m_endTime>(sound.endTime);
    record.Set<L::m_angle>(sound.angle);
    record.Set<L::m_angleVariation>(sound.angleVariation);
    record.Set<L::m_velocity>(sound.velocity);
    record.Set<L::sampleCount>(uint32_t(sound.samples.size()));
    out.PutBytes(record.Bytes(), record.Size());
    for (const uint32_t id : sound.samples) out.PutBE32(id);
}

}  // namespace

// On failure entry is left untouched, since it is assigned only after all parts are written.
WriteStatus BuildAmbientScoreEntry(const AmbientScoreFields& fields, std::vector<uint8_t>& entry)
{
    // The name is stored with a terminator, so an inner NUL would end it early while the stored
    // length still counted the rest.
    if (fields.name.find('\0') != std::string::npos) {
        return WriteStatus::Failure("ambient score name " + QuotedText(fields.name) + " holds a NUL");
    }
    if (fields.sounds.size() > kLargestScoreCount) return WriteStatus::Failure("more than 32 bits of ambient sounds");
    for (const AmbientSoundFields& sound : fields.sounds) {
        if (sound.samples.size() > kLargestScoreCount) return WriteStatus::Failure("more than 32 bits of samples");
    }
    // "ab" has length 3 with its terminator, but an empty name has length 0 and writes no
    // terminator.
    const size_t nameLength = fields.name.empty() ? 0 : fields.name.size() + 1;
    if (nameLength > kLargestScoreCount) return WriteStatus::Failure("ambient score name past 32 bits");

    EByteWriter out;
    TStoredRecord<AmbientScoreHeadLayout> head;
    head.Set<AmbientScoreHeadLayout::m_version>(fields.version);
    head.Set<AmbientScoreHeadLayout::m_sign>(fields.sign);
    head.Set<AmbientScoreHeadLayout::m_reserved>(fields.reserved);
    head.Set<AmbientScoreHeadLayout::nameLength>(uint32_t(nameLength));
    out.PutBytes(head.Bytes(), head.Size());
    // c_str() guarantees the NUL after the last character, so reading one byte past size() is
    // valid.
    out.PutBytes(fields.name.c_str(), nameLength);

    using C = AmbientScoreCountsLayout;
    TStoredRecord<C> counts;
    // Written as given, not computed from the entry; only the sound count is derived.
    counts.Set<C::m_size>(fields.size);
    counts.Set<C::m_minSounds>(fields.minSounds);
    counts.Set<C::m_maxSounds>(fields.maxSounds);
    counts.Set<C::m_volume>(fields.volume);
    counts.Set<C::soundCount>(uint32_t(fields.sounds.size()));
    out.PutBytes(counts.Bytes(), counts.Size());
    for (const AmbientSoundFields& sound : fields.sounds) PutSound(out, sound);
    entry = out.Take();
    return WriteStatus::Success();
}
