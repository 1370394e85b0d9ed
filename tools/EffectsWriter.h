// Builds the effects kinds' archive entries from the stored records their
// readers use (common/engine/resource/EffectsLayout.h): attachments ('EATC'
// versions 1 and 2), emitters ('EEMT' versions 1 to 3), sequencers ('ESEQ'),
// particles ('PART' version 14) and the older particle form without a data
// header. Records are written as the bytes given, so a test can store values
// a reader drops or overrides. Used by the effects tests, the fuzz targets'
// seeds and the demo data set.
#pragma once

#include "common/base/core/StoredRecord.h"
#include "common/engine/resource/EffectsLayout.h"
#include "tools/WriteStatus.h"

#include <cstdint>
#include <string>
#include <vector>

using AttachmentNodeRecord = TStoredRecord<AttachmentNodeLayout>;
using AttachmentNodeV1Record = TStoredRecord<AttachmentNodeV1Layout>;
using ParticleBirthRecord = TStoredRecord<FastParticleBirthLayout>;
using EmitterInitRecord = TStoredRecord<FastParticleEmitterInitLayout>;
using EmitterInitV1Record = TStoredRecord<FastParticleEmitterInitV1Layout>;
using ParticleInfoRecord = TStoredRecord<PEmitterInfoLayout>;

AttachmentNodeRecord MakeAttachmentNode(uint8_t typeAndFlags, int8_t boneId, int16_t sortOffset, uint32_t effectId);

WriteStatus BuildEffectsAttachmentEntry(const std::string& name, const std::vector<AttachmentNodeRecord>& nodes,
                                        std::vector<uint8_t>& entry);
WriteStatus BuildEffectsAttachmentV1Entry(const std::string& name, const std::vector<AttachmentNodeV1Record>& nodes,
                                          std::vector<uint8_t>& entry);
// Version 2 or 3: the particle record, then the emitter record.
WriteStatus BuildEffectsEmitterEntry(const std::string& name, uint32_t version, const ParticleBirthRecord& particle,
                                     const EmitterInitRecord& emitter, std::vector<uint8_t>& entry);
WriteStatus BuildEffectsEmitterV1Entry(const std::string& name, const ParticleBirthRecord& particle,
                                       const EmitterInitV1Record& emitter, std::vector<uint8_t>& entry);
// The payload is stored as given; the reader does not read it.
WriteStatus BuildEffectsSequencerEntry(const std::string& name, const std::vector<uint8_t>& payload,
                                       std::vector<uint8_t>& entry);

// Writes text, NUL-filled, into a particle record's name field (sTexName, or
// sName of table entry index). Refuses text that leaves no room for its NUL
// and an index past the table.
WriteStatus SetParticleTexName(ParticleInfoRecord& record, const std::string& text);
WriteStatus SetParticleTableName(ParticleInfoRecord& record, uint32_t index, const std::string& text);

// The record whole, or its first size bytes (a shorter payload).
WriteStatus BuildParticleEntry(const std::string& name, const ParticleInfoRecord& record, std::vector<uint8_t>& entry,
                               uint32_t size = PEmitterInfoLayout::kStoredSize);
// The older form: 20 bytes whose last word is the length of the rest, then
// the terminated name and the record's first size bytes. The first 16 bytes
// are zero.
WriteStatus BuildParticleLegacyEntry(const std::string& name, const ParticleInfoRecord& record,
                                     std::vector<uint8_t>& entry, uint32_t size = PEmitterInfoLayout::kStoredSize);
