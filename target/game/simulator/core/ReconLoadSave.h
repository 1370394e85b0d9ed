// The one-line entry points through which persistent classes are loaded and
// saved: ReconLoadObject and ReconSaveObject over a resource file (under a
// type and an id) or a blob, and the vector forms over ReconStreamVector and
// ReconStreamPtrVector. Results are ReconBuilder's.
#pragma once

#include "target/game/simulator/core/ReconBuilder.h"
#include "target/game/simulator/core/ReconContainerStream.h"
#include "target/game/simulator/core/ReconObject.h"

#include <cstdint>
#include <vector>

// The adapter lives on the stack for this one call, and its type is the key the file is searched
// by. If the resource is missing, object is left untouched.
template <class T>
int32_t ReconLoadObject(T* object, iResFile* file, int32_t type, int16_t id, int32_t* versionOut = nullptr)
{
    SimpleReconObject<T> recon(object, type);
    return ReconBuilder::Reconstitute(&recon, file, id, versionOut);
}

// Version comes last here but second in Compact; both are integers, so a swap would compile.
template <class T>
int32_t ReconSaveObject(T* object, iResFile* file, int32_t type, int16_t id, int32_t version)
{
    SimpleReconObject<T> recon(object, type);
    return ReconBuilder::Compact(&recon, version, file, id);
}

// No look-up happens, so the blob's owner must pick the right one for T.
template <class T>
int32_t ReconLoadObject(T* object, Memory::HandleNode* blob, int32_t type, int32_t* versionOut = nullptr)
{
    SimpleReconObject<T> recon(object, type);
    return ReconBuilder::Reconstitute(&recon, blob, versionOut);
}

// Null on failure; otherwise the caller must free the handle.
template <class T>
Memory::HandleNode* ReconSaveObject(T* object, int32_t type, int32_t version)
{
    SimpleReconObject<T> recon(object, type);
    return ReconBuilder::Compact(&recon, version);
}

// Old elements are reused and overwritten, and the size becomes the stored count.
template <class T>
int32_t ReconLoadVector(std::vector<T>* v, iResFile* file, int32_t type, int16_t id, int32_t* versionOut = nullptr)
{
    ReconStreamVector<T> recon(*v, type);
    return ReconBuilder::Reconstitute(&recon, file, id, versionOut);
}

// An empty vector still saves its count: 12 + 4 = 16 bytes.
template <class T>
int32_t ReconSaveVector(std::vector<T>* v, iResFile* file, int32_t type, int16_t id, int32_t version)
{
    ReconStreamVector<T> recon(*v, type);
    return ReconBuilder::Compact(&recon, version, file, id);
}

// Surplus objects are deleted, so pointers to them kept elsewhere dangle after a load.
template <class T>
int32_t ReconLoadPtrVector(std::vector<T*>* v, iResFile* file, int32_t type, int16_t id,
                           int32_t* versionOut = nullptr)
{
    ReconStreamPtrVector<T> recon(*v, type);
    return ReconBuilder::Reconstitute(&recon, file, id, versionOut);
}

// Null slots keep their place as a 0 flag, so indices survive a reload.
template <class T>
int32_t ReconSavePtrVector(std::vector<T*>* v, iResFile* file, int32_t type, int16_t id, int32_t version)
{
    ReconStreamPtrVector<T> recon(*v, type);
    return ReconBuilder::Compact(&recon, version, file, id);
}
