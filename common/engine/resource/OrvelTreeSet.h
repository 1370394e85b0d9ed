// EROrvelTreeSet: the behaviour trees of one namespace, read from a tree-set
// archive entry ('ORVT'). It owns the container's bytes, kept as read in one
// block of the tree-set heap, and a directory of its "BHAV" blocks sorted by
// id; every tree it hands out is a pointer to a stored tree record inside
// that block. Both blocks are entered in the loaded-block registry while
// they live. The tree-set manager creates and loads it; the behaviour-tree
// layer looks trees up by id, 1-based index or name.
#pragma once

#include "common/engine/resource/Resource.h"

#include <cstdint>

// The kind number of "orveltreesets", under which the sets' blocks are
// entered in the loaded-block registry.
constexpr uint32_t kOrvelTreeSetManagerType = 15;

class EROrvelTreeSet : public EResource {
    // Destruct frees both blocks and tears the set down in place.
    ESTORABLE_DECLARE_WITH_DESTRUCT(EROrvelTreeSet)

public:
    // One tree of the directory; name and data point into the loaded block.
    struct IffMap {
        int32_t id;
        const char* name;
        const uint8_t* data;
        uint32_t size;
    };

    EROrvelTreeSet() = default;
    ~EROrvelTreeSet() override;

    using EResource::Load;
    // Builds the set from the entry at the file's position; size is not used.
    // False, leaving an empty set, when the entry is refused: a bad block
    // size, a tree name without its terminator, a bad older-form length,
    // a short read, no memory or no room in the block registry. The older
    // form marked empty loads as true.
    bool Load(EFile& file, uint32_t size);
    // Frees the container and the directory.
    void Deallocate();

    // Tree sets have no stream form: both set the stream's error and
    // transfer nothing.
    void Read(EStream& stream) override;
    void Write(EStream& stream) const override;

    // The stored tree record of that id and its size in bytes, or null.
    const uint8_t* GetBehaviorTree(int32_t id, uint32_t* pSize = nullptr) const;
    // The id at 1-based position index in id order; 0 outside 1..count.
    int32_t GetTreeIDByIndex(int32_t index) const;
    // The tree record at that 1-based position and its size; null outside.
    const uint8_t* GetBehaviorTreeByIndex(int32_t index, uint32_t* pSize = nullptr) const;
    // The id of the first tree in id order named name, case ignored; 0 if none.
    int32_t GetTreeIDByName(const char* name) const;
    uint32_t GetNumTrees() const { return m_numTrees; }

    const uint8_t* GetData() const { return m_pData; }
    uint32_t GetDataSize() const { return m_dataSize; }

private:
    bool ReadEntry(EFile& file);
    bool ReadOlderEntry(EFile& file);
    bool ReadContainer(EFile& file, uint32_t size);
    bool BuildDirectory();
    bool RegisterBlocks();

    uint8_t* m_pData = nullptr;
    uint32_t m_dataSize = 0;
    uint32_t m_numTrees = 0;
    IffMap* m_trees = nullptr;
};
