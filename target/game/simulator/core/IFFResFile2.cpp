/*
 * Keeps typed, numbered resources in one file of back-to-back blocks, with an in-memory map of
 * where each lies. Opening fills the map from a stored copy or by walking the blocks; getters load
 * data into handles on first use, and the map goes on owning them. Adding only marks a node as
 * pending with offset -1, and Write, or Update on behalf of Close, finds it a block. A changed
 * block header cancels the stored map and Close writes a new one last, so a file names a map only
 * if no block changed after it.
 */
#include "target/game/simulator/core/IFFResFile2.h"

#include "common/base/core/ByteOrder.h"
#include "common/base/tovalloc/OvHeap.h"
#include "target/game/simulator/core/ReconLoadSave.h"

#include <cstring>
#include <new>

namespace {

// The chain of blocks starts right behind the file header. Each next block is found by adding the
// current one's size, as there is no other link between them.
constexpr int32_t kFirstBlock = int32_t(IffFileHeader::kStoredSize);
constexpr int32_t kHeaderSize = int32_t(IffBlockHeader::kStoredSize);
constexpr uint32_t kMaxBlockSize = IffBlockHeader::kMaxSize;

// Types this kind of file never offers: behaviour data and the map itself.
constexpr uint32_t kDroppedTypes[] = {
    MakeFourCC('B', 'H', 'A', 'V'), MakeFourCC('T', 'R', 'E', 'E'), MakeFourCC('P', 'O', 'S', 'I'),
    MakeFourCC('T', 'P', 'R', 'P'), IffBlockHeader::kMapType,
};

// A block's size counts its own header, so the smallest valid size is that of a resource with no
// data.
bool SizeIsValid(uint32_t size) { return size >= uint32_t(kHeaderSize) && size <= kMaxBlockSize; }

bool NamesEqualNoCase(const StringBuffer& a, const char* b)
{
    return a.compareNoCase(b, int(std::strlen(b))) == 0;
}

// The field is zeroed first, so no stray bytes reach the file behind a short name. A name of 70
// characters is stored as its first 63 and a closing zero.
void CopyName(char (&out)[IffBlockHeader::kNameSize], const StringBuffer& name)
{
    std::memset(out, 0, sizeof out);
    const int length = name.length();
    const int kept = length < int(sizeof out) - 1 ? length : int(sizeof out) - 1;
    std::memcpy(out, name.c_str(), size_t(kept));
}

}  // namespace

IFFResFile2::~IFFResFile2()
{
    // Pending resources are still written when an open container is destroyed, because Close runs
    // Update. Its result is lost here, so a caller who needs it must call Close.
    if (MemFile::ValidFile()) Close();
}

// The gate for the public methods: past it both the file and fResMap exist, which the lookups
// below dereference without a check of their own.
bool IFFResFile2::CheckOpen()
{
    if (MemFile::ValidFile() && fResMap) return true;
    Fail(kResErrNotOpen);
    return false;
}

// ---- blocks ----

int32_t IFFResFile2::ReadBlockHeader(int32_t offset, BlockHeader& header)
{
    // On success the file position is left just behind the header, and LoadNode relies on that to
    // read the data without seeking.
    uint8_t bytes[IffBlockHeader::kStoredSize];
    if (const int32_t error = SetPos(offset); error != 0) return error;
    int32_t count = kHeaderSize;
    if (const int32_t error = ReadBlock(bytes, count); error != 0) return error;
    header.type = StoredGet<IffBlockHeader, IffBlockHeader::fType>(bytes);
    header.size = StoredGet<IffBlockHeader, IffBlockHeader::fSize>(bytes);
    header.id = int16_t(StoredGet<IffBlockHeader, IffBlockHeader::fID>(bytes));
    header.flags = StoredGet<IffBlockHeader, IffBlockHeader::fFlags>(bytes);
    std::memcpy(header.name, bytes + IffBlockHeader::kNameOffset, sizeof header.name);
    // A stored name that fills its 64 bytes is read as its first 63.
    header.name[sizeof header.name - 1] = 0;
    return 0;
}

int32_t IFFResFile2::SetBlockHeader(int32_t offset, const BlockHeader& header)
{
    fChanged = true;
    // A stored map would no longer match once a block changes, so the file header drops it first.
    // WriteHeader zeroes fMapOffset before it frees the map's block through this method, which
    // ends the recursion.
    if (fMapOffset != 0) {
        if (const int32_t error = WriteHeader(*this, 0); error != 0) return error;
    }
    uint8_t bytes[IffBlockHeader::kStoredSize] = {};
    StoredSet<IffBlockHeader, IffBlockHeader::fType>(bytes, header.type);
    StoredSet<IffBlockHeader, IffBlockHeader::fSize>(bytes, header.size);
    StoredSet<IffBlockHeader, IffBlockHeader::fID>(bytes, uint16_t(header.id));
    StoredSet<IffBlockHeader, IffBlockHeader::fFlags>(bytes, header.flags);
    std::memcpy(bytes + IffBlockHeader::kNameOffset, header.name, sizeof header.name);
    bytes[IffBlockHeader::kNameOffset + IffBlockHeader::kNameSize - 1] = 0;
    // The position ends just behind the header, where Write puts the data next.
    if (const int32_t error = SetPos(offset); error != 0) return error;
    int32_t count = kHeaderSize;
    return WriteBlock(bytes, count);
}

// Takes a 64-bit offset, so adding a block's size to it cannot overflow. In a file of 1000 bytes,
// a header at 900 that claims 200 is kBad, since only 100 remain; too few bytes for a header, or a
// failed read, is kEnd.
IFFResFile2::ChainStep IFFResFile2::ReadChainHeader(int64_t offset, BlockHeader& header)
{
    int32_t end = 0;
    GetFileSize(end);
    if (offset > int64_t(end) - kHeaderSize) return ChainStep::kEnd;
    if (ReadBlockHeader(int32_t(offset), header) != 0) return ChainStep::kEnd;
    // A block that runs past the file is no block either: stepping over it
    // would land outside the bytes there are.
    return SizeIsValid(header.size) && header.size <= uint64_t(end - offset) ? ChainStep::kBlock : ChainStep::kBad;
}

// Frees a block in place: its size stays, so the chain can still be stepped over it. The freed
// total counts the header too. Neighbouring free blocks are joined later, in NewBlockHeader.
int32_t IFFResFile2::InvalBlockHeader(int32_t offset)
{
    BlockHeader header;
    if (const int32_t error = ReadBlockHeader(offset, header); error != 0) return error;
    header.type = IffBlockHeader::kFreeType;
    header.flags |= IffBlockHeader::kFlagFree;
    fResMap->fFragSize += int32_t(header.size);
    return SetBlockHeader(offset, header);
}

// Finds or makes a block for n data bytes and returns its offset, or an error that Write
// recognises by its being negative. The block comes back still marked free with its exact size;
// Write then gives it its real header.
int32_t IFFResFile2::NewBlockHeader(uint32_t n)
{
    // Checked by subtraction before the header size is added, so needed cannot wrap round.
    if (n > kMaxBlockSize - uint32_t(kHeaderSize)) return kResErrBadBlock;
    const uint32_t needed = n + uint32_t(kHeaderSize);
    // The search resumes at the block where the last one stopped. Defrag sets -1 and Reopen sets
    // 0, and both mean starting at the first block. Joining only runs forward from here, so the
    // remembered offset stays the start of a block.
    const int64_t start = fLastNewBlockOffset > 0 ? fLastNewBlockOffset : kFirstBlock;

    // A size no block can have would stop the search on a block it cannot
    // step over (a size of 0 loops for ever): the chain is checked whole
    // first, so a bad one is refused before anything is written.
    BlockHeader header;
    int64_t offset = start;
    for (ChainStep step; (step = ReadChainHeader(offset, header)) != ChainStep::kEnd; offset += header.size) {
        if (step == ChainStep::kBad) return kResErrBadBlock;
    }
    // The walk has left offset at the end of the chain, where a new block would be appended; its
    // end must still fit a 32-bit offset.
    if (offset > INT32_MAX - int64_t(needed)) return kResErrBadBlock;

    fChanged = true;
    // SetBlockHeader would drop the map as well, but only in the middle of the search. Done here,
    // the map's old block is already free and can be reused.
    if (fMapOffset != 0) {
        if (const int32_t error = WriteHeader(*this, 0); error != 0) return error;
    }
    for (offset = start; ReadChainHeader(offset, header) == ChainStep::kBlock; offset += header.size) {
        fLastNewBlockOffset = int32_t(offset);
        if (!(header.flags & IffBlockHeader::kFlagFree)) continue;
        bool merged = false;
        BlockHeader next;
        // The size grows in memory with each free neighbour, so the next header is read behind all
        // those joined so far. Free blocks of 100, 200 and 150 bytes become one of 450. The size
        // limit keeps the sum a valid block.
        while (ReadChainHeader(offset + header.size, next) == ChainStep::kBlock &&
               (next.flags & IffBlockHeader::kFlagFree) && next.size <= kMaxBlockSize - header.size) {
            header.size += next.size;
            merged = true;
        }
        // Written even if the joined block turns out not to fit, so later searches find it already
        // joined.
        if (merged) {
            if (const int32_t error = SetBlockHeader(int32_t(offset), header); error != 0) return error;
        }
        if (header.size == needed) {
            fResMap->fFragSize -= int32_t(needed);
            return int32_t(offset);
        }
        // The remainder must hold a header of its own to stay in the chain. For a need of 300, a
        // free block of 310 is passed over, as the 10 bytes left could not be a block.
        if (header.size >= needed + uint32_t(kHeaderSize)) {
            BlockHeader rest;
            rest.type = IffBlockHeader::kFreeType;
            rest.size = header.size - needed;
            rest.flags = IffBlockHeader::kFlagFree;
            // The remainder's header goes in before the front is shortened. Should the second
            // write fail, the old size still spans both and the chain remains whole.
            if (const int32_t error = SetBlockHeader(int32_t(offset + needed), rest); error != 0) return error;
            header.size = needed;
            if (const int32_t error = SetBlockHeader(int32_t(offset), header); error != 0) return error;
            fResMap->fFragSize -= int32_t(needed);
            return int32_t(offset);
        }
    }
    // Nothing fitted, so the block is appended. The free total is not reduced, since this space
    // was never counted in it.
    fLastNewBlockOffset = int32_t(offset);
    BlockHeader block;
    block.type = IffBlockHeader::kFreeType;
    block.size = needed;
    block.flags = IffBlockHeader::kFlagFree;
    if (const int32_t error = SetBlockHeader(int32_t(offset), block); error != 0) return error;
    return int32_t(offset);
}

// Writes the file header naming the map at mapOffset, or none for 0, after freeing the block of
// the map it named before. The first failure is returned, but the flush is tried in any case.
int32_t IFFResFile2::WriteHeader(MemFile& file, uint32_t mapOffset)
{
    if (fMapOffset != 0 && fResMap) {
        // Forgotten first: freeing the map's block writes a block header,
        // which would drop the map again.
        const uint32_t old = fMapOffset;
        fMapOffset = 0;
        // Only a map block is freed: a recorded offset that names anything
        // else (a file whose map could not be read) is left alone.
        BlockHeader map;
        if (old <= uint32_t(INT32_MAX) && ReadBlockHeader(int32_t(old), map) == 0 &&
            map.type == IffBlockHeader::kMapType && !(map.flags & IffBlockHeader::kFlagFree)) {
            InvalBlockHeader(int32_t(old));
        }
    }
    uint8_t bytes[IffFileHeader::kStoredSize];
    IffFileHeader::Build(bytes, '5', mapOffset);
    int32_t result = file.SetPos(0);
    int32_t count = int32_t(sizeof bytes);
    if (result == 0) result = file.WriteBlock(bytes, count);
    const int32_t flushed = file.Flush();
    if (result == 0) result = flushed;
    fMapOffset = mapOffset;
    // Create passes a separate MemFile, and writing that one changes nothing in this container.
    if (&file == static_cast<MemFile*>(this)) fChanged = true;
    return result;
}

// Slides live blocks down over free ones, shift being the free bytes passed so far. With 100 live,
// 50 free and 200 live bytes, the last block moves down by 50 and the file ends 50 earlier. Map
// blocks are dropped too, and Close calls this only when fMapOffset is 0.
int32_t IFFResFile2::Defrag()
{
    if (!CheckOpen()) return kResErrNotOpen;
    auto* const buffer = static_cast<uint8_t*>(MainHeap()->MallocWrapper(kDefragBufferSize, 0));
    if (!buffer) return Done(kResErrNoCompactionMemory);
    int64_t offset = kFirstBlock;
    int32_t shift = 0;
    BlockHeader header;
    // Ends at the first size no block can have: what lies beyond is no block
    // the walk could step to, and is cut with the free space.
    while (ReadChainHeader(offset, header) == ChainStep::kBlock) {
        const auto at = int32_t(offset);
        if ((header.flags & IffBlockHeader::kFlagFree) || header.type == IffBlockHeader::kMapType) {
            shift += int32_t(header.size);
        } else if (shift != 0) {
            // The target lies below the source, so copying from front to back in pieces overwrites
            // only bytes that were already read, even where the two ranges overlap.
            for (uint32_t moved = 0; moved < header.size;) {
                int32_t piece = int32_t(header.size - moved) < kDefragBufferSize ? int32_t(header.size - moved)
                                                                                 : kDefragBufferSize;
                SetPos(at + int32_t(moved));
                ReadBlock(buffer, piece);
                SetPos(at + int32_t(moved) - shift);
                WriteBlock(buffer, piece);
                moved += uint32_t(piece);
            }
            // Nodes hold file offsets, so they must follow the block. The replaced offset moves
            // too, or a later Write would free the wrong place.
            for (IFFResList& list : fResMap->fLists) {
                for (IFFResNode& node : list.fNodes) {
                    if (node.fFileoffset == at) node.fFileoffset = at - shift;
                    if (node.fReplacedOffset == at) node.fReplacedOffset = at - shift;
                }
            }
        }
        offset += header.size;
    }
    MainHeap()->Free(buffer);
    SetFileSize(int32_t(offset) - shift);
    // The remembered search offset may now lie inside a block, so the next search starts from the
    // beginning.
    fLastNewBlockOffset = -1;
    fResMap->fFragSize = 0;
    return 0;
}

// ---- open and close ----

int32_t IFFResFile2::Create(const char* name)
{
    if (MemFile::ValidFile()) return Done(kResErrAlreadyOpen);
    if (const int32_t error = MemFile::Create(name); error != 0) return Done(error);
    // The header is written through a file object of its own, so this container is still closed
    // when Create returns and needs an Open before use.
    MemFile file;
    if (const int32_t error = file.Open(name); error != 0) return Done(error);
    const int32_t written = WriteHeader(file, 0);
    const int32_t closed = file.Close();
    return Done(written != 0 ? written : closed);
}

int32_t IFFResFile2::Delete(const char* name)
{
    if (MemFile::ValidFile()) return Done(kResErrAlreadyOpen);
    return Done(MemFile::Delete(name));
}

int32_t IFFResFile2::Open(const char* name)
{
    if (MemFile::ValidFile()) return Done(kResErrAlreadyOpen);
    if (const int32_t error = MemFile::Open(name); error != 0) return Done(error);
    return OpenLoaded(false);
}

// The part of opening shared with the behaviour container. It expects the file to be loaded and
// positioned at its start.
int32_t IFFResFile2::OpenLoaded(bool keepBehavior)
{
    fChanged = false;
    uint8_t header[IffFileHeader::kStoredSize];
    int32_t count = int32_t(sizeof header);
    // A short read or a header that does not match counts as version 0, which the next test
    // refuses.
    const int32_t version = ReadBlock(header, count) == 0 && IffFileHeader::Matches(header)
                                ? IffFileHeader::Version(header)
                                : 0;
    if (version != IffFileHeader::kVersion20 && version != IffFileHeader::kVersion25) {
        MemFile::Close();
        return Done(kResErrUnknownVersion);
    }
    // Only version 25 is read for a map offset. A version 20 file gets 0 and is therefore walked.
    fMapOffset = version == IffFileHeader::kVersion25 ? LoadBE32(header + IffFileHeader::kMapOffsetOffset) : 0;
    fResMap = new (std::nothrow) IFFResMap;
    if (!fResMap) {
        MemFile::Close();
        return Done(kResErrBadArgument);
    }
    if (fMapOffset != 0) {
        BlockHeader block;
        if (fMapOffset > uint32_t(INT32_MAX) || ReadBlockHeader(int32_t(fMapOffset), block) != 0 ||
            (block.flags & IffBlockHeader::kFlagFree) || block.type != IffBlockHeader::kMapType) {
            // Kept as the console had it: open, with no resources.
            return Done(kResErrAlreadyOpen);
        }
    }
    // The walk is the fallback for a file with no map and for one whose map ReadMap rejects, so
    // both end with a filled fResMap.
    if (fMapOffset == 0 || !ReadMap()) WalkChain();
    // Dropping affects the in-memory map only; the blocks themselves stay in the file.
    if (keepBehavior) {
        DropType(IffBlockHeader::kMapType);
    } else {
        for (const uint32_t type : kDroppedTypes) DropType(type);
    }
    fChanged = false;
    return Done(0);
}

bool IFFResFile2::ReadMap()
{
    // The map is stored as a resource, so a temporary node lets LoadNode check and read it. That
    // node is in no list, so its handle must be freed here. On failure fResMap is left empty for
    // WalkChain.
    IFFResNode mapNode;
    mapNode.fFileoffset = int32_t(fMapOffset);
    if (LoadNode(mapNode, nullptr, int32_t(IffBlockHeader::kMapType)) != 0) return false;
    const int32_t read = ReconLoadObject(fResMap, mapNode.fHandle, int32_t(IffBlockHeader::kMapType));
    Memory::HFree(mapNode.fHandle);
    if (read == 0 && MapIsUsable()) return true;
    fResMap->fLists.clear();
    fResMap->fFragSize = 0;
    return false;
}

// A map that lists itself is stale; one that names a block outside the
// file cannot be trusted with the writes that follow.
bool IFFResFile2::MapIsUsable() const
{
    int32_t end = 0;
    GetFileSize(end);
    for (const IFFResList& list : fResMap->fLists) {
        for (const IFFResNode& node : list.fNodes) {
            if (uint32_t(list.fType) == IffBlockHeader::kMapType && node.fID == 0) return false;
            // An offset of -1, the mark of a resource never stored, fails the lower bound as well.
            // Only the header's place is checked here; LoadNode checks the size when the data is
            // wanted.
            if (node.fFileoffset < kFirstBlock || node.fFileoffset > end - kHeaderSize) return false;
        }
    }
    return true;
}

// Types are listed in the order they first appear and nodes in file order, which is the order
// GetIndType and GetByIndex then count in. The walk ends at the first block it cannot step over,
// so nothing beyond it is listed.
void IFFResFile2::WalkChain()
{
    fResMap->fLists.clear();
    fResMap->fFragSize = 0;
    BlockHeader header;
    for (int64_t offset = kFirstBlock; ReadChainHeader(offset, header) == ChainStep::kBlock; offset += header.size) {
        if (header.flags & IffBlockHeader::kFlagFree) {
            fResMap->fFragSize += int32_t(header.size);
            continue;
        }
        IFFResList* list = FindList(int32_t(header.type));
        if (!list) {
            fResMap->fLists.emplace_back();
            list = &fResMap->fLists.back();
            list->fType = int32_t(header.type);
        }
        IFFResNode& node = list->fNodes.emplace_back();
        node.fFileoffset = int32_t(offset);
        node.fID = header.id;
        node.fFlags = header.flags;
        node.fSavedFlags = header.flags;
        node.fName.copy(header.name);
    }
}

void IFFResFile2::DropType(uint32_t type)
{
    auto& lists = fResMap->fLists;
    for (auto it = lists.begin(); it != lists.end();) {
        if (uint32_t(it->fType) != type) {
            ++it;
            continue;
        }
        // Nodes do not free their handles themselves, so this comes before the erase. The erase
        // already yields the next list, which is why the loop steps on only when it keeps one.
        for (IFFResNode& node : it->fNodes) Memory::HFree(node.fHandle);
        it = lists.erase(it);
    }
}

// Frees each handle still held by a node. A handle got from this container is therefore dead after
// Close unless Detach released it first.
void IFFResFile2::FreeMap()
{
    if (!fResMap) return;
    for (IFFResList& list : fResMap->fLists) {
        for (IFFResNode& node : list.fNodes) Memory::HFree(node.fHandle);
    }
    delete fResMap;
    fResMap = nullptr;
}

int32_t IFFResFile2::Close()
{
    if (!MemFile::ValidFile()) return Done(kResErrNotOpen);
    int32_t error = 0;
    // The order matters: pending resources are stored first, then the free space is squeezed out,
    // and only then is the map saved, as its offsets must be final. After an error the last two
    // steps are skipped, and the next opening walks the blocks.
    if (fResMap && Writable() && fChanged) error = Update();
    if (fResMap && error == 0 && Writable() && fMapOffset == 0 && fChanged && !fOptimizeTarget &&
        fResMap->fFragSize >= kDefragThreshold) {
        // Without memory the file simply stays uncompacted.
        Defrag();
    }
    if (fResMap && error == 0 && Writable() && fChanged) {
        DropType(IffBlockHeader::kMapType);
        // The map is turned into a blob before the blob gets a node of its own. It therefore does
        // not list itself, which MapIsUsable would reject.
        Memory::HandleNode* const blob =
            ReconSaveObject(fResMap, int32_t(IffBlockHeader::kMapType), IFFResMap::kBlobVersion);
        char none[1];
        if (blob && AddWithLanguage(blob, int32_t(IffBlockHeader::kMapType), 0, StringBuffer(none, sizeof none), 0,
                                    true) == 0) {
            const int32_t offset = Write(blob) == 0 ? GetFileOffset(blob) : -1;
            // Storing the blob resets the header's map offset, so the header is pointed at the map
            // last. If the blob could not be stored, the offset stays 0.
            if (offset > 0) WriteHeader(*this, uint32_t(offset));
        } else {
            // A blob that was added belongs to its node and goes with FreeMap; only one that was
            // not is freed here.
            Memory::HFree(blob);
        }
    }
    FreeMap();
    const int32_t closed = MemFile::Close();
    fMapOffset = 0;
    fChanged = false;
    // A resource Update could not store is lost with the map: that is the
    // failure to report, whatever the closing itself answers.
    return Done(error != 0 ? error : closed);
}

int32_t IFFResFile2::CloseForReopen()
{
    StackString<1024> path;
    MemFile::GetFileName(path);
    // The path is kept before closing, so that Reopen has a name to open.
    fSuspendedName.copy(path);
    return Close();
}

int32_t IFFResFile2::Reopen()
{
    StackString<1024> path(fSuspendedName);
    // The name serves once: a second Reopen without another CloseForReopen answers
    // kResErrBadArgument. Open is virtual, so a derived container reopens in its own way.
    fSuspendedName.erase();
    if (path.length() == 0) return Done(kResErrBadArgument);
    const int32_t result = Open(path.c_str());
    fLastNewBlockOffset = 0;
    return result;
}

// Stores each resource that has data but no block yet. One that already has a block is skipped
// even if its data was edited, so such an edit needs a call to Write. A failure does not stop the
// rest, and the first error is returned.
int32_t IFFResFile2::Update()
{
    if (!CheckOpen()) return kResErrNotOpen;
    int32_t error = 0;
    auto& lists = fResMap->fLists;
    for (size_t l = lists.size(); l-- > 0;) {
        // Write never adds nodes, but look the list up afresh each time.
        for (size_t n = lists[l].fNodes.size(); n-- > 0;) {
            const IFFResNode& node = lists[l].fNodes[n];
            if (node.fFileoffset != -1 || !node.fHandle) continue;
            const int32_t written = Write(node.fHandle);
            if (error == 0) error = written;
        }
    }
    if (error == 0) error = MemFile::Flush();
    return Done(error);
}

// ---- lookups ----

IFFResList* IFFResFile2::FindList(int32_t type)
{
    for (IFFResList& list : fResMap->fLists) {
        if (list.fType == type) return &list;
    }
    return nullptr;
}

// Looks for the exact language first, then for language 0: asking for language 3 of an id stored
// only as 0 gives the latter. The swizzler is remembered for the list even when no node matches.
// The pointer holds only until nodes are added or removed.
IFFResNode* IFFResFile2::FindNode(int32_t type, int16_t id, uint8_t language, Swizzler swizzle)
{
    IFFResList* const list = FindList(type);
    if (!list) return nullptr;
    if (swizzle) list->fLastSwizUsed = swizzle;
    if (language != 0) {
        for (IFFResNode& node : list->fNodes) {
            if (node.fID == id && node.GetLanguage() == language) return &node;
        }
    }
    for (IFFResNode& node : list->fNodes) {
        if (node.fID == id && node.GetLanguage() == 0) return &node;
    }
    return nullptr;
}

IFFResNode* IFFResFile2::FindNodeByHandle(Memory::HandleNode* h, IFFResList** listOut)
{
    // Nodes not yet loaded have a null handle, so without this test a null argument would match
    // the first of them.
    if (!h || !fResMap) return nullptr;
    for (IFFResList& list : fResMap->fLists) {
        for (IFFResNode& node : list.fNodes) {
            if (node.fHandle != h) continue;
            if (listOut) *listOut = &list;
            return &node;
        }
    }
    return nullptr;
}

int32_t IFFResFile2::GetFileOffset(Memory::HandleNode* h)
{
    const IFFResNode* const node = FindNodeByHandle(h);
    // The answer is -1 both for an unknown handle and for a resource still waiting to be stored.
    return node ? node->fFileoffset : -1;
}

int32_t IFFResFile2::LoadNode(IFFResNode& node, Swizzler swizzle, int32_t type)
{
    // Loaded data is kept and returned as it is, so a swizzler passed on a later call has no
    // effect. The load that reads the data decides its byte order.
    if (node.fHandle) return 0;
    BlockHeader header;
    if (const int32_t error = ReadBlockHeader(node.fFileoffset, header); error != 0) return error;
    int32_t end = 0;
    GetFileSize(end);
    const int64_t dataSize = int64_t(header.size) - kHeaderSize;
    // Data that would run past the file is refused as a size out of range,
    // before a handle of that size is asked for.
    if (dataSize < 0 || dataSize > int64_t(kMaxBlockSize) || uint32_t(header.type) != uint32_t(type) ||
        int64_t(node.fFileoffset) + kHeaderSize + dataSize > end) {
        return kResErrBadBlock;
    }
    // A resource without data still gets a handle, so a null handle means not loaded rather than
    // empty.
    Memory::HandleNode* const h = Memory::HAlloc_nodbg(int32_t(dataSize));
    if (!h) return kResErrBadArgument;
    int32_t count = int32_t(dataSize);
    if (count > 0) {
        if (const int32_t error = ReadBlock(Memory::HLock(h), count); error != 0) {
            Memory::HFree(h);
            return error;
        }
    }
    node.fHandle = h;
    // Only the working flags lose the little-endian mark; the saved flags go on describing the
    // bytes in the file. ForgetHandle copies them back, so a fresh load swizzles again.
    if ((node.fSavedFlags & IffBlockHeader::kFlagLittleEndian) && swizzle) {
        swizzle(Memory::HLock(h), Memory::HGetSize(h));
        node.fFlags &= uint16_t(~IffBlockHeader::kFlagLittleEndian);
    }
    return 0;
}

int16_t IFFResFile2::CountTypes()
{
    if (!CheckOpen()) return 0;
    Done(0);
    return int16_t(fResMap->fLists.size());
}

int32_t IFFResFile2::GetIndType(int16_t index)
{
    if (!CheckOpen()) return 0;
    // Indexes count from 1, so the first type is 1 and 0 is refused.
    if (index < 1 || size_t(index) > fResMap->fLists.size()) {
        Done(kResErrBadTypeIndex);
        return 0;
    }
    Done(0);
    return fResMap->fLists[size_t(index - 1)].fType;
}

int16_t IFFResFile2::Count(int32_t type)
{
    if (!CheckOpen()) return 0;
    Done(0);
    const IFFResList* const list = FindList(type);
    return list ? int16_t(list->fNodes.size()) : int16_t(0);
}

Memory::HandleNode* IFFResFile2::GetByIDAndLanguage(int32_t type, int16_t id, uint8_t language, Swizzler swizzle)
{
    if (!CheckOpen()) return nullptr;
    IFFResNode* const node = FindNode(type, id, language, swizzle);
    if (!node) {
        Done(kResErrNoSuchResource);
        return nullptr;
    }
    // The node keeps the handle, so repeated calls return the same one and the caller must not
    // free it. A failed load leaves it null, with the reason recorded by Done.
    Done(LoadNode(*node, swizzle, type));
    return node->fHandle;
}

Memory::HandleNode* IFFResFile2::GetByID(int32_t type, int16_t id, Swizzler swizzle)
{
    return GetByIDAndLanguage(type, id, 0, swizzle);
}

Memory::HandleNode* IFFResFile2::GetByName(int32_t type, const StringBuffer& name, Swizzler swizzle)
{
    if (!CheckOpen()) return nullptr;
    IFFResList* const list = FindList(type);
    if (list && swizzle) list->fLastSwizUsed = swizzle;
    // An empty name matches nothing, even though resources may have no name. Of several resources
    // with one name, the first with language 0 wins.
    if (list && name.length() != 0) {
        for (IFFResNode& node : list->fNodes) {
            if (node.GetLanguage() != 0 || !NamesEqualNoCase(node.fName, name.c_str())) continue;
            Done(LoadNode(node, swizzle, type));
            return node.fHandle;
        }
    }
    Done(kResErrNoSuchName);
    return nullptr;
}

Memory::HandleNode* IFFResFile2::GetByIndex(int32_t type, int16_t index, Swizzler swizzle)
{
    if (!CheckOpen()) return nullptr;
    IFFResList* const list = FindList(type);
    if (list && swizzle) list->fLastSwizUsed = swizzle;
    // Counts from 1 over the nodes of all languages, unlike the lookup by name.
    if (!list || index < 1 || size_t(index) > list->fNodes.size()) {
        Done(kResErrNoSuchResource);
        return nullptr;
    }
    IFFResNode& node = list->fNodes[size_t(index - 1)];
    Done(LoadNode(node, swizzle, type));
    return node.fHandle;
}

void IFFResFile2::GetName(Memory::HandleNode* h, StringBuffer& out)
{
    out.erase();
    if (!CheckOpen()) return;
    const IFFResNode* const node = FindNodeByHandle(h);
    if (!node) {
        Done(kResErrNoSuchResource);
        return;
    }
    out.copy(node->fName);
    Done(0);
}

int32_t IFFResFile2::GetResType(Memory::HandleNode* h)
{
    if (!CheckOpen()) return 0;
    IFFResList* list = nullptr;
    if (!FindNodeByHandle(h, &list)) {
        Done(kResErrNoSuchResource);
        return 0;
    }
    Done(0);
    return list->fType;
}

// The caller's id is left untouched when the handle is unknown, so only the recorded error tells
// the two cases apart.
void IFFResFile2::GetID(Memory::HandleNode* h, int16_t& id)
{
    if (!CheckOpen()) return;
    const IFFResNode* const node = FindNodeByHandle(h);
    if (!node) {
        Done(kResErrNoSuchResource);
        return;
    }
    id = node->fID;
    Done(0);
}

void IFFResFile2::GetIndex(Memory::HandleNode*, int16_t& index)
{
    // No resource has index 0, since GetByIndex counts from 1.
    index = 0;
    if (!CheckOpen()) return;
    Done(kResErrNotSupported);
}

uint8_t IFFResFile2::GetLanguage(Memory::HandleNode* h)
{
    if (!CheckOpen()) return 0;
    const IFFResNode* const node = FindNodeByHandle(h);
    if (!node) {
        Done(kResErrNoSuchResource);
        return 0;
    }
    Done(0);
    return node->GetLanguage();
}

// Leaves the name alone if the type has no resources or the name is free. If "Chair" is taken,
// "Chair0" is tried, then "Chair1" and so on.
void IFFResFile2::FindUniqueName(int32_t type, StringBuffer& name)
{
    if (!CheckOpen()) return;
    Done(0);
    const IFFResList* const list = FindList(type);
    if (!list) return;
    const auto taken = [list](const char* candidate) {
        for (const IFFResNode& node : list->fNodes) {
            if (NamesEqualNoCase(node.fName, candidate)) return true;
        }
        return false;
    };
    // A stored name holds at most 63 characters: a name is taken when what
    // would be stored of it is, and each candidate keeps as much of the stem
    // as leaves room for its counter, so none is cut back onto a taken name.
    StackString<IffBlockHeader::kNameSize> stem(name);
    if (!taken(stem.c_str())) return;
    const int stemLength = stem.length();
    StackString<IffBlockHeader::kNameSize> candidate;
    for (int counter = 0;; ++counter) {
        StackString<16> digits;
        digits.appendNum(counter);
        // With a stem of 63 characters and counter 12, 61 characters of the stem are kept in front
        // of the "12".
        const int room = int(IffBlockHeader::kNameSize) - 1 - digits.length();
        candidate.erase();
        candidate.append(stem, stemLength < room ? stemLength : room);
        candidate.append(digits);
        if (!taken(candidate.c_str())) break;
    }
    name.copy(candidate);
}

int16_t IFFResFile2::FindUniqueID(int32_t type)
{
    if (!CheckOpen()) return 0;
    Done(0);
    // Ids up to 128 are passed over: a type without resources gives 129, and one holding 5 and 200
    // gives 201.
    int16_t largest = 128;
    if (const IFFResList* const list = FindList(type)) {
        for (const IFFResNode& node : list->fNodes) {
            if (node.fID > largest) largest = node.fID;
        }
    }
    return int16_t(largest + 1);
}

// ---- changes ----

int32_t IFFResFile2::Detach(Memory::HandleNode* h)
{
    if (!CheckOpen()) return kResErrNotOpen;
    IFFResNode* node = FindNodeByHandle(h);
    if (!node) return Done(kResErrNoSuchName);
    int32_t error = 0;
    // A pending resource exists only in its handle, so it is stored before the handle leaves the
    // map. From then on the caller owns the handle, even if the write failed.
    if (node->fFileoffset == -1) {
        error = Write(h);
        node = FindNodeByHandle(h);
    }
    ForgetHandle(*node);
    return Done(error);
}

// Does not free the data. The flags go back to those of the stored block, since that is what the
// next load will read.
void IFFResFile2::ForgetHandle(IFFResNode& node)
{
    node.fHandle = nullptr;
    node.fFlags = node.fSavedFlags;
}

int32_t IFFResFile2::Load(Memory::HandleNode*)
{
    if (!CheckOpen()) return kResErrNotOpen;
    return Done(kResErrNotSupported);
}

bool IFFResFile2::IsLittleEndian(Memory::HandleNode* h)
{
    if (!CheckOpen()) return true;
    const IFFResNode* const node = FindNodeByHandle(h);
    if (!node) {
        Done(kResErrNoSuchName);
        return true;
    }
    Done(0);
    // Tells the order of the data in memory: a resource swizzled on loading answers false although
    // its block is still little-endian.
    return (node->fFlags & IffBlockHeader::kFlagLittleEndian) != 0;
}

int32_t IFFResFile2::SetID(Memory::HandleNode* h, int16_t id)
{
    if (!CheckOpen()) return kResErrNotOpen;
    // The current name is read back first, because SetInfo sets name and id together and would
    // otherwise replace it.
    StackString<64> name;
    GetName(h, name);
    const uint8_t language = GetLanguage(h);
    return SetInfo(h, id, name, language);
}

int32_t IFFResFile2::Add(Memory::HandleNode* h, int32_t type, int16_t id, const StringBuffer& name, bool littleEndian)
{
    return AddWithLanguage(h, type, id, name, 0, littleEndian);
}

// Takes over the handle and makes it pending; Write, Update or Close stores it. An entry already
// found for the id is reused and its old data freed.
int32_t IFFResFile2::AddWithLanguage(Memory::HandleNode* h, int32_t type, int16_t id, const StringBuffer& name,
                                     uint8_t language, bool littleEndian)
{
    if (!CheckOpen()) return kResErrNotOpen;
    if (!Writable()) return Done(kResErrNotWritable);
    IFFResNode* node = FindNode(type, id, language, nullptr);
    // A handle belongs to one node: one added again under another id leaves
    // its first node, stored first if it never was (Close frees every node's
    // handle once).
    if (IFFResNode* const holder = FindNodeByHandle(h); holder && holder != node) {
        if (holder->fFileoffset == -1) {
            if (const int32_t error = Write(h); error != 0) return error;
        }
        ForgetHandle(*holder);
    }
    if (node) {
        // The same handle may be added again to its own node. It is unhooked first, or the free
        // below would destroy the very data being added.
        if (node->fHandle == h) node->fHandle = nullptr;
        // The stored data is freed only once the new data is written: a
        // write refused later would otherwise lose the resource.
        if (node->fFileoffset != -1) node->fReplacedOffset = node->fFileoffset;
        Memory::HFree(node->fHandle);
        node->fHandle = nullptr;
        if (const int32_t error = MemFile::Flush(); error != 0) return Done(error);
    } else {
        IFFResList* list = FindList(type);
        if (!list) {
            list = &fResMap->fLists.emplace_back();
            list->fType = type;
        }
        node = &list->fNodes.emplace_back();
    }
    node->fID = id;
    // The language sits in the high byte of the flags: language 2 adds 0x0200.
    node->fFlags = uint16_t((littleEndian ? IffBlockHeader::kFlagLittleEndian : 0) | (uint16_t(language) << 8));
    node->fSavedFlags = 0;
    node->fHandle = h;
    node->fName.copy(name);
    node->fFileoffset = -1;
    // Close writes pending resources only in a changed file: an addition
    // that nothing else followed would be dropped there unwritten.
    fChanged = true;
    return Done(0);
}

// Stores a resource in its present block if the size is unchanged, and otherwise moves it. A
// pending one always gets a new block.
int32_t IFFResFile2::Write(Memory::HandleNode* h)
{
    if (!CheckOpen()) return kResErrNotOpen;
    if (!Writable()) return Done(kResErrNotWritable);
    IFFResList* list = nullptr;
    IFFResNode* const node = FindNodeByHandle(h, &list);
    if (!node) return Done(kResErrNoSuchName);
    const uint32_t n = Memory::HGetSize(h);
    int32_t offset = node->fFileoffset;
    if (offset != -1) {
        BlockHeader old;
        if (const int32_t error = ReadBlockHeader(offset, old); error != 0) return Done(error);
        // A block stored with 100 data bytes is reused for 100 and abandoned for 99 or 101, as its
        // size could not change without breaking the chain.
        if (uint64_t(old.size) != uint64_t(n) + uint64_t(kHeaderSize)) offset = -1;
    }
    // A resource that moves keeps its old block until the new one holds its
    // data: a refused allocation or write leaves it where it was.
    const bool moving = offset == -1;
    if (moving) {
        offset = NewBlockHeader(n);
        if (offset < 0) return Done(offset);
    }
    BlockHeader header;
    header.type = uint32_t(list->fType);
    header.size = n + uint32_t(kHeaderSize);
    header.id = node->fID;
    header.flags = node->fFlags;
    CopyName(header.name, node->fName);
    int32_t error = SetBlockHeader(offset, header);
    int32_t count = int32_t(n);
    if (error == 0 && n > 0) error = WriteBlock(Memory::HLock(h), count);
    if (error != 0) {
        // Half a new block must not read back as a second copy.
        if (moving) InvalBlockHeader(offset);
        return Done(error);
    }
    if (moving) {
        // A stored resource that outgrew its block frees that block. One replaced through
        // AddWithLanguage has no offset any more, so the block noted at that time is freed
        // instead.
        const int32_t stale = node->fFileoffset != -1 ? node->fFileoffset : node->fReplacedOffset;
        node->fFileoffset = offset;
        if (stale != -1) error = InvalBlockHeader(stale);
        if (error != 0) return Done(error);
        node->fReplacedOffset = -1;
    }
    // The block now holds the data as it is in memory, so the saved flags must say the same.
    node->fSavedFlags = node->fFlags;
    return Done(MemFile::Flush());
}

int32_t IFFResFile2::Remove(Memory::HandleNode* h)
{
    if (!CheckOpen()) return kResErrNotOpen;
    if (!Writable()) return Done(kResErrNotWritable);
    IFFResList* list = nullptr;
    IFFResNode* const node = FindNodeByHandle(h, &list);
    // The console stored -99 and then answered the flush's 0.
    if (!node) return Done(kResErrNoSuchName);
    // A resource replaced but not yet stored has no block of its own, only the one it was to
    // replace. Both offsets are looked at, or the old data would return at the next walk.
    int32_t freed = node->fFileoffset != -1 ? InvalBlockHeader(node->fFileoffset) : 0;
    if (node->fReplacedOffset != -1) {
        const int32_t replaced = InvalBlockHeader(node->fReplacedOffset);
        if (freed == 0) freed = replaced;
    }
    Memory::HFree(node->fHandle);
    // The position comes from pointer arithmetic on the vector's storage. After the erase the node
    // pointer no longer means this resource, and the caller's handle is already freed.
    list->fNodes.erase(list->fNodes.begin() + (node - list->fNodes.data()));
    // An emptied type is taken out, so CountTypes and GetIndType do not report it.
    if (list->fNodes.empty()) fResMap->fLists.erase(fResMap->fLists.begin() + (list - fResMap->fLists.data()));
    const int32_t flushed = MemFile::Flush();
    return Done(freed != 0 ? freed : flushed);
}

// Renames or renumbers without touching the data: only the header of a stored block is rewritten,
// while a pending resource gets its new values in the file when it is written. The language
// argument is ignored.
int32_t IFFResFile2::SetInfo(Memory::HandleNode* h, int16_t id, const StringBuffer& name, uint8_t)
{
    if (!CheckOpen()) return kResErrNotOpen;
    IFFResNode* const node = FindNodeByHandle(h);
    // The console stored -99 and then answered the flush's 0.
    if (!node) return Done(kResErrNoSuchName);
    int32_t error = 0;
    if (node->fID != id || node->fName.compare(name) != 0) {
        node->fID = id;
        node->fName.copy(name);
        if (node->fFileoffset != -1) {
            BlockHeader header;
            error = ReadBlockHeader(node->fFileoffset, header);
            if (error == 0) {
                header.id = id;
                CopyName(header.name, name);
                error = SetBlockHeader(node->fFileoffset, header);
            }
        }
    }
    const int32_t flushed = MemFile::Flush();
    return Done(error != 0 ? error : flushed);
}
