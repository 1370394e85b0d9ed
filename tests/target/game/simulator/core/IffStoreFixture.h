// A store of files in memory attached to the file manager for one test, and
// the helpers the container tests share: containers built by the container
// writer, handles holding given bytes, and a reader of stored block headers.
#pragma once

#include "common/base/core/IffContainerLayout.h"
#include "target/game/simulator/qdata/Memory.h"
#include "target/game/simulator/utility/WexFileManager.h"
#include "target/game/simulator/utility/WexFileStore.h"
#include "tools/TreeSetWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using IffBytes = std::vector<uint8_t>;

constexpr uint32_t kStrType = MakeFourCC('S', 'T', 'R', '#');
constexpr uint32_t kFreeBlockType = IffBlockHeader::kFreeType;

// A resource block of n data bytes (block size n + 76), the bytes counting
// up from seed so a misplaced block shows.
inline TreeSetBlock IffResource(int16_t id, const std::string& name, uint32_t n, uint8_t seed = 1,
                                uint32_t type = kStrType, uint16_t flags = 0)
{
    TreeSetBlock block;
    block.id = uint16_t(id);
    block.name = name;
    block.type = type;
    block.flags = flags;
    for (uint32_t i = 0; i < n; ++i) block.data.push_back(uint8_t(seed + i));
    return block;
}

// A free block of the given whole size.
inline TreeSetBlock IffFree(uint32_t size)
{
    TreeSetBlock block;
    block.type = kFreeBlockType;
    block.flags = IffBlockHeader::kFlagFree;
    block.data.resize(size - IffBlockHeader::kStoredSize);
    return block;
}

inline IffBytes IffContainer(const std::vector<TreeSetBlock>& blocks, char minorDigit = '5')
{
    IffBytes bytes;
    const WriteStatus status = BuildTreeSetContainer(blocks, bytes, minorDigit);
    EXPECT_TRUE(status.Ok()) << status.Message();
    return bytes;
}

struct StoredBlock {
    uint32_t offset;
    uint32_t type;
    uint32_t size;
    int16_t id;
    uint16_t flags;
    std::string name;
};

inline StoredBlock StoredBlockAt(const IffBytes& bytes, uint32_t offset)
{
    const uint8_t* p = bytes.data() + offset;
    return {offset,
            StoredGet<IffBlockHeader, IffBlockHeader::fType>(p),
            StoredGet<IffBlockHeader, IffBlockHeader::fSize>(p),
            int16_t(StoredGet<IffBlockHeader, IffBlockHeader::fID>(p)),
            StoredGet<IffBlockHeader, IffBlockHeader::fFlags>(p),
            std::string(reinterpret_cast<const char*>(p + IffBlockHeader::kNameOffset))};
}

// Every block from 64 to the end of the bytes, as long as the sizes allow.
inline std::vector<StoredBlock> StoredChain(const IffBytes& bytes)
{
    std::vector<StoredBlock> chain;
    for (uint32_t at = kIffContainerHeaderSize; at + IffBlockHeader::kStoredSize <= bytes.size();) {
        chain.push_back(StoredBlockAt(bytes, at));
        if (chain.back().size < IffBlockHeader::kStoredSize) break;
        at += chain.back().size;
    }
    return chain;
}

inline Memory::HandleNode* IffHandle(const IffBytes& data)
{
    Memory::HandleNode* h = Memory::HAlloc_nodbg(int32_t(data.size()));
    if (h && !data.empty()) std::memcpy(h->ptr, data.data(), data.size());
    return h;
}

inline IffBytes HandleBytes(const Memory::HandleNode* h)
{
    const auto* p = static_cast<const uint8_t*>(h->ptr);
    return p ? IffBytes(p, p + h->allocSize) : IffBytes{};
}

class IffStoreTest : public testing::Test {
protected:
    void SetUp() override { GetWexFileManager()->SetStore(&m_store); }
    void TearDown() override { GetWexFileManager()->SetStore(nullptr); }

    void Put(const char* name, const IffBytes& bytes) { ASSERT_TRUE(m_store.Put(name, bytes.data(), uint32_t(bytes.size()))); }
    IffBytes Stored(const char* name) const
    {
        uint32_t size = 0;
        const uint8_t* p = m_store.Find(name, size);
        return p ? IffBytes(p, p + size) : IffBytes{};
    }

    WexFileStore m_store;
};
