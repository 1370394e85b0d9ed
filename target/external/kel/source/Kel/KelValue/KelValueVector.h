// A vector of value pointers that holds no references. The deferred-release
// vector (gpValuesToRelease) gives new and released values their grace until
// the next drain; the zombie vector (gpZombieVector, absent when its size is
// 0) keeps removed clips. Its capacity is what IsVectorFull measures: a value
// released to zero past it is deleted at once. A push past it still keeps the
// value, in room the vector grows for: a new value that nothing holds yet has
// no other owner, and dropped it would never be deleted.
#pragma once

#include "target/external/kel/source/Kel/KelPoolManagers.h"

#include <cstdint>

class KelValue;

class KelValueVector : public KelNonGCAllocated {
public:
    // A negative capacity is taken as 0.
    explicit KelValueVector(int capacity);
    ~KelValueVector();
    KelValueVector(const KelValueVector&) = delete;
    KelValueVector& operator=(const KelValueVector&) = delete;

    // Past the capacity the vector grows rather than drop the value.
    void PushValue(KelValue* value);
    // Removes and returns the last value; null when empty.
    KelValue* PopValue();
    bool IsVectorFull() const { return mCurrentNum >= mCapacity; }
    int GetNumValues() const { return mCurrentNum; }
    int GetCapacity() const { return mCapacity; }
    KelValue* GetAt(int index) const { return mpValues[index]; }
    // Later entries move down; the freed last slot is nulled.
    void RemoveAt(int index);
    // The drain: last in, first out, until empty, including values that the
    // deletions release to zero on the way. Survivors leave with their flag cleared.
    void ReleaseValues();
    // How many drains ran, whether or not they found values.
    uint32_t GetDrainCount() const { return mnDrains; }

private:
    void Grow();

    int32_t mCapacity;
    int32_t mCurrentNum;
    // The room of mpValues: the capacity, or more once a push needed it.
    int32_t mnRoom;
    KelValue** mpValues;
    uint32_t mnDrains = 0;
};

extern KelValueVector* gpValuesToRelease;
extern KelValueVector* gpZombieVector;
