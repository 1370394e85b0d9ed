/*
 * Serializes effect records into archive entries. Most builders join the stored bytes into a
 * payload, with no padding between records, and pass it with the kind's version and signature to
 * the shared data-header writer, whose status they return. The older particle form does without
 * that writer and lays out its own prefix, name and record. Names inside a particle record have to
 * be set beforehand, on the record itself, since the builders copy its bytes unchanged.
 */
#include "tools/EffectsWriter.h"

#include "common/base/core/ByteOrder.h"
#include "tools/DataHeaderWriter.h"

namespace {

template <class Layout>
void Append(std::vector<uint8_t>& out, const TStoredRecord<Layout>& record)
{
    out.insert(out.end(), record.Bytes(), record.Bytes() + Layout::kStoredSize);
}

// Both checks come before the first write, so a refused name leaves the field as it was. The size
// check keeps room for the terminator: an 8-byte field takes at most 7 characters.
WriteStatus SetName(uint8_t* field, uint32_t fieldSize, const std::string& text)
{
    if (text.size() >= fieldSize) return WriteStatus::Failure("name " + QuotedText(text) + " does not fit its field");
    if (text.find('\0') != std::string::npos) return WriteStatus::Failure("name holds a NUL");
    // Writing the whole field clears what a longer earlier name left behind.
    for (uint32_t i = 0; i < fieldSize; ++i) field[i] = i < text.size() ? uint8_t(text[i]) : 0;
    return WriteStatus::Success();
}

}  // namespace

AttachmentNodeRecord MakeAttachmentNode(uint8_t typeAndFlags, int8_t boneId, int16_t sortOffset, uint32_t effectId)
{
    using L = AttachmentNodeLayout;
    AttachmentNodeRecord node;
    node.Set<L::effectAttachmentTypeAndFlags>(int8_t(typeAndFlags));
    node.Set<L::boneId>(boneId);
    node.Set<L::sortOffset>(sortOffset);
    node.Set<L::effectId>(effectId);
    return node;
}

WriteStatus BuildEffectsAttachmentEntry(const std::string& name, const std::vector<AttachmentNodeRecord>& nodes,
                                        std::vector<uint8_t>& entry)
{
    std::vector<uint8_t> payload;
    // The nodes keep the order given, and the payload holds no count of them; an empty list gives
    // an empty payload.
    for (const auto& node : nodes) Append(payload, node);
    return BuildDataEntry({kEffectsAttachmentVersion, kEffectsAttachmentSignature, 0, name}, payload, entry);
}

WriteStatus BuildEffectsAttachmentV1Entry(const std::string& name, const std::vector<AttachmentNodeV1Record>& nodes,
                                          std::vector<uint8_t>& entry)
{
    std::vector<uint8_t> payload;
    for (const auto& node : nodes) Append(payload, node);
    return BuildDataEntry({kEffectsAttachmentV1Version, kEffectsAttachmentSignature, 0, name}, payload, entry);
}

WriteStatus BuildEffectsEmitterEntry(const std::string& name, uint32_t version, const ParticleBirthRecord& particle,
                                     const EmitterInitRecord& emitter, std::vector<uint8_t>& entry)
{
    // Version 1 stores a different emitter record and has its own builder, so it must not be
    // written with this one.
    if (version < kEffectsEmitterMinVersion || version > kEffectsEmitterMaxVersion) {
        return WriteStatus::Failure("emitter version " + std::to_string(version) + " has another layout");
    }
    std::vector<uint8_t> payload;
    Append(payload, particle);
    Append(payload, emitter);
    return BuildDataEntry({version, kEffectsEmitterSignature, 0, name}, payload, entry);
}

WriteStatus BuildEffectsEmitterV1Entry(const std::string& name, const ParticleBirthRecord& particle,
                                       const EmitterInitV1Record& emitter, std::vector<uint8_t>& entry)
{
    std::vector<uint8_t> payload;
    Append(payload, particle);
    Append(payload, emitter);
    return BuildDataEntry({kEffectsEmitterV1Version, kEffectsEmitterSignature, 0, name}, payload, entry);
}

WriteStatus BuildEffectsSequencerEntry(const std::string& name, const std::vector<uint8_t>& payload,
                                       std::vector<uint8_t>& entry)
{
    return BuildDataEntry({kEffectsSequencerVersion, kEffectsSequencerSignature, 0, name}, payload, entry);
}

WriteStatus SetParticleTexName(ParticleInfoRecord& record, const std::string& text)
{
    constexpr EStoredField field = kStoredFieldOf<PEmitterInfoLayout, PEmitterInfoLayout::sTexName>;
    return SetName(record.Bytes() + field.offset, field.count, text);
}

WriteStatus SetParticleTableName(ParticleInfoRecord& record, uint32_t index, const std::string& text)
{
    // The index goes straight into the address below, so it is checked first; an index equal to
    // kTableSize is already past the end.
    if (index >= PEmitterInfoLayout::kTableSize) return WriteStatus::Failure("table index past the table");
    constexpr EStoredField field = kStoredFieldOf<PTableInfoLayout, PTableInfoLayout::sName>;
    // Two offsets add up: the table entry's place in the record, then the name's place within that
    // entry.
    uint8_t* const entryBytes = record.Bytes() + PEmitterInfoLayout::kTableOffset + index * PTableInfoLayout::kStoredSize;
    return SetName(entryBytes + field.offset, field.count, text);
}

WriteStatus BuildParticleEntry(const std::string& name, const ParticleInfoRecord& record, std::vector<uint8_t>& entry,
                               uint32_t size)
{
    // Without this bound the copy would read past the end of the record. A size of 0 is allowed
    // and gives an empty payload.
    if (size > PEmitterInfoLayout::kStoredSize) return WriteStatus::Failure("particle payload past its record");
    const std::vector<uint8_t> payload(record.Bytes(), record.Bytes() + size);
    return BuildDataEntry({kParticleVersion, kParticleSignature, 0, name}, payload, entry);
}

WriteStatus BuildParticleLegacyEntry(const std::string& name, const ParticleInfoRecord& record,
                                     std::vector<uint8_t>& entry, uint32_t size)
{
    if (size > PEmitterInfoLayout::kStoredSize) return WriteStatus::Failure("particle payload past its record");
    if (name.find('\0') != std::string::npos) return WriteStatus::Failure("name holds a NUL");
    // The length counts the name, its NUL and the record bytes but not the prefix: a 3-character
    // name with 100 record bytes gives 104.
    const uint32_t rest = uint32_t(name.size()) + 1 + size;
    entry.assign(kParticleLegacyPrefixSize, 0);
    StoreBE32(entry.data() + kParticleLegacyLengthOffset, rest);
    entry.insert(entry.end(), name.begin(), name.end());
    entry.push_back(0);
    entry.insert(entry.end(), record.Bytes(), record.Bytes() + size);
    return WriteStatus::Success();
}
