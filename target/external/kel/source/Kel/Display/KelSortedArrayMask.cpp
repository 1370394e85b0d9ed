/*
 * Keeps masks sorted by the clip depth read from their character instance, so a mask needs one
 * before it is inserted.
 */
#include "target/external/kel/source/Kel/Display/KelSortedArrayMask.h"

#include "target/external/kel/source/Kel/KelCIH.h"
#include "target/external/kel/source/Kel/KelCharacterInst.h"

namespace {

int32_t ClipDepthOfMask(const KelCIH* h)
{
    return h->getCharacterInst()->nClipDepth;
}

}  // namespace

bool SortedArrayMask::insert(KelCIH* h)
{
    if (nElements >= kCapacity) return false;
    const int32_t clipDepth = ClipDepthOfMask(h);
    // Passing equal depths puts a tie after the earlier ones: adding 5 to 9, 5, 2 places it third,
    // before 2.
    int at = 0;
    while (at < nElements && ClipDepthOfMask(aMasks[at]) >= clipDepth) ++at;
    for (int i = nElements; i > at; --i) aMasks[i] = aMasks[i - 1];
    aMasks[at] = h;
    ++nElements;
    return true;
}

void SortedArrayMask::remove(int index)
{
    if (index < 0 || index >= nElements) return;
    for (int i = index; i + 1 < nElements; ++i) aMasks[i] = aMasks[i + 1];
    aMasks[--nElements] = nullptr;
}
