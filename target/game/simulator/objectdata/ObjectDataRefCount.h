// TObjectDataRefCount: the reference count and interface query that every
// object-data class (and the factory) answers alike. Derive a concrete class
// from it over its interface class and that interface's id: QueryInterface
// then answers id 1 with the object's IConsoleUnknown and the interface's id
// with the interface, each with a new reference; the count starts at 0 and
// the last Release deletes the object.
#pragma once

#include "common/base/core/IConsoleUnknown.h"

#include <cstdint>

template <class Interface, uint32_t kIID>
class TObjectDataRefCount : public Interface {
public:
    using Interface::Interface;

    bool QueryInterface(uint32_t iid, void** ppvObject) override
    {
        if (!ppvObject) return false;
        if (iid == IID_IConsoleUnknown) {
            AddRef();
            *ppvObject = static_cast<IConsoleUnknown*>(this);
            return true;
        }
        if (iid != kIID) return false;
        AddRef();
        *ppvObject = static_cast<Interface*>(this);
        return true;
    }
    uint32_t AddRef() override { return ++mRefCount; }
    uint32_t Release() override
    {
        const uint32_t count = --mRefCount;
        if (count == 0) delete this;
        return count;
    }

protected:
    uint32_t mRefCount = 0;
};
