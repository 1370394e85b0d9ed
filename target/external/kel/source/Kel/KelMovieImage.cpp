#include "target/external/kel/source/Kel/KelMovieImage.h"

#include "common/base/core/LoadedBlockRegistry.h"
#include "target/external/kel/source/Kel/KelActionInterpreter.h"
#include "target/external/kel/source/Kel/KelItemTable.h"

namespace {

// The registry's owner of a movie image: the table and the holds on it.
struct KelMovieImageOwner {
    KelItemTable* pItems;
    KelMovieImageFreeFn pfnFree;
    void* pContext;
    uint32_t nHolds;
};

// The owner of the image that starts at pBytes, or null; *pBlock (when
// given) is then the image's block.
KelMovieImageOwner* OwnerAt(const uint8_t* pBytes, ELoadedBlock* pBlock = nullptr)
{
    ELoadedBlockInfo info;
    if (pBytes == nullptr || !FindLoadedBlock(pBytes, 1, &info) || info.kind != kKelMovieImageKind ||
        info.block.pBytes != pBytes) {
        return nullptr;
    }
    if (pBlock != nullptr) *pBlock = info.block;
    // The registry keeps owners as opaque constants; this file made them.
    return static_cast<KelMovieImageOwner*>(const_cast<void*>(info.pOwner));
}

}  // namespace

bool KelRegisterMovieImage(const uint8_t* pBytes, uint32_t nSize, KelItemTable* pItems, KelMovieImageFreeFn pfnFree,
                           void* pContext)
{
    if (pItems == nullptr) return false;
    auto* const owner = new KelMovieImageOwner{pItems, pfnFree, pContext, 1};
    if (!RegisterLoadedBlock(ELoadedBlock{pBytes, nSize, 0}, kKelMovieImageKind, owner)) {
        delete owner;
        return false;
    }
    return true;
}

bool KelHoldMovieImage(const uint8_t* pBytes)
{
    KelMovieImageOwner* const owner = OwnerAt(pBytes);
    if (owner == nullptr || owner->nHolds == 0) return false;
    ++owner->nHolds;
    return true;
}

void KelReleaseMovieImage(const uint8_t* pBytes)
{
    ELoadedBlock block;
    KelMovieImageOwner* const owner = OwnerAt(pBytes, &block);
    if (owner == nullptr || owner->nHolds == 0 || --owner->nHolds != 0) return;
    gKelActionInterpreter.forgetImage(block);
    // The free function still finds its image entered: unpreparing the
    // streams looks the image up. It can neither hold nor release it again.
    if (owner->pfnFree != nullptr) owner->pfnFree(owner->pContext);
    ReleaseLoadedBlock(pBytes);
    delete owner;
}

uint32_t KelMovieImageHolds(const uint8_t* pBytes)
{
    const KelMovieImageOwner* const owner = OwnerAt(pBytes);
    return owner != nullptr ? owner->nHolds : 0;
}

bool KelFindMovieImage(const void* address, KelMovieImage* pImage)
{
    ELoadedBlockInfo info;
    if (!FindLoadedBlock(address, 1, &info) || info.kind != kKelMovieImageKind) return false;
    pImage->block = info.block;
    pImage->pItems = static_cast<const KelMovieImageOwner*>(info.pOwner)->pItems;
    return true;
}
