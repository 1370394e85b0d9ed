// Reading a sub-model shader's record: its header, tree cell and command
// stream, each strip's arrays converted to host order, and an indexed
// strip's list checked against its arrays before anything reads through it.
// The console trusted every count and index here; each must fit the entry.
#include "common/engine/graphics/ESubModel.h"

#include "common/base/core/ByteOrder.h"
#include "common/base/core/SourceRead.h"
#include "common/engine/graphics/ESMSVertexData.h"
#include "common/engine/resource/ERShader.h"
#include "common/engine/resource/KindManagers.h"

#include <cstring>

namespace {

// One byte per command. Only the strip and matrix commands are followed by data; a value not
// listed here is passed over as a single byte.
enum ESMSCommand : uint8_t {
    kCmdStrip = 0,
    kCmdMatrix = 1,
    kCmdWeightedOn = 2,
    kCmdWeightedOff = 3,
    kCmdWeightsOn = 4,
    kCmdWeightsOff = 5,
    kCmdEnd = 6,
};

constexpr uint32_t kMaxStripVerts = 0xFFFF;  // indices and strip lengths are 16-bit
// One command byte and a 16-bit count come before the indices.
constexpr uint32_t kDrawHeaderBytes = 3;
constexpr uint8_t kNormalW = 127;

// Reads and discards through a small buffer, so 150 bytes go as 64, 64 and 22. False when the
// entry ends first.
bool SkipBytes(EFile& s, uint64_t n)
{
    uint8_t scratch[64];
    while (n > 0) {
        const uint32_t step = n < sizeof scratch ? uint32_t(n) : uint32_t(sizeof scratch);
        if (!s.ReadExact(scratch, step)) return false;
        n -= step;
    }
    return true;
}

// count entries of entryBytes read into a new vertex block; null when they
// are not all there.
void* ReadBlock(EFile& s, uint32_t count, uint32_t entryBytes)
{
    // Checked before allocating, so that a wild count fails here instead of asking for a huge
    // block.
    if (!CheckCountFits(s, count, entryBytes)) return nullptr;
    void* const p = ESMSAllocVertexData(uint64_t(count) * entryBytes);
    // The 32-bit product cannot overflow: vertex counts stop at 65535, and the index list is read
    // with one-byte entries.
    if (p && s.ReadExact(p, count * entryBytes)) return p;
    ESMSFreeVertexData(p);
    return nullptr;
}

// Converts in place. Each value is built from its bytes and copied back, so the block needs no
// alignment and the code works on hosts of either byte order.
void SwapWords16(void* p, uint32_t words)
{
    auto* const b = static_cast<uint8_t*>(p);
    for (uint32_t i = 0; i < words; ++i) {
        const uint16_t v = LoadBE16(b + 2 * i);
        std::memcpy(b + 2 * i, &v, 2);
    }
}

void SwapWords32(void* p, uint32_t words)
{
    auto* const b = static_cast<uint8_t*>(p);
    for (uint32_t i = 0; i < words; ++i) {
        const uint32_t v = LoadBE32(b + 4 * i);
        std::memcpy(b + 4 * i, &v, 4);
    }
}

// Components of 16 bits with flag 0x010, else 32-bit floats, to host order.
void* ReadComponents(EFile& s, uint32_t count, uint32_t components, bool intVerts)
{
    void* const p = ReadBlock(s, count, components * (intVerts ? 2 : 4));
    if (p && intVerts) SwapWords16(p, count * components);
    else if (p) SwapWords32(p, count * components);
    return p;
}

// Always returns four bytes per vertex. Records up to version 57 store three, which are widened
// with a fixed fourth byte so that later code, such as the copy of normals into colours, can count
// on one layout.
int8_t* ReadNormals(EFile& s, uint32_t count, int modelVersion)
{
    if (modelVersion > 57) return static_cast<int8_t*>(ReadBlock(s, count, 4));
    auto* const three = static_cast<int8_t*>(ReadBlock(s, count, 3));
    if (!three) return nullptr;
    auto* const four = static_cast<int8_t*>(ESMSAllocVertexData(uint64_t(count) * 4));
    // A failed allocation skips the loop but still reaches the release of the three-byte block,
    // and null is returned.
    for (uint32_t v = 0; four && v < count; ++v) {
        std::memcpy(four + 4 * v, three + 3 * v, 3);
        four[4 * v + 3] = int8_t(kNormalW);
    }
    ESMSFreeVertexData(three);
    return four;
}

// The blocks come one per component, each vertex's four deltas in turn;
// array k takes component k of every block, so that its element (v, c) is
// element (v, k) of block c.
bool ReadMorphDeltas(EFile& s, ESMSStrip& strip)
{
    int16_t* blocks[4] = {};
    bool ok = true;
    for (int16_t*& b : blocks) {
        // After one failure the remaining pointers stay null, so the single release loop below
        // serves both outcomes.
        b = ok ? static_cast<int16_t*>(ReadComponents(s, strip.nVerts, 4, true)) : nullptr;
        ok = ok && b;
    }
    for (int k = 0; ok && k < 4; ++k) {
        strip.vertMorphDeltas[k] = static_cast<int16_t*>(ESMSAllocVertexData(uint64_t(strip.nVerts) * 8));
        ok = strip.vertMorphDeltas[k] != nullptr;
        for (uint32_t v = 0; ok && v < strip.nVerts; ++v) {
            for (int c = 0; c < 4; ++c) strip.vertMorphDeltas[k][4 * v + c] = blocks[c][4 * v + k];
        }
    }
    for (int16_t* b : blocks) ESMSFreeVertexData(b);
    return ok;
}

// Lists the weight slots that at least one vertex uses, in ascending order. If only bytes 0 and 2
// are ever nonzero, mIndices starts 0, 2 and cMatrices is 2. The caller runs this only with
// cMatrices at 0, so four entries suffice.
void AppendUsedWeightSlots(ESMSStrip& strip)
{
    for (uint8_t slot = 0; slot < 4; ++slot) {
        for (uint32_t v = 0; v < strip.nVerts; ++v) {
            if (strip.vertWeights[4 * v + slot] == 0) continue;
            strip.mIndices[strip.cMatrices++] = slot;
            break;
        }
    }
}

}  // namespace

// Reads the header, then runs the command stream, whose modes persist from strip to strip until a
// command changes them. A failure returns at once, leaving what was already loaded in the object;
// the Deallocate at the start clears it on the next read.
bool ESubModelShader::Read(EFile* s, int modelVersion)
{
    Deallocate();
    uint32_t stripCount = 0;
    if (!s || !ReadBE32(*s, m_flags) || !ReadBE32(*s, m_shaderId) || !ReadBE32(*s, stripCount)) return false;
    if (m_shaderId != 0) m_pRShader = _shaderman.AddRef(m_shaderId, nullptr, 0);
    // Each strip has its ignored byte and at least its vertex count.
    if (stripCount > INT32_MAX || !CheckCountFits(*s, stripCount, 5) || !SkipBytes(*s, stripCount)) return false;
    if (!ReadBEF32(*s, m_textureDensity)) return false;
    // Older records do not contain these fields, and reading them anyway would shift everything
    // after.
    if (modelVersion >= 66) {
        int32_t quadrant = 0;
        if (!ReadBEVec3(*s, m_treeAABB.vMin) || !ReadBEVec3(*s, m_treeAABB.vMax) || !ReadBE32(*s, m_depth) ||
            !ReadBES32(*s, quadrant) || !ReadBEF32(*s, m_xscale) || !ReadBEF32(*s, m_yscale)) {
            return false;
        }
        m_quadrant = quadrant;
    }
    if (modelVersion >= 68 && (!ReadBEF32(*s, m_offset.x) || !ReadBEF32(*s, m_offset.y))) return false;
    m_strips.SetSize(int32_t(stripCount), 0);
    if (m_strips.GetSize() != int32_t(stripCount)) return false;

    // Kept apart because ReadStrip adds to m_flags as it goes, while the layout of every strip in
    // the entry follows the flags as stored.
    const uint32_t fileFlags = m_flags;
    // The strip whose data comes next. Matrix commands precede their strip command, so they fill
    // this strip before its arrays are read.
    uint32_t current = 0;
    bool weighting = false;
    uint8_t weighted = 0;
    bool matricesOrModes = false;
    for (;;) {
        uint8_t command = 0;
        if (!ReadU8(*s, command)) return false;
        if (command == kCmdEnd) break;
        switch (command) {
        case kCmdStrip:
            if (current >= stripCount) return false;
            m_strips[int32_t(current)].weighted = weighted;
            if (!ReadStrip(*s, modelVersion, fileFlags, weighting, m_strips[int32_t(current)])) return false;
            ++current;
            break;
        case kCmdMatrix: {
            uint16_t source = 0;
            uint8_t position = 0;
            if (!ReadBE16(*s, source) || !ReadU8(*s, position)) return false;
            // A slot past the four, or a fifth slot, has nowhere to go.
            if (current >= stripCount || position >= 4) return false;
            ESMSStrip& strip = m_strips[int32_t(current)];
            if (strip.cMatrices >= 4) return false;
            // Only the low byte of the 16-bit source is kept.
            strip.mIndices[position] = uint8_t(source);
            ++strip.cMatrices;
            strip.matricesDL = 1;
            matricesOrModes = true;
            break;
        }
        case kCmdWeightedOn:
        case kCmdWeightedOff:
            // These commands switch the strip's weighted mark and the presence of weight data
            // together; the weights commands below change only whether weight data follows.
            weighting = command == kCmdWeightedOn;
            weighted = weighting ? 1 : 0;
            matricesOrModes = true;
            break;
        case kCmdWeightsOn:
        case kCmdWeightsOff:
            weighting = command == kCmdWeightsOn;
            break;
        default:
            break;
        }
    }
    // Only a lone strip without matrix or weighted commands qualifies; the weights commands do not
    // count against it.
    if (stripCount == 1 && !matricesOrModes) m_flags |= kSingleStrip;
    // Set only after the last strip, when no more of the stream's layout depends on the flags.
    if (m_flags & kColorsFromNormals) m_flags |= kColors;
    return true;
}

// Reads one strip's arrays in stream order: positions, texture coordinates, colours, normals,
// weights, morph deltas and the index list. Arrays already read stay with the strip when a later
// one fails.
bool ESubModelShader::ReadStrip(EFile& s, int modelVersion, uint32_t fileFlags, bool weighting, ESMSStrip& strip)
{
    const bool intVerts = (m_flags & kIntVerts) != 0;
    if (!ReadBE32(s, strip.nVerts) || strip.nVerts == 0 || strip.nVerts > kMaxStripVerts) return false;
    strip.vertPositions = ReadComponents(s, strip.nVerts, 4, intVerts);
    if (!strip.vertPositions) return false;
    strip.nPositions = strip.nVerts;
    if (m_flags & kTexcoords) {
        strip.vertTcs = ReadComponents(s, strip.nVerts, ESMSTexcoordComponents(m_flags), intVerts);
        if (!strip.vertTcs) return false;
        strip.nTcs = strip.nVerts;
    }
    if (fileFlags & kColors) {
        strip.vertColors = static_cast<uint8_t*>(ReadBlock(s, strip.nVerts, 4));
        if (!strip.vertColors) return false;
        // The stored alpha is overwritten, so every vertex colour is opaque.
        for (uint32_t v = 0; v < strip.nVerts; ++v) strip.vertColors[4 * v + 3] = 255;
    }
    if (m_flags & kNormals) {
        strip.vertNormals = ReadNormals(s, strip.nVerts, modelVersion);
        if (!strip.vertNormals) return false;
        strip.nNormals = strip.nVerts;
    }
    const bool colorsFromNormals = strip.vertNormals && !strip.vertColors;
    if (colorsFromNormals) {
        strip.vertColors = static_cast<uint8_t*>(ESMSAllocVertexData(uint64_t(strip.nVerts) * 4));
        if (!strip.vertColors) return false;
        // The four bytes of each normal become the four of its colour unchanged, the fourth
        // included.
        std::memcpy(strip.vertColors, strip.vertNormals, size_t(strip.nVerts) * 4);
        m_flags |= kColorsFromNormals;
    }
    if (weighting) {
        strip.vertWeights = static_cast<uint8_t*>(ReadBlock(s, strip.nVerts, 4));
        if (!strip.vertWeights) return false;
        // Matrix commands take precedence: slots are worked out from the weights only when none
        // were given.
        if (strip.cMatrices == 0) AppendUsedWeightSlots(strip);
    }
    if (modelVersion >= 60 && (m_flags & kMorphDeltas) && !ReadMorphDeltas(s, strip)) return false;
    if (!(m_flags & kIndexed)) {
        strip.nIndices = 0;
        // Without an index list the vertices are used in order, so the strip is as long as its
        // vertex count.
        strip.stripLength = uint16_t(strip.nVerts);
        return true;
    }
    if (!ReadIndexedList(s, modelVersion, fileFlags, strip)) return false;
    // The list from the file has no index for colours made from normals, so it is rebuilt to
    // include one. This has to follow the index checks and precede the collapsing of duplicates.
    if (colorsFromNormals && !RebuildGXDisplayList(&strip, kDrawHeaderBytes)) return false;
    return OptimizeStripsForMemory(&strip);
}

bool ESubModelShader::ReadIndexedList(EFile& s, int modelVersion, uint32_t fileFlags, ESMSStrip& strip)
{
    uint32_t length = 0, listBytes = 0, indexOffset = 0;
    uint8_t stride = 0;
    if (!ReadBE32(s, length) || !ReadU8(s, stride) || !ReadBE32(s, listBytes) || !ReadBE32(s, indexOffset)) {
        return false;
    }
    // The list's index layout must be the one the arrays give, and its one
    // draw command must sit right before the indices and count the strip.
    const uint32_t expectedStride = 1 + ((m_flags & kNormals) ? 1 : 0) + ((fileFlags & kColors) ? 1 : 0) +
                                    ((m_flags & kTexcoords) ? ((m_flags & kTwoTexcoordSets) ? 2 : 1) : 0);
    // The stride counts 16-bit indices, not bytes: position, normal, colour and one texture set
    // give 4, or 8 bytes per vertex.
    if (stride != expectedStride || length > kMaxStripVerts || indexOffset != kDrawHeaderBytes) return false;
    // Done in 64 bits so that it cannot wrap. A length of 10 with stride 4 needs 3 + 80 = 83
    // bytes; a longer list is accepted.
    if (uint64_t(indexOffset) + uint64_t(length) * stride * 2 > listBytes) return false;
    strip.pOther = static_cast<uint8_t*>(ReadBlock(s, listBytes, 1));
    if (!strip.pOther) return false;
    strip.dlsize = listBytes;
    const uint8_t format = (m_flags & kIntVerts) ? 6 : 7;
    // The command byte must be 0x9E for 16-bit components or 0x9F for floats.
    if (strip.pOther[0] != (0x98 | format) || LoadBE16(strip.pOther + 1) != length) return false;
    strip.nIndices = length;
    strip.indexStride = stride;
    strip.stripLength = uint16_t(length);
    // Points into pOther rather than to a block of its own, so it must not be freed and becomes
    // stale if pOther is replaced. The indices stay big-endian here.
    strip.vertIndices = strip.pOther + indexOffset;
    if (!CheckListIndices(strip)) return false;
    if (modelVersion >= 63) {
        strip.vertFlags = static_cast<uint16_t*>(ReadComponents(s, length, 1, true));
        // For an empty list a null block is no failure.
        if (length > 0 && !strip.vertFlags) return false;
    }
    return true;
}

// Every index of the list names an entry of its own array.
bool ESubModelShader::CheckListIndices(const ESMSStrip& strip) const
{
    uint32_t limits[5] = {};
    uint32_t n = 0;
    limits[n++] = strip.nPositions;
    if (strip.vertNormals) limits[n++] = strip.nNormals;
    // A colour index is inferred from the stride, because vertColors may have been made from
    // normals and have no index in the list yet. With normals and one texture set, stride 4
    // exceeds 2 + 1 and so includes colour; stride 3 does not.
    if (strip.indexStride > n + ((m_flags & kTexcoords) ? ESMSTexcoordComponents(m_flags) / 2 : 0)) {
        limits[n++] = strip.nVerts;  // colours are never collapsed
    }
    if (m_flags & kTexcoords) {
        limits[n++] = strip.nTcs;
        // Both sets index the same array, so they share one limit.
        if (m_flags & kTwoTexcoordSets) limits[n++] = strip.nTcs;
    }
    if (n != strip.indexStride) return false;
    for (uint32_t v = 0; v < strip.nIndices; ++v) {
        for (uint32_t a = 0; a < n; ++a) {
            if (LoadBE16(strip.vertIndices + 2 * (v * n + a)) >= limits[a]) return false;
        }
    }
    return true;
}
