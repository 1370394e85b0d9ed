/*
 * Builds the two global pool managers in host memory at startup and destroys them at shutdown,
 * which leaves both pointers null.
 */
#include "target/external/kel/include/kel/KelAllocator.h"

#include "target/external/kel/source/Kel/KelHostMemory.h"
#include "target/external/kel/source/Kel/KelPoolManagers.h"

#include <new>

VORN_PoolManager* gpNonGCPoolManager = nullptr;
KelValueGC_PoolManager* gpGCPoolManager = nullptr;

namespace {

template <class Manager>
void DeleteManager(Manager*& manager)
{
    if (manager == nullptr) return;
    // Placement new built the object in host memory, so the destructor runs by hand before the
    // block goes back with the size it was allocated with.
    manager->~Manager();
    KelHostFreeSize(manager, sizeof(Manager));
    manager = nullptr;
}

}  // namespace

// The four arguments are ignored; both managers get fixed ones.
void KelAllocatorInitialize(uint32_t, uint32_t, uint32_t, uint32_t)
{
    KelValueGC_PoolManager::StaticInitialize();
    gpNonGCPoolManager =
        new (KelHostAlloc(sizeof(VORN_PoolManager))) VORN_PoolManager(0, 0, 0, 0, 0, false, 0, false, 0, true);
    gpGCPoolManager = new (KelHostAlloc(sizeof(KelValueGC_PoolManager))) KelValueGC_PoolManager(0, 0);
}

void KelAllocatorShutdown()
{
    DeleteManager(gpNonGCPoolManager);
    DeleteManager(gpGCPoolManager);
}
