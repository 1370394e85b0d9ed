/*
 * Serializes sound events and the instruction programs of sound tracks. An event's payload is a
 * short head, then, if it has a body, the body record, the hit lists and the track id. Programs
 * are assembled from four-byte instructions made by the two instruction functions and are joined
 * without a count. Payloads are built apart from the entry, which is only handed to BuildDataEntry
 * once its payload is complete.
 */
#include "tools/SoundEventWriter.h"

#include "common/base/core/ByteStream.h"
#include "common/engine/resource/SoundEventLayout.h"
#include "common/engine/resource/SoundTrackDataLayout.h"
#include "tools/DataHeaderWriter.h"

#include <limits>

namespace {

// Hit list and patch counts are stored in 32 bits. Where size_t is itself 32 bits wide, the
// comparisons with this limit can't fail.
constexpr size_t kLargestEventCount = std::numeric_limits<uint32_t>::max();

// Each list is written as its own count followed by its patches, so an empty list still takes four
// bytes and keeps its position. The number of lists isn't written here; it is in the body record
// that the caller puts first.
WriteStatus PutHitLists(EByteWriter& out, const std::vector<std::vector<SoundEventPatch>>& hitLists)
{
    for (const std::vector<SoundEventPatch>& list : hitLists) {
        if (list.size() > kLargestEventCount) return WriteStatus::Failure("a hit list has more than 32 bits of patches");
        out.PutBE32(uint32_t(list.size()));
        for (const SoundEventPatch& patch : list) {
            TStoredRecord<SndEvtHitPatchLayout> record;
            record.Set<SndEvtHitPatchLayout::m_musicID>(patch.musicID);
            record.Set<SndEvtHitPatchLayout::m_sampleID>(patch.sampleID);
            out.PutBytes(record.Bytes(), record.Size());
        }
    }
    return WriteStatus::Success();
}

}  // namespace

WriteStatus BuildSoundEventPayload(const SoundEventFields& fields, std::vector<uint8_t>& payload)
{
    EByteWriter out;
    TStoredRecord<SoundEventHeadLayout> head;
    head.Set<SoundEventHeadLayout::m_eventType>(fields.eventType);
    head.Set<SoundEventHeadLayout::hasBody>(fields.hasBody);
    out.PutBytes(head.Bytes(), head.Size());
    // Any nonzero hasBody writes the body, and the head keeps the exact value given. With 0, the
    // other fields, hit lists and track id included, are ignored without an error.
    if (fields.hasBody != 0) {
        if (fields.hitLists.size() > kLargestEventCount) return WriteStatus::Failure("more than 32 bits of hit lists");
        using B = SoundEventBodyLayout;
        TStoredRecord<B> body;
        body.Set<B::m_argsType>(fields.argsType);
        body.Set<B::m_duckingPri>(fields.duckingPri);
        body.Set<B::m_controlGroup>(fields.controlGroup);
        body.Set<B::m_volume>(fields.volume);
        body.Set<B::m_prob>(fields.prob);
        body.Set<B::m_loop>(fields.loop);
        body.Set<B::m_duck>(fields.duck);
        body.Set<B::m_interrupt>(fields.interrupt);
        body.Set<B::m_superduck>(fields.superduck);
        body.Set<B::m_minRange>(fields.minRange);
        body.Set<B::m_maxRange>(fields.maxRange);
        body.Set<B::hitListCount>(uint32_t(fields.hitLists.size()));
        out.PutBytes(body.Bytes(), body.Size());
        // A failure here leaves only the local writer half filled; payload is assigned after
        // everything has succeeded.
        if (WriteStatus s = PutHitLists(out, fields.hitLists); !s.Ok()) return s;
        out.PutBE32(fields.trackId);
    }
    payload = out.Take();
    return WriteStatus::Success();
}

WriteStatus BuildSoundEventEntry(const std::string& name, const SoundEventFields& fields, std::vector<uint8_t>& entry)
{
    std::vector<uint8_t> payload;
    if (WriteStatus s = BuildSoundEventPayload(fields, payload); !s.Ok()) return s;
    return BuildDataEntry({kSoundEventVersion, kSoundEventSignature, 0, name}, payload, entry);
}

SoundInstructionBytes SoundRegInstruction(int8_t cmd, int8_t reg1, int8_t reg2, int8_t reg3)
{
    TStoredRecord<SndRegInstLayout> inst;
    inst.Set<SndRegInstLayout::m_cmd>(cmd);
    inst.Set<SndRegInstLayout::m_reg1>(reg1);
    inst.Set<SndRegInstLayout::m_reg2>(reg2);
    inst.Set<SndRegInstLayout::m_reg3>(reg3);
    return {inst.Bytes()[0], inst.Bytes()[1], inst.Bytes()[2], inst.Bytes()[3]};
}

// Carries one 16-bit value in place of two 8-bit registers, so both forms fill the same four bytes
// and can be mixed freely in a program.
SoundInstructionBytes SoundRegValInstruction(int8_t cmd, int8_t reg1, uint16_t val)
{
    TStoredRecord<SndRegValInstLayout> inst;
    inst.Set<SndRegValInstLayout::m_cmd>(cmd);
    inst.Set<SndRegValInstLayout::m_reg1>(reg1);
    inst.Set<SndRegValInstLayout::m_val>(val);
    return {inst.Bytes()[0], inst.Bytes()[1], inst.Bytes()[2], inst.Bytes()[3]};
}

WriteStatus BuildSoundTrackDataEntry(const std::string& name, const std::vector<SoundInstructionBytes>& program,
                                     std::vector<uint8_t>& entry)
{
    std::vector<uint8_t> payload;
    // Instructions are laid end to end in program order, so three of them give 12 bytes and an
    // empty program an empty payload. The count follows only from the payload's length.
    for (const SoundInstructionBytes& inst : program) payload.insert(payload.end(), inst.begin(), inst.end());
    return BuildDataEntry({kSoundTrackDataVersion, kSoundTrackDataSignature, 0, name}, payload, entry);
}
