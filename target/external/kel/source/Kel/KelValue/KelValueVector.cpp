#include "target/external/kel/source/Kel/KelValue/KelValueVector.h"

#include "target/external/kel/source/Kel/KelValue/KelValue.h"

#include <algorithm>
#include <cstring>

KelValueVector* gpValuesToRelease = nullptr;
KelValueVector* gpZombieVector = nullptr;

namespace {

uint32_t ArrayBytes(int capacity)
{
    return static_cast<uint32_t>(capacity) * sizeof(KelValue*);
}

}  // namespace

KelValueVector::KelValueVector(int capacity)
    : mCapacity(std::max(capacity, 0)),
      mCurrentNum(0),
      mpValues(static_cast<KelValue**>(gpNonGCPoolManager->Allocate(ArrayBytes(mCapacity))))
{
    std::fill_n(mpValues, mCapacity, nullptr);
}

KelValueVector::~KelValueVector()
{
    gpNonGCPoolManager->Deallocate(mpValues, ArrayBytes(mCapacity));
}

void KelValueVector::PushValue(KelValue* value)
{
    if (IsVectorFull()) {
        value->ClearReleaseAtEnd();
        return;
    }
    mpValues[mCurrentNum++] = value;
}

KelValue* KelValueVector::PopValue()
{
    if (mCurrentNum == 0) return nullptr;
    KelValue* value = mpValues[--mCurrentNum];
    mpValues[mCurrentNum] = nullptr;
    return value;
}

void KelValueVector::RemoveAt(int index)
{
    --mCurrentNum;
    if (mCurrentNum != 0 && index != mCurrentNum) {
        std::memmove(&mpValues[index], &mpValues[index + 1],
                     static_cast<size_t>(mCurrentNum - index) * sizeof(KelValue*));
    }
    mpValues[mCurrentNum] = nullptr;
}

void KelValueVector::ReleaseValues()
{
    ++mnDrains;
    while (KelValue* value = PopValue()) {
        if (value->getRefCount() != 0)
            value->ClearReleaseAtEnd();
        else
            value->ForceDelete();
    }
}
