/*
 * One routine serves saving and loading, so the order of its calls is the record's layout; before
 * version 1 the key keeps its earlier value.
 */
#include "target/game/simulator/object/RelArray.h"

#include "target/game/simulator/core/ReconBuffer.h"
#include "target/game/simulator/core/ReconContainerStream.h"

void RelInt::DoStream(ReconBuffer* rb, int32_t) { rb->Recon32(&n, 1); }

void RelArray::Resize(int32_t n)
{
    if (n >= 0) values.resize(size_t(n));
}

void RelArray::DoStream(ReconBuffer* rb, int32_t version)
{
    if (version >= 1) rb->Recon32(&key, 1);
    DoContainerStream(values, static_cast<RelInt*>(nullptr), rb, version);
}
