// A collected value with script members of its own: the base of objects,
// prototypes and frame stacks. Its dictionary is part of the value; the
// collector walks it and a dying value releases what it holds.
#pragma once

#include "target/external/kel/source/Kel/KelValue/KelNativeHash.h"
#include "target/external/kel/source/Kel/KelValue/KelValue.h"

class KelValueWithHash : public KelValueGC {
public:
    KelNativeHash* GetNativeHashVirtual() override { return &mNativeHash; }
    bool ContainsNativeHashVirtual() const override { return true; }
    // The base's references first, then the dictionary's.
    void DestroyGCPointers() override;
    void RegisterReferences() const override;

protected:
    KelValueWithHash(KelVirtualFunctionTable_Indices kind, int hashSize) : KelValueGC(kind), mNativeHash(hashSize) {}

    KelNativeHash mNativeHash;
};
