/*
 * Loads an animation clip: channel positions for nodes and morph weights, a pool of constant
 * floats, a packed bit stream, then playback settings, notes and events. Load tries the current
 * header first and OldLoad second, and both end in ReadPayload. A channel position's sign tells
 * where its data lies, in the pool or in the stream, so positions are checked only after both are
 * read. A failed load leaves an empty clip. For certain resource ids, loading also takes
 * references on the sounds named by notes, which the destructor gives back.
 */
#include "common/engine/resource/Anim.h"

#include "common/base/core/AnimChannelBits.h"
#include "common/base/core/EDataHeader.h"
#include "common/base/core/Numeric.h"
#include "common/base/core/RotDecomp.h"
#include "common/base/core/ScalarDecomp.h"
#include "common/base/core/SourceRead.h"
#include "common/base/core/Vec3Decomp.h"
#include "common/engine/resource/AnimLayout.h"
#include "common/engine/resource/EntryFile.h"
#include "common/engine/resource/SoundEvent.h"

ESTORABLE_DEFINE(ERAnim)
ESTORABLE_REGISTER_AT_STARTUP(ERAnim, 1, EResource)

namespace {

// Resource ids of the clips whose sound notes are preloaded; for other clips the preload and
// release steps do nothing.
constexpr uint32_t kSoundNoteClips[] = {0x5C1B2543u, 0x0680EF8Cu};
constexpr uint32_t kAnimWordBytes = 4;

uint32_t SoundIdOf(const EAnimNote& note)
{
    const char* const name = note.m_value.c_str();
    // The note's text names its sound event. A null string is replaced so that CalcId receives a
    // valid pointer.
    return EResourceManager::CalcId(name ? name : "");
}

// A count of records of recordSize that the file still holds.
bool ReadCount(EFile& file, uint32_t recordSize, int32_t& count)
{
    uint32_t stored = 0;
    // The last test is there because the lists use signed sizes. The count is written only when
    // all three tests pass.
    if (!ReadBE32(file, stored) || !CheckCountFits(file, stored, recordSize) || stored > INT32_MAX) return false;
    count = int32_t(stored);
    return true;
}

template <class Array>
bool Resize(Array& array, int32_t count)
{
    array.SetSize(count, 0);
    // A failed allocation is noticed by the size not matching.
    return array.GetSize() == count;
}

EAnimNodeDataPos NodeFrom(const TStoredRecord<AnimNodeLayout>& r)
{
    using L = AnimNodeLayout;
    // The values are positional: their order must follow the members of EAnimNodeDataPos.
    return {r.Get<L::rot>(),        r.Get<L::scale>(),          r.Get<L::trans>(),
            r.Get<L::visibility>(), r.Get<L::lightColor>(),     r.Get<L::lightIntensity>(),
            r.Get<L::lightAttenuationStart>(), r.Get<L::cameraFOV>()};
}

// Whether a streamed channel of this field (the node record's order; 8 for a
// morph weight) starts at bit start of the stream and lies wholly in it.
bool StreamChannelFits(const EBitArray& stream, int field, int64_t start)
{
    switch (field) {
    case AnimNodeLayout::rot:
        // A rotation's first bit picks the one-axis or the full decoder, so its data begins at
        // start + 1. The bound is tested before that bit is read.
        if (start >= stream.GetSize()) return false;
        return anim_bits::ReadBit(stream, start) ? ERotDecomp1Dof::ChannelFits(stream, start + 1)
                                                 : ERotDecomp::ChannelFits(stream, start + 1);
    case AnimNodeLayout::scale:
    case AnimNodeLayout::trans:
    case AnimNodeLayout::lightColor:
        return EVec3Decomp::ChannelFits(stream, start);
    case AnimNodeLayout::visibility:
        // Needs just one bit inside the stream.
        return start < stream.GetSize();
    default:
        return ScalarDecomp::ChannelFits(stream, start);
    }
}

}  // namespace

ERAnim::ERAnim() { ++m_allocatedAnims; }

ERAnim::~ERAnim()
{
    // Must run while m_notes still exists, since the sounds are found again from the notes.
    ReleaseNoteSounds();
    --m_allocatedAnims;
}

void ERAnim::Destruct(void* p)
{
    if (p) static_cast<ERAnim*>(p)->~ERAnim();
}

void ERAnim::Clear()
{
    m_duration = 0;
    m_nFrames = 0;
    // The accumulation factors return to 1, not 0.
    m_vTransAccum = EVec3(1.0f);
    m_vRotAccum = EVec3(1.0f);
    m_nodes.Deallocate();
    m_morphWeightChannels.Deallocate();
    m_radius = 0.0f;
    m_constantData.Deallocate();
    m_streamData.SetSize(0, 0);
    m_def = EAnimDef{};
    m_notes.Deallocate();
    m_events.Deallocate();
}

void ERAnim::Load(EFile& file) { Load(file, file.GetBytesLeft()); }

bool ERAnim::Load(EFile& file, uint32_t length)
{
    EEntryFile entry(file, length);
    EDataHeader header;
    bool loaded = false;
    if (header.Read(entry, kAnimSignature, kAnimFirstVersion, kAnimLastVersion)) {
        // The size and version come from the header, which therefore has to be read before the
        // payload.
        SetResSize(header.GetSize());
        loaded = LoadFromFile(entry, header.GetVersion());
    } else {
        // The console rewound to the file's very start, reading another
        // clip; a refused header leaves the entry where it began.
        loaded = OldLoad(entry);
    }
    if (!loaded) Clear();
    // Runs after the possible Clear, so a failed load has no notes left to preload.
    PreloadNoteSounds();
    return loaded;
}

void ERAnim::Refresh(EFile* file)
{
    if (file) Load(*file);
}

bool ERAnim::LoadFromFile(EFile& file, uint32_t version)
{
    // This path takes all the bytes left as payload, unlike OldLoad, which goes by the header's
    // size.
    EEntryFile payload(file, file.GetBytesLeft());
    if (ReadPayload(payload, version, true)) return true;
    Clear();
    return false;
}

bool ERAnim::OldLoad(EFile& file)
{
    EDataHeader header;
    // First and last version are the same here, so exactly one version is accepted.
    if (!header.Read(file, kAnimSignature, kAnimOldLoadVersion, kAnimOldLoadVersion)) return false;
    SetResSize(header.GetSize());
    EEntryFile payload(file, header.GetSize());
    // This version's payload is read without notes, so its duration comes from the frames alone.
    if (!ReadPayload(payload, kAnimOldLoadVersion, false)) {
        Clear();
        return false;
    }
    // Moves past whatever the parser left unread, so that reading ends at the payload's end.
    payload.Skip(payload.GetBytesLeft());
    return true;
}

// Fills nodes from a count word and the records after it, and returns the bytes used. Zero means
// refused, while an empty list still returns 4 for its count word.
uint32_t ERAnim::CopyERAnimNodeArray(TArray<EAnimNodeDataPos, TArrayERAnimAllocator>& nodes, const uint8_t* buffer,
                                     uint32_t size)
{
    // Also keeps size - kAnimWordBytes below from wrapping around.
    if (size < kAnimWordBytes) return 0;
    const uint32_t count = LoadBE32(buffer);
    // The product is formed in 64 bits, so a huge count cannot wrap to a small size and pass.
    if (uint64_t(count) * AnimNodeLayout::kStoredSize > size - kAnimWordBytes || count > INT32_MAX) return 0;
    if (!Resize(nodes, int32_t(count))) return 0;
    for (uint32_t i = 0; i < count; ++i) {
        nodes[int32_t(i)] = NodeFrom(TStoredRecord<AnimNodeLayout>(buffer + kAnimWordBytes + i * AnimNodeLayout::kStoredSize));
    }
    return kAnimWordBytes + count * AnimNodeLayout::kStoredSize;
}

// The console trusted every count and position: each is checked against the
// bytes of the payload, and each channel against the pool or the stream.
bool ERAnim::ReadPayload(EEntryFile& payload, uint32_t version, bool withNotes)
{
    int32_t count = 0;
    if (!ReadBES32(payload, m_nFrames) || !ReadBEVec3(payload, m_vTransAccum) || !ReadBEVec3(payload, m_vRotAccum)) {
        return false;
    }
    if (!ReadCount(payload, AnimNodeLayout::kStoredSize, count) || !Resize(m_nodes, count)) return false;
    for (int32_t i = 0; i < count; ++i) {
        TStoredRecord<AnimNodeLayout> record;
        if (!ReadStoredRecord(payload, record)) return false;
        m_nodes[i] = NodeFrom(record);
    }
    // Older versions store no morph count. Without this reset the node count would carry over and
    // size the morph list.
    count = 0;
    if (version >= kAnimMorphVersion && !ReadCount(payload, kAnimWordBytes, count)) return false;
    if (!Resize(m_morphWeightChannels, count)) return false;
    for (int32_t i = 0; i < count; ++i) {
        if (!ReadBES32(payload, m_morphWeightChannels[i].m_morphWeightChannelPos)) return false;
    }
    if (!ReadBEF32(payload, m_radius)) return false;
    if (!ReadCount(payload, kAnimWordBytes, count) || !Resize(m_constantData, count)) return false;
    for (int32_t i = 0; i < count; ++i) {
        if (!ReadBEF32(payload, m_constantData[i])) return false;
    }
    if (!ReadStream(payload)) return false;

    using D = AnimDefLayout;
    TStoredRecord<D> def;
    if (!ReadStoredRecord(payload, def)) return false;
    m_def.fps = def.Get<D::fps>();
    m_def.intensity = def.Get<D::intensity>();
    m_def.flags = def.Get<D::flags>();
    m_def.blendType = def.Get<D::blendType>();
    m_def.blendM1 = def.Get<D::blendM1>();
    m_def.blendM2 = def.Get<D::blendM2>();
    m_def.blendDuration = def.Get<D::blendDuration>();
    m_def.blendSpeed = def.Get<D::blendSpeed>();
    m_def.rotAccum = def.Get<D::rotAccum>();
    m_def.endAction = def.Get<D::endAction>();

    if (withNotes && !ReadNotes(payload)) return false;
    // The channel check needs the nodes, morph weights, pool and stream, all of which are in place
    // by now.
    if (!ReadEvents(payload) || !ChannelsFit()) return false;
    // Comes last because it uses the frame count, the frame rate and the notes.
    ComputeDuration(withNotes);
    return true;
}

// The stream's words become host-order words once, here.
bool ERAnim::ReadStream(EEntryFile& payload)
{
    int32_t bits = 0;
    if (!ReadBES32(payload, bits) || bits < 0) return false;
    // Rounds up to whole words: 33 bits take 2, and 0 bits take none.
    const uint32_t words = (uint32_t(bits) + 31) / 32;
    if (!CheckCountFits(payload, words, kAnimWordBytes)) return false;
    m_streamData.SetSize(0, 0);
    if (bits == 0) return true;
    m_streamData.SetSize(bits, 0);
    if (m_streamData.GetSize() != bits) return false;
    uint32_t* const stored = m_streamData.GetWords();
    for (uint32_t i = 0; i < words; ++i) {
        if (!ReadBE32(payload, stored[i])) return false;
    }
    // Bits past the count read as zero, as everywhere in a bit array.
    if (bits % 32 != 0) stored[words - 1] &= (1u << (bits % 32)) - 1u;
    return true;
}

// A note longer than the reader's 511 characters keeps its first 511; the
// rest is skipped up to its terminator.
bool ERAnim::ReadNotes(EEntryFile& payload)
{
    int32_t count = 0;
    // The smallest note is its head plus a lone terminator, hence the extra byte.
    if (!ReadCount(payload, kAnimNoteHeadSize + 1, count) || !Resize(m_notes, count)) return false;
    char text[kAnimNoteLongest + 1];
    for (int32_t i = 0; i < count; ++i) {
        EAnimNote& note = m_notes[i];
        if (!ReadBES32(payload, note.m_time) || !ReadBES32(payload, note.m_kind)) return false;
        uint32_t used = 0;
        for (;;) {
            uint8_t c = 0;
            // Text without a terminator ends here, when the payload runs out.
            if (!ReadU8(payload, c)) return false;
            if (c == 0) break;
            if (used < kAnimNoteLongest) text[used++] = char(c);
        }
        text[used] = '\0';
        note.m_value = text;
    }
    return true;
}

bool ERAnim::ReadEvents(EEntryFile& payload)
{
    int32_t count = 0;
    if (!ReadCount(payload, AnimEventLayout::kStoredSize, count) || !Resize(m_events, count)) return false;
    using L = AnimEventLayout;
    for (int32_t i = 0; i < count; ++i) {
        TStoredRecord<L> record;
        if (!ReadStoredRecord(payload, record)) return false;
        EAnimEvent& event = m_events[i];
        // The matrix is copied float by float in stored order.
        for (uint32_t e = 0; e < L::kMatrixFloats; ++e) event.mOrient.d[e] = record.GetAt<L::mOrient>(e);
        event.nNode = record.Get<L::nNode>();
        event.frame = record.Get<L::frame>();
        event.data = record.Get<L::data>();
        event.type = EAnimEventType(record.Get<L::type>());
    }
    return true;
}

bool ERAnim::ChannelsFit() const
{
    // Position 0 means no channel. A positive one indexes the constant pool, so a three-float
    // channel at 5 needs at least 8 constants. A negative one is a negated bit offset, so -40
    // starts at bit 40. Both sums use 64 bits, since negating the lowest 32-bit value would
    // overflow.
    const auto fits = [&](int field, int32_t p) {
        if (p == 0) return true;
        if (p > 0) return int64_t(p) + (field < 8 ? kConstantFloats[field] : 1) <= m_constantData.GetSize();
        return StreamChannelFits(m_streamData, field, -int64_t(p));
    };
    for (int32_t i = 0; i < m_nodes.GetSize(); ++i) {
        const EAnimNodeDataPos& n = m_nodes[i];
        // The index in this array is the field number given to fits, so the order must match the
        // node record's.
        const int32_t positions[8] = {n.rot,        n.scale,          n.trans,
                                      n.visibility, n.lightColor,     n.lightIntensity,
                                      n.lightAttenuationStart, n.cameraFOV};
        for (int field = 0; field < 8; ++field) {
            if (!fits(field, positions[field])) return false;
        }
    }
    for (int32_t i = 0; i < m_morphWeightChannels.GetSize(); ++i) {
        if (!fits(8, m_morphWeightChannels[i].m_morphWeightChannelPos)) return false;
    }
    return true;
}

void ERAnim::ComputeDuration(bool withNotes)
{
    // Frames to milliseconds: 45 frames at 30 per second give 1500.
    const float ms = 1000.0f * (float(m_nFrames) / m_def.fps);
    m_duration = ConsoleFloatToS32(ms);
    if (withNotes && m_notes.GetSize() > 0) {
        // Only the final note in the list is looked at. If its time is 1800 in a 1500 ms clip, the
        // duration becomes 1800.
        const int32_t last = m_notes[m_notes.GetSize() - 1].m_time;
        if (last > m_duration) m_duration = last;
    }
}

bool ERAnim::HoldsNoteSounds() const
{
    for (const uint32_t id : kSoundNoteClips) {
        // The resource id has to be set before Load, or the preload is skipped.
        if (GetResId() == id) return true;
    }
    return false;
}

void ERAnim::PreloadNoteSounds()
{
    if (!HoldsNoteSounds()) return;
    for (int32_t i = 0; i < m_notes.GetSize(); ++i) {
        if (m_notes[i].m_kind != kAnimNoteKindSound) continue;
        // This reference is only held while the event is in use. The references on its effects are
        // what remain after the loop, until ReleaseNoteSounds drops them.
        ERSoundEvent* const sound = g_soundeventman.AddRef(SoundIdOf(m_notes[i]));
        if (!sound) continue;
        sound->AddRefSoundsEffects();
        g_soundeventman.DelRef(sound, ENABLE_CACHING);
    }
}

void ERAnim::ReleaseNoteSounds()
{
    if (!HoldsNoteSounds()) return;
    for (int32_t i = 0; i < m_notes.GetSize(); ++i) {
        if (m_notes[i].m_kind != kAnimNoteKindSound) continue;
        // No pointers are kept from the preload, so each event is looked up again by its note's
        // text. The notes must still be those that were preloaded for the references to balance.
        ERSoundEvent* const sound = g_soundeventman.AddRef(SoundIdOf(m_notes[i]));
        if (!sound) continue;
        sound->DelRefSoundsEffectsAsync();
        g_soundeventman.DelRef(sound, ENABLE_CACHING);
    }
}
