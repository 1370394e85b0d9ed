/*
 * Writes sub-model records in big-endian order, with version deciding which fields appear.
 * AppendSubModelRecord writes the node, trees and shaders; PutShader writes a shader's header and
 * then its commands, and calls PutStrip right after a command 0, so strip data sits inside the
 * command stream. Optional fields replace the counts otherwise taken from the arrays. The
 * functions at the end prepare ready-made strips and shaders to pass in.
 */
#include "tools/SubModelWriter.h"

#include "common/base/core/ByteStream.h"
#include "common/base/core/Numeric.h"
#include "common/engine/graphics/ESubModel.h"
#include "platform/gd/GD.h"
#include "platform/gx/GXEnum.h"

#include <utility>

namespace {

// The scale applies to the 16-bit form only: 0.5 with a scale of 4096 is stored as 2048, while the
// float form stores 0.5 itself.
void PutComponent(EByteWriter& out, float v, bool intVerts, float scale)
{
    if (intVerts) out.PutBE16(uint16_t(ConsoleFloatToS16(v * scale)));
    else out.PutBEF32(v);
}

std::vector<uint8_t> BuildStripList(const SubModelStripFields& s, uint32_t flags)
{
    const size_t perVertex = s.listIndices.empty() ? 0 : s.listIndices[0].size();
    // Room for the 3-byte draw command, two bytes per index and spare space for the padding. Four
    // vertices of four indices use 3 + 32 = 35 bytes, padded to 64. The first vertex's index count
    // stands for all of them.
    std::vector<uint8_t> bytes(3 + s.listIndices.size() * perVertex * 2 + 64, 0);
    GDLObj list;
    // The GD calls write to one global current list, so the caller's list is remembered here and
    // put back at the end.
    GDLObj* const previous = GDGetCurrent();
    GDInitGDLObj(&list, bytes.data(), uint32_t(bytes.size()));
    GDSetCurrent(&list);
    const uint8_t format = (flags & ESubModelShader::kIntVerts) ? 6 : 7;
    GDBegin(GX_TRIANGLESTRIP, format, s.listCount.value_or(uint16_t(s.listIndices.size())));
    for (const std::vector<uint16_t>& vertex : s.listIndices) {
        for (const uint16_t index : vertex) GDWrite_u16(index);
    }
    GDPadCurr32();
    // The padded length must be read while this list is still the current one, before the previous
    // list is restored.
    bytes.resize(GDGetCurrOffset());
    GDSetCurrent(previous);
    return bytes;
}

void PutStrip(EByteWriter& out, uint32_t version, uint32_t flags, const SubModelStripFields& s)
{
    const bool intVerts = (flags & ESubModelShader::kIntVerts) != 0;
    out.PutBE32(s.vertCount.value_or(uint32_t(s.positions.size())));
    for (const auto& p : s.positions) {
        for (const float v : p) PutComponent(out, v, intVerts, 1.0f);
    }
    for (const float v : s.texcoords) PutComponent(out, v, intVerts, 4096.0f);
    for (const auto& c : s.colors) out.PutBytes(c.data(), 4);
    for (const auto& n : s.normals) out.PutBytes(n.data(), version <= 57 ? 3 : 4);
    for (const auto& w : s.weights) out.PutBytes(w.data(), 4);
    for (const auto& block : s.morphBlocks) {
        for (const auto& d : block) {
            for (const int16_t v : d) out.PutBE16(uint16_t(v));
        }
    }
    // A strip without list indices ends after its attribute arrays; no length, stride or display
    // list follows.
    if (s.listIndices.empty()) return;
    const std::vector<uint8_t> list = BuildStripList(s, flags);
    const uint32_t length = s.stripLength.value_or(uint32_t(s.listIndices.size()));
    out.PutBE32(length);
    out.PutU8(s.indexStride.value_or(uint8_t(s.listIndices[0].size())));
    out.PutBE32(uint32_t(list.size()));
    out.PutBE32(s.indexOffset.value_or(3));
    out.PutBytes(list.data(), list.size());
    if (version < 63) return;
    // The number of flags follows the stored length, even when stripLength overrides it. With
    // three flags and a length of five, two zeros are added; flags beyond the length are dropped.
    for (uint32_t i = 0; i < length; ++i) out.PutBE16(i < s.polygonFlags.size() ? s.polygonFlags[i] : 0);
}

void PutShader(EByteWriter& out, uint32_t version, const SubModelShaderFields& f)
{
    out.PutBE32(f.flags);
    out.PutBE32(f.shaderId);
    const uint32_t strips = f.stripCount.value_or(uint32_t(f.strips.size()));
    out.PutBE32(strips);
    // Sized by the stored count, so overriding stripCount changes this block as well.
    out.PutZeros(strips);
    out.PutBEF32(f.textureDensity);
    if (version >= 66) {
        for (const float v : f.treeBox) out.PutBEF32(v);
        out.PutBE32(f.depth);
        out.PutBE32(uint32_t(f.quadrant));
        out.PutBEF32(f.xscale);
        out.PutBEF32(f.yscale);
    }
    if (version >= 68) {
        out.PutBEF32(f.offset[0]);
        out.PutBEF32(f.offset[1]);
    }
    std::vector<SubModelCommand> commands = f.commands;
    if (commands.empty()) {
        commands.assign(f.strips.size(), SubModelCommand{});
        commands.push_back({6});
    }
    size_t next = 0;
    for (const SubModelCommand& c : commands) {
        out.PutU8(c.op);
        // Command 1 alone has operands in the stream.
        if (c.op == 1) {
            out.PutBE16(c.source);
            out.PutU8(c.position);
        }
        // Strips are taken in order, one per command 0. A command 0 after the last strip writes
        // just its opcode, and strips no command reaches are not written.
        if (c.op == 0 && next < f.strips.size()) PutStrip(out, version, f.flags, f.strips[next++]);
    }
}

}  // namespace

// Trees are left out without an error below version 67. On failure, out already holds the node and
// any shaders written before the bad one.
WriteStatus AppendSubModelRecord(EByteWriter& out, uint32_t version, const SubModelFields& f)
{
    out.PutBE32(uint32_t(f.node));
    if (version >= 67) {
        out.PutBE32(uint32_t(f.trees.size()));
        for (const SubModelTreeFields& t : f.trees) {
            out.PutBE32(t.shaderId);
            for (const float v : t.box) out.PutBEF32(v);
        }
    }
    out.PutBE32(uint32_t(f.shaders.size()));
    for (const SubModelShaderFields& s : f.shaders) {
        for (const SubModelStripFields& strip : s.strips) {
            // The draw command's vertex count has 16 bits, so 65536 vertices would wrap to 0.
            if (strip.listIndices.size() > 0xFFFF) return WriteStatus::Failure("a strip's list counts past 16 bits");
        }
        PutShader(out, version, s);
    }
    return WriteStatus::Success();
}

SubModelStripFields QuadStrip(const std::array<float, 3>& a, const std::array<float, 3>& b,
                              const std::array<float, 3>& c, const std::array<float, 3>& d)
{
    SubModelStripFields quad;
    for (const std::array<float, 3>& p : {a, b, c, d}) quad.positions.push_back({p[0], p[1], p[2], 1.0f});
    // Pairs in corner order: a (0,0), b (0,1), c (1,0), d (1,1).
    quad.texcoords = {0, 0, 0, 1, 1, 0, 1, 1};
    // 127 is the largest signed byte, placed in z for a normal pointing up.
    quad.normals.assign(4, {0, 0, 127, 0});
    return quad;
}

std::vector<SubModelStripFields> TwoSidedBoxStrips(float hx, float hy, float top)
{
    using P = std::array<float, 3>;
    // Corners alternate between the two long edges, as a triangle strip needs; on the sides that
    // means bottom, top, bottom, top.
    const std::array<std::array<P, 4>, 5> faces = {{
        {P{-hx, -hy, 0}, P{-hx, -hy, top}, P{hx, -hy, 0}, P{hx, -hy, top}},
        {P{hx, -hy, 0}, P{hx, -hy, top}, P{hx, hy, 0}, P{hx, hy, top}},
        {P{hx, hy, 0}, P{hx, hy, top}, P{-hx, hy, 0}, P{-hx, hy, top}},
        {P{-hx, hy, 0}, P{-hx, hy, top}, P{-hx, -hy, 0}, P{-hx, -hy, top}},
        {P{-hx, -hy, top}, P{-hx, hy, top}, P{hx, -hy, top}, P{hx, hy, top}},
    }};
    std::vector<SubModelStripFields> strips;
    for (const auto& f : faces) {
        strips.push_back(QuadStrip(f[0], f[1], f[2], f[3]));
        // Swapping the corners within each pair covers the same quad with the opposite winding, so
        // five faces give ten strips.
        strips.push_back(QuadStrip(f[1], f[0], f[3], f[2]));
    }
    return strips;
}

SubModelShaderFields TexturedStrips(uint32_t shaderId, std::vector<SubModelStripFields> strips)
{
    SubModelShaderFields s;
    s.shaderId = shaderId;
    // kIntVerts stays off, so positions and texture coordinates are written as floats.
    s.flags = ESubModelShader::kNormals | ESubModelShader::kTexcoords;
    s.strips = std::move(strips);
    return s;
}

void AddBoneStrips(SubModelShaderFields& shader, int32_t node, std::vector<SubModelStripFields> strips)
{
    // Once commands is not empty, PutShader no longer supplies its default stream, so the closing
    // command 6 must be added by the caller. Strips are matched to commands by order, so a shader
    // that already holds strips needs their commands in place first.
    for (SubModelStripFields& strip : strips) {
        shader.commands.push_back({1, uint16_t(node), 0});
        shader.commands.push_back({0});
        shader.strips.push_back(std::move(strip));
    }
}
