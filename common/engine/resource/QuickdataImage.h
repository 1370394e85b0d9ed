// ERQuickdataImage: the tables of one quick-data archive entry, read from
// the archive straight into one block from the quick-data manager's heap
// (the main image at 0, the chosen language image at R) and kept there byte
// for byte. Pointer slots are never relocated: views resolve them within the
// block, which is entered in the loaded-block registry while it lives.
// Lookups find tables by name, rows by name, and the table, index and name of
// a row; they report absence only through their results. The row lookups
// answer from an index of the tables made whenever the block is read and
// freed with it. ERQuickdata, the resource, holds one of these and loads it
// from its archive entry.
#pragma once

#include "common/base/core/LoadedBlock.h"
#include "common/base/core/StoredView.h"
#include "common/engine/resource/QuickdataIndex.h"
#include "common/engine/resource/QuickdataLayout.h"
#include "common/engine/resource/QuickdataTable.h"

#include <cstdint>

class EFile;

class ERQuickdataImage {
public:
    ERQuickdataImage() = default;
    ~ERQuickdataImage() { reset(); }
    ERQuickdataImage(const ERQuickdataImage&) = delete;
    ERQuickdataImage& operator=(const ERQuickdataImage&) = delete;

    // Releases any image, then reads the length-byte entry at the file's
    // position with the texts of language: the directories, then the images
    // into the block; nothing else is held meanwhile. False, with no image,
    // when the entry fails its checks, the file ends early or no memory is
    // left for the block or its index. The block is registered as pOwner's
    // (the image's when null). The file is left anywhere in the entry.
    bool Load(EFile& file, uint32_t length, int32_t language, const void* pOwner = nullptr);

    // Reads the entry again into the same block, for another language. The
    // new image is read and checked in one scratch block of the block's size
    // and copied in only when good: on any failure (nothing loaded, a block
    // size or load address that differs, a bad entry, no memory for the
    // scratch block or the new index) the old image stays as it was.
    bool Reload(EFile& file, uint32_t length, int32_t language);

    // Releases the block and its index to the manager's heap.
    void reset();

    TStoredView<QD_IMAGE> GetImage() const { return TStoredView<QD_IMAGE>(m_pImage); }
    uint32_t GetImageSize() const { return m_uImageSize; }
    const ELoadedBlock& Block() const { return m_block; }

    // The table of that name; a null view when there is none, no name or no
    // image.
    ERQTableBase getTable(const char* name) const;
    // The row of that name in table; null for a null table or name, or a
    // table without row names.
    static const uint8_t* getRow(const ERQTableBase& table, const char* name);
    // The table whose rows hold address at a row boundary, and the row's
    // index; a null view otherwise.
    ERQTableBase findRow(const void* address, uint32_t* pIndex) const;
    // The same search giving the table's number, -1 for none, and the row's
    // name too (null for a table without row names); the outputs are left
    // as they were when there is none. A number, not a view: the typed
    // lookups make a view only when one is asked for.
    int32_t findRowTable(const void* address, uint32_t* pIndex, const char** ppRowName) const;

    // The bisections behind them, over index ranges lo..hi; -1 for none.
    int32_t getTableIndex(int32_t lo, int32_t hi, const char* name) const;
    static int32_t getRowIndex(int32_t lo, int32_t hi, const char* name, const ERQTableBase& table);
    int32_t findTableIndex(int32_t lo, int32_t hi, uint64_t address) const;

    template <class T>
    bool GetTable(const char* name, ERQTable<T>* pTable) const
    {
        const ERQTable<T> table(getTable(name));
        if (pTable) *pTable = table;
        return !table.IsNull();
    }

    template <class T>
    static bool GetRow(const ERQTable<T>& table, const char* name, T* pRow)
    {
        const uint8_t* pBytes = getRow(table, name);
        if (pRow) *pRow = T(pBytes);
        return pBytes != nullptr;
    }

    // On failure: a null table, a null name and an index with all bits set.
    template <class T>
    bool FindRow(const T& row, ERQTable<T>* pTable, const char** ppRowName, uint32_t* pIndex) const
    {
        uint32_t index = 0xFFFFFFFF;
        const char* name = nullptr;
        const int32_t t = findRowTable(row.Bytes(), &index, &name);
        if (pTable) *pTable = t < 0 ? ERQTable<T>() : ERQTable<T>(TableAt(uint32_t(t)));
        if (ppRowName) *ppRowName = name;
        if (pIndex) *pIndex = index;
        return t >= 0;
    }

    template <class T>
    bool FindRow(const T& row, const char** ppRowName, uint32_t* pIndex) const
    {
        return FindRow<T>(row, nullptr, ppRowName, pIndex);
    }

    template <class T>
    const char* GetRowName(const T& row) const
    {
        const char* name = nullptr;
        FindRow<T>(row, nullptr, &name, nullptr);
        return name;
    }

private:
    uint32_t NumTables() const { return m_index.NumTables(); }
    ERQTableBase TableAt(uint32_t index) const;

    uint8_t* m_pImage = nullptr;
    uint32_t m_uImageSize = 0;
    ELoadedBlock m_block;
    EQuickdataIndex m_index;
};
