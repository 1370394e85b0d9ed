// The indexed strips' own display lists: a colour index added per vertex
// when the colours are a copy of the normals, and the duplicate entries of
// 16-bit positions, texture coordinates and normals collapsed with the
// list's indices rewritten. Each collapsed array keeps its own length, which
// every later walk uses in place of the file's vertex count.
#include "common/engine/graphics/ESubModel.h"

#include "common/base/core/ByteOrder.h"
#include "common/base/tovalloc/OvHeap.h"
#include "common/engine/graphics/ESMSVertexData.h"
#include "platform/gd/GD.h"
#include "platform/gx/GXEnum.h"

#include <cstring>

namespace {

// Rewrites the display lists of indexed strips and shrinks the arrays they refer to.
// RebuildGXDisplayList records a list with a fixed number of indices per vertex, while
// OptimizeStripsForMemory drops duplicate array entries and redirects the indices through
// CollapseEntries. Both depend on vertIndices and indexStride describing the list in pOther
// exactly, since each index is found by arithmetic and edited in place.
constexpr uint32_t kListHeaderBytes = 3;

// The distinct entries of array in first-seen order replace it; each index
// at the given slots of the list is rewritten to its entry's new place.
bool CollapseEntries(void*& array, uint32_t& count, uint32_t entryBytes, ESMSStrip& strip, const uint32_t* slots,
                     uint32_t slotCount)
{
    if (!array || count == 0) return true;
    auto* const map = static_cast<uint16_t*>(MainHeap()->MallocWrapper(count * sizeof(uint16_t), 0));
    auto* const distinct = static_cast<uint8_t*>(MainHeap()->MallocWrapper(size_t(count) * entryBytes, 0));
    if (!map || !distinct) {
        MainHeap()->Free(map);
        MainHeap()->Free(distinct);
        return false;
    }
    const auto* const from = static_cast<const uint8_t*>(array);
    // Entries A, B, A, C leave A, B, C in distinct and 0, 1, 0, 2 in map. The search is linear, so
    // the work grows with count times the number of distinct entries.
    uint32_t found = 0;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t j = 0;
        while (j < found && std::memcmp(distinct + j * entryBytes, from + i * entryBytes, entryBytes) != 0) ++j;
        if (j == found) std::memcpy(distinct + found++ * entryBytes, from + i * entryBytes, entryBytes);
        map[i] = uint16_t(j);
    }
    void* const collapsed = ESMSAllocVertexData(uint64_t(found) * entryBytes);
    // Indices change only once the new array exists, so a failed allocation leaves array, count
    // and indices as they were.
    if (collapsed) {
        std::memcpy(collapsed, distinct, size_t(found) * entryBytes);
        for (uint32_t v = 0; v < strip.nIndices; ++v) {
            for (uint32_t k = 0; k < slotCount; ++k) {
                // Slots count 16-bit indices: slot 2 of vertex 3 at stride 4 lies at byte 2 * (3 *
                // 4 + 2) = 28.
                uint8_t* const index = strip.vertIndices + 2 * (v * strip.indexStride + slots[k]);
                StoreBE16(index, map[LoadBE16(index)]);
            }
        }
        ESMSFreeVertexData(array);
        array = collapsed;
        count = found;
    }
    MainHeap()->Free(map);
    MainHeap()->Free(distinct);
    return collapsed != nullptr;
}

}  // namespace

bool ESubModelShader::RebuildGXDisplayList(ESMSStrip* strip, uint32_t indexOffset)
{
    // Position and colour are counted in every case, normals and coordinate sets only when
    // present: normals and one set make 4 indices per vertex, which becomes the new stride.
    const uint32_t attributes = 1 + (strip->vertNormals ? 1 : 0) + 1 +
                                ((m_flags & kTexcoords) ? ((m_flags & kTwoTexcoordSets) ? 2 : 1) : 0);
    const uint64_t room = uint64_t(strip->nIndices) * 8 + strip->dlsize;
    if (room > UINT32_MAX) return false;
    void* const scratch = MainHeap()->MallocAlignedWrapper(size_t(room), 32, 0, 0);
    if (!scratch) return false;
    GDLObj list;
    GDLObj* const previous = GDGetCurrent();
    GDInitGDLObj(&list, scratch, uint32_t(room));
    GDSetCurrent(&list);
    GDBegin(GX_TRIANGLESTRIP, (m_flags & kIntVerts) ? 6 : 7, uint16_t(strip->nIndices));
    for (uint32_t v = 0; v < strip->nIndices; ++v) {
        const uint16_t position = LoadBE16(strip->vertIndices + 2 * v * strip->indexStride);
        for (uint32_t a = 0; a < attributes; ++a) GDWrite_u16(position);
    }
    GDPadCurr32();
    GDFlushCurrToMem();
    // GD writes to and answers for the current list object, so overflow and size must be read
    // before the previous object is put back.
    const bool overflowed = GDOverflowed();
    const uint32_t bytes = GDGetCurrOffset();
    GDSetCurrent(previous);
    auto* const rebuilt = overflowed ? nullptr : static_cast<uint8_t*>(ESMSAllocVertexData(bytes));
    // The old list supplied the position indices and stays in use unless this copy succeeds, so it
    // is freed only here.
    if (rebuilt) {
        std::memcpy(rebuilt, scratch, bytes);
        ESMSFreeVertexData(strip->pOther);
        strip->pOther = rebuilt;
        strip->dlsize = bytes;
        strip->indexStride = attributes;
        strip->vertIndices = rebuilt + (indexOffset < bytes ? indexOffset : kListHeaderBytes);
    }
    MainHeap()->Free(scratch);
    return rebuilt != nullptr;
}

bool ESubModelShader::OptimizeStripsForMemory(ESMSStrip* strip)
{
    if (!(m_flags & kIntVerts) || !strip->vertIndices) return true;
    const uint32_t normals = strip->vertNormals ? 1 : 0;
    const uint32_t colors = strip->vertColors ? 1 : 0;
    const uint32_t positionSlot[] = {0};
    const uint32_t normalSlot[] = {1};
    // Coordinates follow the position and whichever of normals and colours the strip has: with
    // both, the slots are 3 and 4; with neither, 1 and 2.
    const uint32_t texcoordSlots[] = {1 + normals + colors, 2 + normals + colors};
    const uint32_t texcoordSets = (m_flags & kTwoTexcoordSets) ? 2 : 1;
    if (!CollapseEntries(strip->vertPositions, strip->nPositions, ESMSPositionBytes(m_flags), *strip, positionSlot, 1)) {
        return false;
    }
    if ((m_flags & kTexcoords) &&
        !CollapseEntries(strip->vertTcs, strip->nTcs, ESMSTexcoordBytes(m_flags), *strip, texcoordSlots, texcoordSets)) {
        return false;
    }
    // CollapseEntries replaces the pointer through a void*&, which an int8_t* member cannot bind
    // to, hence the local and the write-back below.
    void* normalArray = strip->vertNormals;
    const bool ok = !normals || CollapseEntries(normalArray, strip->nNormals, 4, *strip, normalSlot, 1);
    strip->vertNormals = static_cast<int8_t*>(normalArray);
    return ok;
}
