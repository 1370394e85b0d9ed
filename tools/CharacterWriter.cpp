/*
 * Serialises a character's nodes and bounds into big-endian bytes and puts a name in front of them
 * in one of two forms. BuildCharacterPayload writes the node count, has PutNode append the nodes
 * in order, then adds the bounds. Both entry builders start from that payload and differ only in
 * what precedes it. Each output vector is assigned once everything before it has succeeded, so a
 * refusal leaves it as it was.
 */
#include "tools/CharacterWriter.h"

#include "common/base/core/ByteStream.h"
#include "common/engine/resource/CharacterLayout.h"
#include "tools/DataHeaderWriter.h"

#include <limits>

namespace {

constexpr size_t kLargestCharacterCount = std::numeric_limits<uint32_t>::max();

// Stores one matrix float by float, since each element has its own offset inside field F.
template <CharacterNodeBodyLayout::Field F>
void SetMatrix(TStoredRecord<CharacterNodeBodyLayout>& body, const std::array<float, 16>& m)
{
    for (uint32_t i = 0; i < CharacterNodeBodyLayout::kMatrixFloats; ++i) {
        StoreBEF32(body.Bytes() + CharacterNodeBodyLayout::MatrixElementOffset<F>(i), m[i]);
    }
}

// Both refusals come before the first byte of this node, but earlier nodes are already in out, so
// the caller must drop the writer on failure.
WriteStatus PutNode(EByteWriter& out, const CharacterNodeFields& node)
{
    if (node.name.find('\0') != std::string::npos) {
        return WriteStatus::Failure("character node name " + QuotedText(node.name) + " holds a NUL");
    }
    if (node.children.size() > kLargestCharacterCount) return WriteStatus::Failure("more than 32 bits of children");
    TStoredRecord<CharacterNodeHeadLayout> head;
    head.Set<CharacterNodeHeadLayout::nParentIndex>(node.parent);
    // The count is taken from the vector written just below, so the two cannot disagree. Negative
    // indices keep their bits: a child of -1 is stored as FFFFFFFF.
    head.Set<CharacterNodeHeadLayout::childCount>(uint32_t(node.children.size()));
    out.PutBytes(head.Bytes(), head.Size());
    for (const int32_t child : node.children) out.PutBE32(uint32_t(child));

    using B = CharacterNodeBodyLayout;
    TStoredRecord<B> body;
    body.Set<B::vPivotX>(node.pivot[0]);
    body.Set<B::vPivotY>(node.pivot[1]);
    body.Set<B::vPivotZ>(node.pivot[2]);
    body.Set<B::qLocalX>(node.rotation[0]);
    body.Set<B::qLocalY>(node.rotation[1]);
    body.Set<B::qLocalZ>(node.rotation[2]);
    body.Set<B::qLocalW>(node.rotation[3]);
    // The flag is stored as given and not derived from localRot, so a caller who changes the
    // matrix must set it too.
    body.Set<B::localRotIsIdentity>(node.identity);
    SetMatrix<B::mLocalRot>(body, node.localRot);
    SetMatrix<B::mInvLocalRot>(body, node.invLocalRot);
    out.PutBytes(body.Bytes(), body.Size());
    // One more than size() takes in the terminator: "arm" adds four bytes, an empty name adds one.
    out.PutBytes(node.name.c_str(), node.name.size() + 1);
    return WriteStatus::Success();
}

}  // namespace

WriteStatus BuildCharacterPayload(const CharacterFields& fields, std::vector<uint8_t>& payload)
{
    if (fields.nodes.size() > kLargestCharacterCount) return WriteStatus::Failure("more than 32 bits of character nodes");
    EByteWriter out;
    out.PutBE32(uint32_t(fields.nodes.size()));
    for (const CharacterNodeFields& node : fields.nodes) {
        if (WriteStatus s = PutNode(out, node); !s.Ok()) return s;
    }
    using L = CharacterBoundsLayout;
    TStoredRecord<L> bounds;
    bounds.Set<L::vCenterX>(fields.center[0]);
    bounds.Set<L::vCenterY>(fields.center[1]);
    bounds.Set<L::vCenterZ>(fields.center[2]);
    bounds.Set<L::radius>(fields.radius);
    bounds.Set<L::m_radius>(fields.outerRadius);
    out.PutBytes(bounds.Bytes(), bounds.Size());
    payload = out.Take();
    return WriteStatus::Success();
}

WriteStatus BuildCharacterEntry(const std::string& name, const CharacterFields& fields, std::vector<uint8_t>& entry)
{
    std::vector<uint8_t> payload;
    if (WriteStatus s = BuildCharacterPayload(fields, payload); !s.Ok()) return s;
    return BuildDataEntry({kCharacterVersion, kCharacterSignature, 0, name}, payload, entry);
}

WriteStatus BuildHeaderlessCharacterEntry(const std::string& name, const CharacterFields& fields,
                                          std::vector<uint8_t>& entry)
{
    // The terminator is the only mark of where the name ends, so a NUL inside it would shift the
    // start of the payload.
    if (name.find('\0') != std::string::npos) {
        return WriteStatus::Failure("entry name holds a NUL: " + QuotedText(name));
    }
    std::vector<uint8_t> payload;
    if (WriteStatus s = BuildCharacterPayload(fields, payload); !s.Ok()) return s;
    entry.assign(name.c_str(), name.c_str() + name.size() + 1);
    entry.insert(entry.end(), payload.begin(), payload.end());
    return WriteStatus::Success();
}
