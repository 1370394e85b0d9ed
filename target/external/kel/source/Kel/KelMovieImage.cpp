#include "target/external/kel/source/Kel/KelMovieImage.h"

#include "common/base/core/LoadedBlockRegistry.h"
#include "target/external/kel/source/Kel/KelItemTable.h"

bool KelRegisterMovieImage(const uint8_t* pBytes, uint32_t nSize, KelItemTable* pItems)
{
    return pItems != nullptr && RegisterLoadedBlock(ELoadedBlock{pBytes, nSize, 0}, kKelMovieImageKind, pItems);
}

void KelReleaseMovieImage(const uint8_t* pBytes)
{
    ELoadedBlockInfo info;
    if (FindLoadedBlock(pBytes, 1, &info) && info.kind == kKelMovieImageKind && info.block.pBytes == pBytes) {
        ReleaseLoadedBlock(pBytes);
    }
}

bool KelFindMovieImage(const void* address, KelMovieImage* pImage)
{
    ELoadedBlockInfo info;
    if (!FindLoadedBlock(address, 1, &info) || info.kind != kKelMovieImageKind) return false;
    pImage->block = info.block;
    // The registry keeps owners as opaque constants; a movie image's owner
    // is the item table its registration handed in, which is not const.
    pImage->pItems = static_cast<KelItemTable*>(const_cast<void*>(info.pOwner));
    return true;
}
