/*
 * Turns node, key and lattice fields into record bytes. An Append function refuses an overlong
 * name, writes a bare marker when one is set, and otherwise writes a fixed-size head followed by
 * the keys. Dummy and camera records share AppendNode and differ only in the key layout, while
 * lattice keys are plain runs of floats. The functions that return a vector run the same appenders
 * on a fresh writer.
 */
#include "tools/NodeWriter.h"

#include "common/base/core/NodeLayout.h"

namespace {

template <class Layout>
void PutKey(EByteWriter& out, const NodeKeyFields& k)
{
    using L = Layout;
    TStoredRecord<L> r;
    r.template Set<L::m_nTime>(k.time);
    for (uint32_t i = 0; i < 3; ++i) r.template SetAt<L::m_position>(i, k.position[i]);
    for (uint32_t i = 0; i < 16; ++i) r.template SetAt<L::m_orientation>(i, k.orientation[i]);
    // Stored size tells camera keys (96 bytes) from dummy keys (80 bytes); the difference is these
    // four 4-byte floats. The constexpr branch is not instantiated for the dummy layout, which
    // therefore needs no such fields.
    if constexpr (Layout::kStoredSize == ENCameraKeyLayout::kStoredSize) {
        r.template Set<L::m_fFOV>(k.fov);
        r.template Set<L::m_fTargetDistance>(k.targetDistance);
        r.template Set<L::m_fNearRange>(k.nearRange);
        r.template Set<L::m_fFarRange>(k.farRange);
    }
    out.PutBytes(r.Bytes(), r.Size());
}

template <class KeyLayout>
WriteStatus AppendNode(EByteWriter& out, const NodeFields& node)
{
    using H = ENNodeHeadLayout;
    if (node.name.size() > H::kNameSize) return WriteStatus::Failure("node name " + QuotedText(node.name) + " too long");
    if (node.marker != 0) {
        out.PutBE32(node.marker);
        return WriteStatus::Success();
    }
    TStoredRecord<H> head;
    for (size_t i = 0; i < node.name.size(); ++i) head.SetAt<H::name>(uint32_t(i), uint8_t(node.name[i]));
    head.Set<H::id>(node.id);
    // A keyCount of 5 with two keys stores 5 and still writes two keys.
    head.Set<H::keys>(node.keyCount.value_or(int32_t(node.keys.size())));
    out.PutBytes(head.Bytes(), head.Size());
    for (const NodeKeyFields& k : node.keys) PutKey<KeyLayout>(out, k);
    return WriteStatus::Success();
}

template <class Append, class Fields>
std::vector<uint8_t> RecordOf(Append append, const Fields& fields)
{
    EByteWriter out;
    // An accepted record holds at least its marker or its head, so an empty result means the name
    // was refused.
    if (!append(out, fields).Ok()) return {};
    return out.Take();
}

}  // namespace

WriteStatus AppendDummyRecord(EByteWriter& out, const NodeFields& node) { return AppendNode<ENDummyKeyLayout>(out, node); }

WriteStatus AppendCameraRecord(EByteWriter& out, const NodeFields& node)
{
    return AppendNode<ENCameraKeyLayout>(out, node);
}

WriteStatus AppendLatticeRecord(EByteWriter& out, const LatticeRecordFields& f)
{
    using H = LatticeHeadLayout;
    if (f.name.size() > H::kNameSize) return WriteStatus::Failure("lattice name " + QuotedText(f.name) + " too long");
    if (f.marker != 0) {
        out.PutBE32(f.marker);
        return WriteStatus::Success();
    }
    TStoredRecord<H> head;
    for (size_t i = 0; i < f.name.size(); ++i) head.SetAt<H::name>(uint32_t(i), uint8_t(f.name[i]));
    head.Set<H::id>(f.id);
    head.Set<H::numX>(f.numX);
    head.Set<H::numY>(f.numY);
    head.Set<H::numZ>(f.numZ);
    head.Set<H::keys>(f.keyCount.value_or(int32_t(f.keys.size())));
    out.PutBytes(head.Bytes(), head.Size());
    for (const auto& key : f.keys) {
        // The points must already be in grid order. A 2x2x2 grid takes 8 points of 12 bytes, so 96
        // bytes a key.
        for (const auto& p : key) {
            for (const float v : p) out.PutBEF32(v);
        }
    }
    return WriteStatus::Success();
}

std::vector<uint8_t> DummyRecord(const NodeFields& node) { return RecordOf(AppendDummyRecord, node); }
std::vector<uint8_t> CameraRecord(const NodeFields& node) { return RecordOf(AppendCameraRecord, node); }
std::vector<uint8_t> LatticeRecord(const LatticeRecordFields& lattice) { return RecordOf(AppendLatticeRecord, lattice); }
