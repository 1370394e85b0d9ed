// ERQuickdata: the quick-data resource, one archive entry's tables shared
// through the quick-data manager. It owns the entry's image (the main image
// and one language's texts in one block) and answers the table and row
// lookups on it. The manager creates it from its heap on the loader thread,
// loads it once and rereads it in place when the language changes.
#pragma once

#include "common/engine/resource/KindHeapObject.h"
#include "common/engine/resource/QuickdataImage.h"
#include "common/engine/resource/QuickdataManager.h"
#include "common/engine/resource/Resource.h"

#include <cstddef>
#include <cstdint>

class EFile;

// The object lives in the quick-data manager's heap, 8-aligned.
class ERQuickdata : public EResource, public TKindHeapObject<_quickdataman> {
public:
    ERQuickdata() = default;
    ~ERQuickdata() override { reset(); }

    using EResource::Load;
    // Releases any image, then reads the length-byte entry at the file's
    // position with language's texts straight into its block; on success the
    // resource's size is the block's. False, with no image, on a short read
    // or a bad entry.
    bool Load(EFile& file, int32_t language, uint32_t length);
    // Rereads the entry at the file's position into the same block with the
    // manager's current language. On any failure the old image stays.
    bool Reload(EFile& file, uint32_t length);
    void reset() { m_image.reset(); }

    const ERQuickdataImage& Image() const { return m_image; }
    TStoredView<QD_IMAGE> GetImage() const { return m_image.GetImage(); }
    uint32_t GetImageSize() const { return m_image.GetImageSize(); }

    template <class T>
    bool GetTable(const char* name, ERQTable<T>* pTable) const
    {
        return m_image.GetTable<T>(name, pTable);
    }
    template <class T>
    static bool GetRow(const ERQTable<T>& table, const char* name, T* pRow)
    {
        return ERQuickdataImage::GetRow<T>(table, name, pRow);
    }
    template <class T>
    bool FindRow(const T& row, ERQTable<T>* pTable, const char** ppRowName, uint32_t* pIndex) const
    {
        return m_image.FindRow<T>(row, pTable, ppRowName, pIndex);
    }
    template <class T>
    const char* GetRowName(const T& row) const
    {
        return m_image.GetRowName<T>(row);
    }

private:
    ERQuickdataImage m_image;
};
