/*
 * Keeps raw value pointers in a last-in, first-out array and runs the drain that decides which
 * queued values die. Slots from mCurrentNum up to mnRoom stay null. The capacity is fixed while
 * the room grows, so growing does not change when IsVectorFull answers true.
 */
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
      mnRoom(mCapacity),
      mpValues(static_cast<KelValue**>(gpNonGCPoolManager->Allocate(ArrayBytes(mnRoom))))
{
    std::fill_n(mpValues, mnRoom, nullptr);
}

KelValueVector::~KelValueVector()
{
    gpNonGCPoolManager->Deallocate(mpValues, ArrayBytes(mnRoom));
}

void KelValueVector::PushValue(KelValue* value)
{
    if (mCurrentNum == mnRoom) Grow();
    mpValues[mCurrentNum++] = value;
}

void KelValueVector::Grow()
{
    // Doubles the room with a floor of 16, so a vector built with capacity 0 can still grow: 0
    // becomes 16, 5 becomes 16, 20 becomes 40.
    const int32_t room = std::max(2 * mnRoom, 16);
    auto** const values = static_cast<KelValue**>(gpNonGCPoolManager->Allocate(ArrayBytes(room)));
    std::copy_n(mpValues, mCurrentNum, values);
    std::fill(values + mCurrentNum, values + room, nullptr);
    gpNonGCPoolManager->Deallocate(mpValues, ArrayBytes(mnRoom));
    mpValues = values;
    mnRoom = room;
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
    // PopValue also returns null for a stored null, so a pushed null would end the drain early.
    while (KelValue* value = PopValue()) {
        if (value->getRefCount() != 0)
            value->ClearReleaseAtEnd();
        else
            value->ForceDelete();
    }
}
