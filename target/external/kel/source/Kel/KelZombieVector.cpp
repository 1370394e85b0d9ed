// The sweep of the zombie vector: a level kept alive after its movie was
// replaced goes once no script function or listener refers to it any more
// (or at shut-down, forced). Nothing in the runtime enters a level there
// yet, so the sweep is the hook such a marking would rely on.
#include "target/external/kel/include/kel/Kel.h"
#include "target/external/kel/source/Kel/KelCIH.h"
#include "target/external/kel/source/Kel/KelCharacterInst.h"
#include "target/external/kel/source/Kel/KelFile.h"
#include "target/external/kel/source/Kel/KelValue/KelValueVector.h"

#include <algorithm>
#include <utility>

namespace {

bool IsDue(const KelValue* value, bool force)
{
    if (value == nullptr || !value->isCIH(true)) return false;
    const auto* const handle = static_cast<const KelCIH*>(value);
    return handle->getZombieState() == 1 && (force || handle->getZombieCount() == 0);
}

// The vector held the handle's last reference: without its data and its
// root count, the collection that follows frees it.
void Bury(KelCIH* handle)
{
    handle->setZombieSate(0);
    KelCharacterInst* const data = handle->pData != kKelDisplayListHeadData ? handle->pData : nullptr;
    if (data != nullptr && handle->isAnimationInst(true)) {
        auto* const movie = static_cast<KelCharacterAnimationInst*>(data);
        if (movie->pFile) movie->pFile->SetState(KelFile::Resolved);
        movie->pFile = nullptr;
    }
    handle->setGCRoot(0);
    if (data != nullptr) {
        handle->pData = nullptr;
        data->PreDestroy();
        data->DestroyGCPointers();
        delete data;
    }
    KelPartialGarbageCollection();
}

}  // namespace

void KelUpdateZombieVector(bool force)
{
    KelValueVector* const zombies = gpZombieVector;
    if (zombies == nullptr) return;
    // Destroying one level's data may sweep again from inside: the index is
    // kept within the count as it stands after each step.
    for (int i = zombies->GetNumValues() - 1; i >= 0; i = std::min(i, zombies->GetNumValues()) - 1) {
        KelValue* const value = zombies->GetAt(i);
        if (!IsDue(value, force)) continue;
        zombies->RemoveAt(i);
        Bury(static_cast<KelCIH*>(value));
    }
}
