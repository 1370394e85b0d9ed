/*
 * Extends the collector's release and reference-registration calls to the dictionary embedded in
 * the value.
 */
#include "target/external/kel/source/Kel/KelValue/KelValueWithHash.h"

void KelValueWithHash::DestroyGCPointers()
{
    KelValueGC::DestroyGCPointers();
    mNativeHash.DestroyGCPointers();
}

void KelValueWithHash::RegisterReferences() const
{
    mNativeHash.RegisterReferences(this);
}
