// SmartDataFactory: the one factory of object data. Asked for an interface
// and an ObjectDataID it chooses the provider (quick data, IFF, database or
// the resource system) from its provider map, falling back on the
// namespace's default and then on the kind's own default, and makes an empty
// data object of that provider for the caller to load; the id serves only
// to choose. Nothing in play sets a provider, so behaviour trees and
// behaviours come from the resource system and everything else from quick
// data. GetSmartDataFactory() makes it on first use.
#pragma once

#include "common/base/core/Array.h"
#include "target/game/simulator/objectdata/IObjectDataResource.h"
#include "target/game/simulator/objectdata/ObjectDataRefCount.h"

#include <cstdint>

class ISmartDataFactory : public IConsoleUnknown {
public:
    enum tDataProvider : int32_t {
        kFromQuickData = 0,
        kFromIFF = 1,
        kFromDatabase = 2,
        kFromResource = 3,
        kDefaultDataProvider = 4,
    };

    // Makes the object of interface iid for id and stores it through
    // ppvObject with one reference for the caller; false when ppvObject is
    // null or the provider makes nothing for iid.
    virtual bool CreateObject(uint32_t iid, const ObjectDataID& id, void** ppvObject) = 0;
    // The same for ObjectDataID(namespaceID, 0).
    virtual bool CreateObject(uint32_t iid, uint32_t namespaceID, void** ppvObject) = 0;
    virtual void SetDataProvider(uint32_t iid, const ObjectDataID& id, tDataProvider provider) = 0;
};

class SmartDataFactory : public TObjectDataRefCount<ISmartDataFactory, IID_ISmartDataFactory> {
public:
    bool CreateObject(uint32_t iid, const ObjectDataID& id, void** ppvObject) override;
    bool CreateObject(uint32_t iid, uint32_t namespaceID, void** ppvObject) override;
    // Replaces the provider stored for (iid, id).
    void SetDataProvider(uint32_t iid, const ObjectDataID& id, tDataProvider provider) override;

    // The provider stored for (iid, id); else, for a resource id other than
    // 0 or another iid than the default key, the namespace's default; else
    // kDefaultDataProvider.
    tDataProvider GetDataProvider(uint32_t iid, const ObjectDataID& id) const;
    // The provider CreateObject uses: GetDataProvider's, the default being
    // the resource system for behaviour trees and behaviours and quick data
    // for everything else.
    tDataProvider ChooseDataProvider(uint32_t iid, const ObjectDataID& id) const;

    // Forgets every provider. Test fixtures only.
    void ResetForTest() { mResourceProviderMap.RemoveAll(); }

private:
    struct ProviderEntry {
        uint32_t iid;
        ObjectDataID id;
        tDataProvider provider;
    };

    // The entry's index, or where it would go (as ~index); ordered by iid,
    // then by id.
    int32_t Locate(uint32_t iid, const ObjectDataID& id) const;
    bool CreateObjectFromProvider(uint32_t iid, tDataProvider provider, void** ppvObject);

    TArray<ProviderEntry> mResourceProviderMap;
};

SmartDataFactory* GetSmartDataFactory();
