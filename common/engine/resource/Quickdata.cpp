/*
 * Loads or rereads a quick-data entry through its image; only a successful load records a size,
 * and Reload keeps the earlier one.
 */
#include "common/engine/resource/Quickdata.h"

#include "common/base/core/EFile.h"
#include "common/engine/resource/QuickdataManager.h"

bool ERQuickdata::Load(EFile& file, int32_t language, uint32_t length)
{
    reset();
    const bool bLoaded = m_image.Load(file, length, language, this);
    if (bLoaded) SetResSize(GetImageSize());
    return bLoaded;
}

bool ERQuickdata::Reload(EFile& file, uint32_t length)
{
    return m_image.Reload(file, length, _quickdataman.GetCurrentLanguage());
}
