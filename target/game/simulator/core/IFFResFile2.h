// IFFResFile2: the simulator's own resource container, read and written. A
// 64-byte file header, then blocks of a 76-byte header and their data back
// to back; an optional "rsmp" block holds the resource map so that opening
// need not walk every block. Resources are looked up by type and id, name or
// index, added, rewritten, renamed and removed; freed blocks are reused first
// fit from the last allocation point and the file is compacted at close when
// enough of it is free. The whole file lives in the MemFile buffer and goes
// back to the file on flush.
//
// Every byte read is untrusted: a block size below 76 or above 0x40000000
// ends any walk of the chain, and nothing is read or written outside the
// file's bytes. Handles handed out stay the file's until Detach, Remove or
// Close.
#pragma once

#include "common/base/core/IffContainerLayout.h"
#include "target/game/simulator/core/IFFResMap.h"
#include "target/game/simulator/qdata/MemFile.h"
#include "target/game/simulator/qdata/iResFile.h"

#include <cstdint>

class IFFResFile2 : public iResFile, public MemFile {
public:
    // Compaction at close needs at least this many free bytes.
    static constexpr int32_t kDefragThreshold = 10240;
    static constexpr int32_t kDefragBufferSize = 51200;

    IFFResFile2() = default;
    ~IFFResFile2() override;

    int32_t Create(const char* name) override;
    int32_t Delete(const char* name) override;
    int32_t Open(const char* name) override;
    using iResFile::Open;
    int32_t CloseForReopen() override;
    int32_t Reopen() override;
    int32_t Close() override;
    int32_t Update() override;
    bool Writable() override { return MemFile::Writable(); }
    void GetFileName(StringBuffer& out) override { MemFile::GetFileName(out); }
    bool ValidFile() override { return MemFile::ValidFile(); }
    int16_t CountTypes() override;
    int32_t GetIndType(int16_t index) override;
    int16_t Count(int32_t type) override;
    Memory::HandleNode* GetByID(int32_t type, int16_t id, Swizzler swizzle) override;
    Memory::HandleNode* GetByName(int32_t type, const StringBuffer& name, Swizzler swizzle) override;
    Memory::HandleNode* GetByIndex(int32_t type, int16_t index, Swizzler swizzle) override;
    Memory::HandleNode* GetByIDAndLanguage(int32_t type, int16_t id, uint8_t language, Swizzler swizzle) override;
    void GetName(Memory::HandleNode* h, StringBuffer& out) override;
    int32_t GetResType(Memory::HandleNode* h) override;
    void GetID(Memory::HandleNode* h, int16_t& id) override;
    void GetIndex(Memory::HandleNode* h, int16_t& index) override;
    uint8_t GetLanguage(Memory::HandleNode* h) override;
    void FindUniqueName(int32_t type, StringBuffer& name) override;
    int16_t FindUniqueID(int32_t type) override;
    int32_t Detach(Memory::HandleNode* h) override;
    int32_t Load(Memory::HandleNode* h) override;
    bool IsLittleEndian(Memory::HandleNode* h) override;
    int32_t SetID(Memory::HandleNode* h, int16_t id) override;
    int32_t Add(Memory::HandleNode* h, int32_t type, int16_t id, const StringBuffer& name,
                bool littleEndian) override;
    int32_t AddWithLanguage(Memory::HandleNode* h, int32_t type, int16_t id, const StringBuffer& name,
                            uint8_t language, bool littleEndian) override;
    int32_t Write(Memory::HandleNode* h) override;
    int32_t Remove(Memory::HandleNode* h) override;
    int32_t SetInfo(Memory::HandleNode* h, int16_t id, const StringBuffer& name, uint8_t language) override;

    // The 64-byte header (version 2.5) with the map offset, written at 0 of
    // file, dropping the recorded map first; file is flushed.
    int32_t WriteHeader(MemFile& file, uint32_t mapOffset);
    // Moves every resource block down over the free and map blocks and cuts
    // the file after the last one; -200 without memory.
    int32_t Defrag();

    // What the tests and the fuzz target look at.
    const IFFResMap* GetResMap() const { return fResMap; }
    uint32_t GetMapOffset() const { return fMapOffset; }
    int32_t GetLastNewBlockOffset() const { return fLastNewBlockOffset; }
    bool IsChanged() const { return fChanged; }
    // The block offset of the resource holding h; -1 when none.
    int32_t GetFileOffset(Memory::HandleNode* h);

protected:
    // A block header as the code works on it.
    struct BlockHeader {
        uint32_t type = 0;
        uint32_t size = 0;
        int16_t id = 0;
        uint16_t flags = 0;
        char name[IffBlockHeader::kNameSize] = {};
    };
    enum class ChainStep { kBlock, kEnd, kBad };

    // The rest of Open once the file's bytes are in the buffer: header, map
    // or walk, then the types this kind of file does not offer dropped (with
    // keepBehavior only the map itself).
    int32_t OpenLoaded(bool keepBehavior);
    int32_t ReadBlockHeader(int32_t offset, BlockHeader& header);
    // Marks the file changed and drops a recorded map before writing.
    int32_t SetBlockHeader(int32_t offset, const BlockHeader& header);
    // kEnd where no header can be read, kBad at a size no block can have.
    ChainStep ReadChainHeader(int64_t offset, BlockHeader& header);
    int32_t InvalBlockHeader(int32_t offset);
    // First fit for n data bytes: the block's offset, or a negative error.
    int32_t NewBlockHeader(uint32_t n);
    int32_t LoadNode(IFFResNode& node, Swizzler swizzle, int32_t type);
    // The node no longer holds its handle; its working flags are the stored
    // ones again.
    void ForgetHandle(IFFResNode& node);
    bool ReadMap();
    void WalkChain();
    bool MapIsUsable() const;
    void DropType(uint32_t type);
    void FreeMap();

    IFFResList* FindList(int32_t type);
    IFFResNode* FindNode(int32_t type, int16_t id, uint8_t language, Swizzler swizzle);
    IFFResNode* FindNodeByHandle(Memory::HandleNode* h, IFFResList** list = nullptr);
    bool CheckOpen();
    // Stores and returns result.
    int32_t Done(int32_t result) { return Fail(result); }

    IFFResMap* fResMap = nullptr;
    int32_t fLastNewBlockOffset = -1;
    uint32_t fMapOffset = 0;
    bool fChanged = false;
    bool fOptimizeTarget = false;
    StackString<1024> fSuspendedName;
};
