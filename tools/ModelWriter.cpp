/*
 * Turns a model's fields into the big-endian payload of an archive entry and puts the data header
 * in front of it. BuildModelPayload writes the parts in one fixed order, each list as a count
 * followed by its records, and stops at the first record that cannot be appended. BuildModelEntry
 * runs it first and then wraps the result. SetModelBounds is a separate helper that fills the
 * bounds before building.
 */
#include "tools/ModelWriter.h"

#include "common/base/core/ByteStream.h"
#include "common/base/core/EBound.h"
#include "common/engine/resource/ModelLayout.h"
#include "common/engine/resource/ModelRecords.h"
#include "tools/DataHeaderWriter.h"

void SetModelBounds(ModelFields& model, const std::array<float, 6>& box)
{
    model.boundBox = box;
    model.localBoundBox = box;
    EBoundSphere sphere;
    // The sphere is derived from the box, so the three stored bounds agree; it replaces any sphere
    // set earlier.
    EBound3(EVec3(box[0], box[1], box[2]), EVec3(box[3], box[4], box[5])).CalcBoundSphere(sphere);
    model.boundSphere = {sphere.vCenter.x, sphere.vCenter.y, sphere.vCenter.z, sphere.radius};
}

namespace {

void PutAttachmentVert(EByteWriter& out, const AttachmentVertFields& f)
{
    using L = EAttachmentVertLayout;
    // The record is filled through the layout's named fields and written in one piece, so the
    // order of the calls here need not follow the stored order.
    TStoredRecord<L> r;
    for (uint32_t i = 0; i < 4; ++i) {
        r.SetAt<L::matrixIdx>(i, f.matrixIdx[i]);
        r.SetAt<L::weights>(i, f.weights[i]);
        r.SetAt<L::vertex>(i, f.vertex[i]);
        r.SetAt<L::normal>(i, f.normal[i]);
    }
    r.Set<L::color>(f.color);
    r.Set<L::subModelIdx>(f.subModelIdx);
    r.Set<L::subModelShaderIdx>(f.subModelShaderIdx);
    r.Set<L::stripIdx>(f.stripIdx);
    r.Set<L::vertIdx>(f.vertIdx);
    out.PutBytes(r.Bytes(), r.Size());
}

void PutLight(EByteWriter& out, const ModelLightFields& f)
{
    using L = VoksLightInfoLayout;
    TStoredRecord<L> r;
    r.Set<L::m_type>(f.type);
    r.Set<L::m_flags>(f.flags);
    r.Set<L::m_nodeIndex>(f.nodeIndex);
    for (uint32_t i = 0; i < 3; ++i) r.SetAt<L::m_color>(i, f.color[i]);
    r.Set<L::m_intensity>(f.intensity);
    r.Set<L::m_attenuationStart>(f.attenuationStart);
    out.PutBytes(r.Bytes(), r.Size());
}

template <class T>
uint32_t CountOf(const std::optional<uint32_t>& stored, const std::vector<T>& list)
{
    // An optional that holds 0 still counts as given and writes 0. Only the number changes: a
    // count of 5 over two lattices writes 5, then two records.
    return stored.value_or(uint32_t(list.size()));
}

}  // namespace

WriteStatus BuildModelPayload(uint32_t version, const ModelFields& f, std::vector<uint8_t>& payload)
{
    EByteWriter out;
    out.PutBE32(uint32_t(f.lightPositionCount));
    // All four positions are written whatever the count says, so this block is always 48 bytes.
    for (const auto& p : f.lightPositions) {
        for (const float v : p) out.PutBEF32(v);
    }
    out.PutU8(f.attachColor);
    // This count is signed, unlike those that go through CountOf; a given -1 is stored as
    // 0xFFFFFFFF.
    out.PutBE32(uint32_t(f.attachVertCount.value_or(int32_t(f.attachVerts.size()))));
    for (const AttachmentVertFields& v : f.attachVerts) PutAttachmentVert(out, v);
    out.PutBE32(CountOf(f.latticeCount, f.lattices));
    for (const LatticeRecordFields& l : f.lattices) {
        if (WriteStatus s = AppendLatticeRecord(out, l); !s.Ok()) return s;
    }
    out.PutBE32(CountOf(f.dummyCount, f.dummies));
    for (const NodeFields& d : f.dummies) {
        if (WriteStatus s = AppendDummyRecord(out, d); !s.Ok()) return s;
    }
    out.PutBE32(CountOf(f.cameraCount, f.cameras));
    for (const NodeFields& c : f.cameras) {
        if (WriteStatus s = AppendCameraRecord(out, c); !s.Ok()) return s;
    }
    out.PutBE32(CountOf(f.lightCount, f.lights));
    for (const ModelLightFields& l : f.lights) PutLight(out, l);
    // Keeps its place in the stored order; leaving it out would shift the scale and everything
    // after it by one byte.
    out.PutU8(f.unusedByte);
    out.PutBEF32(f.scaler);
    out.PutBE32(CountOf(f.subModelCount, f.subModels));
    for (const SubModelFields& m : f.subModels) {
        if (WriteStatus s = AppendSubModelRecord(out, version, m); !s.Ok()) return s;
    }
    for (const float v : f.boundSphere) out.PutBEF32(v);
    for (const float v : f.boundBox) out.PutBEF32(v);
    for (const float v : f.localBoundBox) out.PutBEF32(v);
    out.PutU8(f.flags);
    out.PutU8(f.matsInDLs);
    out.PutU8(f.intVerts);
    out.PutU8(f.drawSorted);
    // Older versions end at the four flag bytes, so the payload's length depends on the version.
    if (version >= kModelShadowVersion) {
        for (const uint8_t b : f.shadowBytes) out.PutU8(b);
    }
    // The caller's vector is replaced only here, so a failed append leaves it as it was.
    payload = out.Take();
    return WriteStatus::Success();
}

WriteStatus BuildModelEntry(const std::string& name, uint32_t version, const ModelFields& fields,
                            std::vector<uint8_t>& entry)
{
    std::vector<uint8_t> payload;
    if (WriteStatus s = BuildModelPayload(version, fields, payload); !s.Ok()) return s;
    DataHeaderFields header;
    // The header must carry the same version the payload was built with, since that version
    // decides whether the shadow bytes are there and is passed on to the sub-model records.
    header.version = version;
    header.signature = kModelSignature;
    header.name = name;
    return BuildDataEntry(header, payload, entry);
}
