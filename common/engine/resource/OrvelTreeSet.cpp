/*
 * Loads a tree-set entry into one heap block, indexes the tree blocks inside it and answers
 * lookups by id, position or name. Load runs reading, indexing and registration in that order,
 * each step relying on the members the one before has filled, and a failure empties the set again.
 * The directory stores pointers into the container's bytes, so the bytes must stay in place until
 * Deallocate drops both together. The id lookup halves its range at each step and depends on the
 * directory being sorted.
 */
#include "common/engine/resource/OrvelTreeSet.h"

#include "common/base/core/CharClass.h"
#include "common/base/core/ContainerAlloc.h"
#include "common/base/core/EDataHeader.h"
#include "common/base/core/EFile.h"
#include "common/base/core/EStream.h"
#include "common/base/core/LoadedBlockRegistry.h"
#include "common/base/tovalloc/OvHeap.h"
#include "common/engine/resource/OrvelTreeSetLayout.h"

#include <algorithm>
#include <cstring>

ESTORABLE_DEFINE(EROrvelTreeSet)
ESTORABLE_REGISTER_AT_STARTUP(EROrvelTreeSet, 0, EResource)

namespace {

constexpr uint32_t kTreeSetBlockAlignment = 8;

// The tree-set manager's heap, with the manager's allocation flags (none).
void* TreeSetAlloc(size_t bytes) { return ContainerHeapAlloc(ResourceHeap(), bytes, kTreeSetBlockAlignment, 0); }
void TreeSetFree(void* p) { ContainerHeapFree(ResourceHeap(), p); }

// Calls visit(block, size) for each block of the chain, in file order. False
// when a block claims less than its own header (the walk would not advance)
// or more than the bytes left; a tail shorter than a header ends the chain.
template <class Visit>
bool WalkBlocks(const uint8_t* pData, uint32_t dataSize, Visit visit)
{
    // The walk starts behind the file header, so a container no longer than that, or a null one of
    // size 0, visits nothing and counts as sound.
    uint32_t at = kIffContainerHeaderSize;
    while (at <= dataSize && dataSize - at >= IffBlockHeader::kStoredSize) {
        const uint8_t* pBlock = pData + at;
        const uint32_t size = StoredGet<IffBlockHeader, IffBlockHeader::fSize>(pBlock);
        // A block's size includes its own header. With 200 bytes in all and a block at 64, a
        // claimed size of 137 is refused because 136 bytes are left.
        if (size < IffBlockHeader::kStoredSize || size > dataSize - at) return false;
        if (!visit(pBlock, size)) return false;
        at += size;
    }
    return true;
}

bool IsTreeBlock(const uint8_t* pBlock)
{
    return StoredGet<IffBlockHeader, IffBlockHeader::fType>(pBlock) == kBehaviorTreeBlockType;
}

const char* BlockName(const uint8_t* pBlock)
{
    return reinterpret_cast<const char*>(pBlock + IffBlockHeader::kNameOffset);
}

bool NameIsTerminated(const uint8_t* pBlock)
{
    return std::memchr(pBlock + IffBlockHeader::kNameOffset, 0, IffBlockHeader::kNameSize) != nullptr;
}

bool EqualIgnoringCase(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        if (AsciiToLower(*a) != AsciiToLower(*b)) return false;
        // Both strings must be terminated; equality up to a's zero means b ends there too.
        if (*a == '\0') return true;
    }
}

bool ReadAll(EFile& file, void* buffer, uint32_t count) { return file.Read(buffer, count) == count; }

}  // namespace

EROrvelTreeSet::~EROrvelTreeSet() { Deallocate(); }

void EROrvelTreeSet::Destruct(void* p)
{
    if (p) static_cast<EROrvelTreeSet*>(p)->~EROrvelTreeSet();
}

// Also cleans up after a half-finished Load. Registry entries go before the memory, so the
// registry does not name a block already given back to the heap.
void EROrvelTreeSet::Deallocate()
{
    ReleaseLoadedBlock(m_pData);
    ReleaseLoadedBlock(reinterpret_cast<const uint8_t*>(m_trees));
    TreeSetFree(m_pData);
    TreeSetFree(m_trees);
    m_pData = nullptr;
    m_dataSize = 0;
    m_trees = nullptr;
    m_numTrees = 0;
}

void EROrvelTreeSet::Read(EStream& stream) { stream.SetError(); }

void EROrvelTreeSet::Write(EStream& stream) const { stream.SetError(); }

bool EROrvelTreeSet::Load(EFile& file, uint32_t)
{
    Deallocate();
    if (ReadEntry(file) && BuildDirectory() && RegisterBlocks()) return true;
    Deallocate();
    return false;
}

// Tree sets hold no pointer slots: their blocks are entered with a default
// load address of 0.
bool EROrvelTreeSet::RegisterBlocks()
{
    // An empty set has neither block and registers nothing, which counts as success. If the second
    // registration fails, Load's Deallocate withdraws the first.
    if (m_pData && !RegisterLoadedBlock(ELoadedBlock{m_pData, m_dataSize, 0}, kOrvelTreeSetManagerType, this)) {
        return false;
    }
    const uint32_t directorySize = uint32_t(sizeof(IffMap)) * m_numTrees;
    const auto* const directory = reinterpret_cast<const uint8_t*>(m_trees);
    return !m_trees || RegisterLoadedBlock(ELoadedBlock{directory, directorySize, 0}, kOrvelTreeSetManagerType, this);
}

bool EROrvelTreeSet::ReadEntry(EFile& file)
{
    EDataHeader header;
    if (!header.Read(file, kOrvelTreeSetSignature, kOrvelTreeSetVersion, kOrvelTreeSetVersion)) {
        return ReadOlderEntry(file);
    }
    SetResSize(header.GetSize());
    return ReadContainer(file, header.GetSize());
}

// The header reader left the file at the entry's start.
bool EROrvelTreeSet::ReadOlderEntry(EFile& file)
{
    TStoredRecord<OrvelTreeSetPreamble> preamble;
    // The first word is read alone, so an entry marked empty is accepted even when nothing follows
    // it.
    if (!ReadAll(file, preamble.Bytes(), 4)) return false;
    if (preamble.Get<OrvelTreeSetPreamble::word0>() == kEmptyTreeSetMark) return true;
    if (!ReadAll(file, preamble.Bytes() + 4, OrvelTreeSetPreamble::kStoredSize - 4)) return false;

    const uint32_t length = preamble.Get<OrvelTreeSetPreamble::uLength>();
    if (length == 0 || length > file.GetBytesLeft()) return false;
    auto* const pPart = static_cast<uint8_t*>(ContainerMainAlloc(length));
    if (!pPart) return false;
    bool ok = ReadAll(file, pPart, length);
    const auto* const pNameEnd = ok ? static_cast<const uint8_t*>(std::memchr(pPart, 0, length)) : nullptr;
    ok = pNameEnd != nullptr;
    if (ok) {
        // The name's terminator counts too: a length of 100 with the name "ai" gives 3 name bytes
        // and a 97-byte container. A part holding only the name loads as an empty set.
        const uint32_t nameBytes = uint32_t(pNameEnd - pPart) + 1;
        const uint32_t size = length - nameBytes;
        SetResSize(size);
        m_pData = size ? static_cast<uint8_t*>(TreeSetAlloc(size)) : nullptr;
        ok = size == 0 || m_pData;
        if (m_pData) {
            std::memcpy(m_pData, pPart + nameBytes, size);
            m_dataSize = size;
        }
    }
    ContainerMainFree(pPart);
    return ok;
}

bool EROrvelTreeSet::ReadContainer(EFile& file, uint32_t size)
{
    if (size == 0) return true;
    if (size > file.GetBytesLeft()) return false;
    m_pData = static_cast<uint8_t*>(TreeSetAlloc(size));
    if (!m_pData) return false;
    m_dataSize = size;
    return ReadAll(file, m_pData, size);
}

bool EROrvelTreeSet::BuildDirectory()
{
    // The first pass only counts and checks, so the directory is allocated once at its exact size
    // and the second pass can ignore the walk's result.
    uint32_t count = 0;
    const bool sound = WalkBlocks(m_pData, m_dataSize, [&count](const uint8_t* pBlock, uint32_t) {
        if (!IsTreeBlock(pBlock)) return true;
        ++count;
        return NameIsTerminated(pBlock);
    });
    if (!sound) return false;
    if (count == 0) return true;

    m_trees = static_cast<IffMap*>(TreeSetAlloc(sizeof(IffMap) * count));
    if (!m_trees) return false;
    WalkBlocks(m_pData, m_dataSize, [this](const uint8_t* pBlock, uint32_t size) {
        if (!IsTreeBlock(pBlock)) return true;
        // The walk has refused sizes below the header, so the data size cannot wrap; a block that
        // is all header gives a tree of 0 bytes.
        m_trees[m_numTrees++] = IffMap{StoredGet<IffBlockHeader, IffBlockHeader::fID>(pBlock), BlockName(pBlock),
                                       pBlock + IffBlockHeader::kStoredSize, size - IffBlockHeader::kStoredSize};
        return true;
    });
    // Stable, so trees sharing an id keep their file order in every lookup.
    std::stable_sort(m_trees, m_trees + m_numTrees, [](const IffMap& a, const IffMap& b) { return a.id < b.id; });
    return true;
}

const uint8_t* EROrvelTreeSet::GetBehaviorTree(int32_t id, uint32_t* pSize) const
{
    if (pSize) *pSize = 0;
    int32_t lo = 0;
    // Signed bounds let an empty directory start with hi at -1 and skip the loop.
    int32_t hi = int32_t(m_numTrees) - 1;
    while (lo <= hi) {
        const int32_t mid = (lo + hi) / 2;
        const IffMap& entry = m_trees[mid];
        // With shared ids the first probe that hits wins, which need not be the first in file
        // order: for ids 7, 7, 7 the probe at 1 returns the second.
        if (entry.id == id) {
            if (pSize) *pSize = entry.size;
            return entry.data;
        }
        if (id < entry.id) hi = mid - 1;
        else lo = mid + 1;
    }
    return nullptr;
}

int32_t EROrvelTreeSet::GetTreeIDByIndex(int32_t index) const
{
    // Index 1 reads m_trees[0]; an index of 0 would pass the unsigned test alone and read before
    // the array.
    if (index < 1 || uint32_t(index) > m_numTrees) return 0;
    return m_trees[index - 1].id;
}

const uint8_t* EROrvelTreeSet::GetBehaviorTreeByIndex(int32_t index, uint32_t* pSize) const
{
    const bool inside = index >= 1 && uint32_t(index) <= m_numTrees;
    if (pSize) *pSize = inside ? m_trees[index - 1].size : 0;
    return inside ? m_trees[index - 1].data : nullptr;
}

int32_t EROrvelTreeSet::GetTreeIDByName(const char* name) const
{
    if (!name) return 0;
    for (uint32_t i = 0; i < m_numTrees; ++i) {
        // The directory is not ordered by name, hence the linear scan; BuildDirectory has made
        // sure each name ends within its field.
        if (EqualIgnoringCase(m_trees[i].name, name)) return m_trees[i].id;
    }
    return 0;
}
