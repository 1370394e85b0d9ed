/*
 * Writes a clip's fields front to back into one payload, then has the data header put in front of
 * it. No offsets or section tags are stored: each list is preceded by its count, so the order of
 * the writes is itself the format. The version and notesRow decide whether the morph and note
 * parts exist at all.
 */
#include "tools/AnimWriter.h"

#include "common/base/core/ByteStream.h"
#include "common/engine/resource/AnimLayout.h"
#include "tools/DataHeaderWriter.h"

#include <limits>

namespace {

// List counts take 32 bits but are held to the signed range, so none of them turns negative when
// read as an int32_t.
constexpr size_t kLargestAnimCount = std::numeric_limits<int32_t>::max();

// The positions are matched to fields by index alone, in the order noted at AnimFields::nodes.
// Swapping two of them would still compile and would store one channel's position under another's
// field.
void PutNodes(EByteWriter& out, const AnimFields& fields)
{
    using L = AnimNodeLayout;
    out.PutBE32(uint32_t(fields.nodes.size()));
    for (const auto& positions : fields.nodes) {
        TStoredRecord<L> record;
        record.Set<L::rot>(positions[0]);
        record.Set<L::scale>(positions[1]);
        record.Set<L::trans>(positions[2]);
        record.Set<L::visibility>(positions[3]);
        record.Set<L::lightColor>(positions[4]);
        record.Set<L::lightIntensity>(positions[5]);
        record.Set<L::lightAttenuationStart>(positions[6]);
        record.Set<L::cameraFOV>(positions[7]);
        out.PutBytes(record.Bytes(), record.Size());
    }
}

void PutDef(EByteWriter& out, const AnimFields& f)
{
    using D = AnimDefLayout;
    TStoredRecord<D> def;
    def.Set<D::fps>(f.fps);
    def.Set<D::intensity>(f.intensity);
    def.Set<D::flags>(f.flags);
    def.Set<D::blendType>(f.blendType);
    def.Set<D::blendM1>(f.blendM1);
    def.Set<D::blendM2>(f.blendM2);
    def.Set<D::blendDuration>(f.blendDuration);
    def.Set<D::blendSpeed>(f.blendSpeed);
    def.Set<D::rotAccum>(f.rotAccumMode);
    def.Set<D::endAction>(f.endAction);
    out.PutBytes(def.Bytes(), def.Size());
}

void PutEvents(EByteWriter& out, const AnimFields& fields)
{
    using L = AnimEventLayout;
    out.PutBE32(uint32_t(fields.events.size()));
    for (const AnimEventFields& e : fields.events) {
        TStoredRecord<L> record;
        for (uint32_t i = 0; i < L::kMatrixFloats; ++i) record.SetAt<L::mOrient>(i, e.orient[i]);
        record.Set<L::nNode>(e.node);
        record.Set<L::frame>(e.frame);
        record.Set<L::data>(e.data);
        record.Set<L::type>(e.type);
        out.PutBytes(record.Bytes(), record.Size());
    }
}

}  // namespace

WriteStatus BuildAnimPayload(uint32_t version, const AnimFields& f, std::vector<uint8_t>& payload)
{
    // Tested before the narrowing casts below, which would otherwise cut a larger count down to a
    // wrong but plausible one.
    if (f.nodes.size() > kLargestAnimCount || f.morphChannels.size() > kLargestAnimCount ||
        f.constants.size() > kLargestAnimCount || f.notes.size() > kLargestAnimCount || f.events.size() > kLargestAnimCount ||
        f.stream.BitCount() > std::numeric_limits<int32_t>::max()) {
        return WriteStatus::Failure("more than 31 bits of clip records");
    }
    EByteWriter out;
    out.PutBE32(uint32_t(f.frames));
    for (const float v : f.transAccum) out.PutBEF32(v);
    for (const float v : f.rotAccum) out.PutBEF32(v);
    PutNodes(out, f);
    // Nothing in the payload marks this part, so a reader has to go by the version. For an older
    // version any channels in f are left out without an error.
    if (version >= kAnimMorphVersion) {
        out.PutBE32(uint32_t(f.morphChannels.size()));
        for (const int32_t p : f.morphChannels) out.PutBE32(uint32_t(p));
    }
    out.PutBEF32(f.radius);
    out.PutBE32(uint32_t(f.constants.size()));
    for (const float c : f.constants) out.PutBEF32(c);
    // The override replaces just the number. With streamBits 1000 and a stream of 40 bits, the
    // payload states 1000 bits but carries the words of the 40.
    out.PutBE32(uint32_t(f.streamBits.value_or(int32_t(f.stream.BitCount()))));
    for (const uint32_t word : f.stream.Words()) out.PutBE32(word);
    PutDef(out, f);
    // When notesRow is false not even a zero count is stored, and any notes in the list are
    // dropped.
    if (f.notesRow) {
        out.PutBE32(uint32_t(f.notes.size()));
        for (const AnimNoteFields& note : f.notes) {
            // Texts are stored with a terminator and no length, so a NUL inside one would end it
            // early and shift everything read after it.
            if (note.value.find('\0') != std::string::npos) {
                return WriteStatus::Failure("clip note " + QuotedText(note.value) + " holds a NUL");
            }
            out.PutBE32(uint32_t(note.time));
            out.PutBE32(uint32_t(note.kind));
            // The extra byte is the terminator from c_str(): "step" takes 5 bytes, and no padding
            // follows it.
            out.PutBytes(note.value.c_str(), note.value.size() + 1);
        }
    }
    PutEvents(out, f);
    // The caller's payload is first touched here, so after a failure it keeps its former contents.
    payload = out.Take();
    return WriteStatus::Success();
}

WriteStatus BuildAnimEntry(const std::string& name, uint32_t version, const AnimFields& fields,
                           std::vector<uint8_t>& entry)
{
    std::vector<uint8_t> payload;
    if (WriteStatus s = BuildAnimPayload(version, fields, payload); !s.Ok()) return s;
    return BuildDataEntry({version, kAnimSignature, 0, name}, payload, entry);
}
