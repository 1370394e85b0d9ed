/*
 * Turns an interface id and a data id into a new, unloaded data object. CreateObject asks
 * ChooseDataProvider which source applies, and CreateObjectFromProvider maps the pair of interface
 * and provider to a concrete class. The choice rests on a sorted array that SetDataProvider fills
 * and Locate searches by halving, so entries must go in where Locate says. Interface and provider
 * pairs without a class end in false.
 */
#include "target/game/simulator/objectdata/SmartDataFactory.h"

#include "common/base/core/ConsoleAutoRefCount.h"
#include "target/game/simulator/objectdata/FloatConstants.h"
#include "target/game/simulator/objectdata/ITreeTable.h"
#include "target/game/simulator/objectdata/ObjFnTable.h"
#include "target/game/simulator/objectdata/ObjectDataFactory.h"
#include "target/game/simulator/objectdata/ObjectDataObjDefinition.h"
#include "target/game/simulator/objectdata/IFFBehavior.h"
#include "target/game/simulator/objectdata/IFFBehaviorConstants.h"
#include "target/game/simulator/objectdata/IFFBehaviorTree.h"
#include "target/game/simulator/objectdata/QuickDataBehaviorConstants.h"
#include "target/game/simulator/objectdata/QuickDataSoundInfo.h"
#include "target/game/simulator/objectdata/ResourceBehavior.h"
#include "target/game/simulator/objectdata/ResourceBehaviorTree.h"
#include "target/game/simulator/objectdata/SlotDescLists.h"
#include "target/game/simulator/objectdata/StringSet.h"

#include <new>

namespace {

// What a table kind's factory of the provider makes; null for a provider
// that has none.
template <class T>
T* MakeTable(ISmartDataFactory::tDataProvider provider)
{
    // The resource system has no factory for table kinds, so kFromResource falls to the default
    // and gives null.
    switch (provider) {
    case ISmartDataFactory::kFromQuickData: return ObjectDataFactoryQuickData<T>()();
    case ISmartDataFactory::kFromIFF: return ObjectDataFactoryIFF<T>()();
    case ISmartDataFactory::kFromDatabase: return ObjectDataFactoryDatabase<T>()();
    default: return nullptr;
    }
}

}  // namespace

SmartDataFactory* GetSmartDataFactory()
{
    // Lives for the rest of the run: the reference taken here is never given
    // back, so no Release deletes it.
    static SmartDataFactory factory;
    // Being a static initialiser, this runs on the first call alone, so later calls add no further
    // references.
    static const uint32_t held = factory.AddRef();
    (void)held;
    return &factory;
}

bool SmartDataFactory::CreateObject(uint32_t iid, const ObjectDataID& id, void** ppvObject)
{
    if (!ppvObject) return false;
    return CreateObjectFromProvider(iid, ChooseDataProvider(iid, id), ppvObject);
}

bool SmartDataFactory::CreateObject(uint32_t iid, uint32_t namespaceID, void** ppvObject)
{
    // Resource id 0 addresses the namespace as a whole, the same id under which its default
    // provider is kept.
    return CreateObject(iid, ObjectDataID(namespaceID, 0), ppvObject);
}

void SmartDataFactory::SetDataProvider(uint32_t iid, const ObjectDataID& id, tDataProvider provider)
{
    const int32_t at = Locate(iid, id);
    if (at >= 0) {
        mResourceProviderMap[at].provider = provider;
        return;
    }
    const ProviderEntry entry{iid, id, provider};
    // A negative result from Locate is the complement of the insertion point: -3 means index 2.
    // Inserting there keeps the array sorted, which the next search relies on.
    mResourceProviderMap.Insert(&entry, ~at, 1);
}

ISmartDataFactory::tDataProvider SmartDataFactory::GetDataProvider(uint32_t iid, const ObjectDataID& id) const
{
    const int32_t at = Locate(iid, id);
    // A stored kDefaultDataProvider is returned like any other value. It thereby shields this
    // entry from the namespace's default and lets ChooseDataProvider fall back on the kind's own.
    if (at >= 0) return mResourceProviderMap[at].provider;
    // Ends the recursion: the call below uses exactly this key, so it either finds an entry or
    // stops here.
    if (id.GetResourceID() == 0 && iid == IID_DefaultDataProvider) return kDefaultDataProvider;
    return GetDataProvider(IID_DefaultDataProvider, ObjectDataID(id.GetNamespaceID(), 0));
}

ISmartDataFactory::tDataProvider SmartDataFactory::ChooseDataProvider(uint32_t iid, const ObjectDataID& id) const
{
    const tDataProvider provider = GetDataProvider(iid, id);
    if (provider != kDefaultDataProvider) return provider;
    return iid == IID_BehaviorTree || iid == IID_Behavior ? kFromResource : kFromQuickData;
}

int32_t SmartDataFactory::Locate(uint32_t iid, const ObjectDataID& id) const
{
    // The search keeps the half-open range lo to hi: entries before lo sort below the key, those
    // from hi on sort above it. An empty map skips the loop and gives ~0.
    int32_t lo = 0;
    int32_t hi = mResourceProviderMap.GetSize();
    while (lo < hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        const ProviderEntry& entry = mResourceProviderMap[mid];
        if (entry.iid == iid && entry.id == id) return mid;
        if (entry.iid < iid || (entry.iid == iid && entry.id < id)) lo = mid + 1;
        else hi = mid;
    }
    // The complement keeps a miss at the front apart from a hit there: inserting at 0 gives -1,
    // while finding entry 0 gives 0.
    return ~lo;
}

bool SmartDataFactory::CreateObjectFromProvider(uint32_t iid, tDataProvider provider, void** ppvObject)
{
    IConsoleUnknown* made = nullptr;
    switch (iid) {
    case IID_BehaviorTree:
        // Plain new still gives null on failure here, because the class has its own noexcept
        // operator new. That operator also hides the global nothrow form, so new (std::nothrow)
        // would not compile for this class.
        if (provider == kFromResource) made = new ResourceBehaviorTree;
        if (provider == kFromIFF) made = new (std::nothrow) IFFBehaviorTree;
        break;
    case IID_Behavior:
        if (provider == kFromResource) made = new (std::nothrow) ResourceBehavior;
        if (provider == kFromIFF) made = new (std::nothrow) IFFBehavior;
        break;
    case IID_BehaviorConstants:
        if (provider == kFromQuickData) made = new QuickDataBehaviorConstants;
        if (provider == kFromIFF) made = new (std::nothrow) IFFBehaviorConstants;
        break;
    case IID_FloatConstants: made = MakeTable<FloatConstants>(provider); break;
    case IID_ObjFnTable: made = MakeTable<ObjFnTable>(provider); break;
    case IID_StringSet: made = MakeTable<StringSet>(provider); break;
    case IID_ITreeTable: made = MakeTable<ITreeTable>(provider); break;
    // The definition object is the same for all providers, so the choice made earlier has no
    // effect on this kind.
    case IID_ObjDefinition: made = new (std::nothrow) ObjectDataObjDefinition; break;
    case IID_SoundInfo:
        if (provider == kFromQuickData) made = new (std::nothrow) QuickDataSoundInfo;
        break;
    case IID_SlotDescList:
        if (provider == kFromQuickData) made = new (std::nothrow) QuickDataSlotDescList;
        if (provider == kFromIFF) made = new (std::nothrow) IFFSlotDescList;
        break;
    default: break;
    }
    // Covers unknown interfaces, providers without a class for the kind and failed allocations
    // alike; the caller's pointer is not written.
    if (!made) return false;
    // The temporary reference keeps the object alive through the query and
    // deletes it when the query refuses.
    const ConsoleAutoRefCount<IConsoleUnknown> held(made);
    return made->QueryInterface(iid, ppvObject);
}
