/*
 * Reads and writes the resource map through one path for both directions, each level handing its
 * vector to DoContainerStream.
 */
#include "target/game/simulator/core/IFFResMap.h"

#include "target/game/simulator/core/ReconContainerStream.h"

void IFFResNode::DoStream(ReconBuffer* rb, int32_t)
{
    rb->Recon32(&fFileoffset, 1);
    rb->Recon16(&fID, 1);
    // Recon16 works on signed values, so the flags pass through a signed local, copied back when
    // reading.
    auto flags = int16_t(fSavedFlags);
    rb->Recon16(&flags, 1);
    rb->ReconString(fName);
    if (rb->IsReading()) {
        fSavedFlags = uint16_t(flags);
        fFlags = fSavedFlags;
        fHandle = nullptr;
    }
}

void IFFResList::DoStream(ReconBuffer* rb, int32_t version)
{
    rb->Recon32(&fType, 1);
    DoContainerStream(fNodes, static_cast<IFFResNode*>(nullptr), rb, version);
}

void IFFResMap::DoStream(ReconBuffer* rb, int32_t version)
{
    rb->Recon32(&fFragSize, 1);
    DoContainerStream(fLists, static_cast<IFFResList*>(nullptr), rb, version);
}
