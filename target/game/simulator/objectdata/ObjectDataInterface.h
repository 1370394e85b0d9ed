// ObjectDataInterface: the older reference-counted interface of object data,
// through which an object type's definition is loaded from quick data, an IFF
// file or a database.
#pragma once

#include "common/base/core/IConsoleUnknown.h"

#include <cstdint>

class StringBuffer;

class ObjectDataInterface : public IConsoleUnknown {
public:
    // False when the name is empty.
    virtual bool GetResourceName(StringBuffer* out) const = 0;
    virtual int32_t GetResourceType() const = 0;
    virtual bool LoadFromQDataByID(uint32_t namespaceID, int16_t id) = 0;
    virtual bool LoadFromIFFByID(uint32_t namespaceID, int16_t id) = 0;
    virtual bool SaveToIFFFile(uint32_t namespaceID, int16_t id, StringBuffer& name) = 0;
    virtual bool LoadFromDBByID(uint32_t namespaceID, int16_t id) = 0;
    virtual bool SaveToDB(uint32_t namespaceID, int16_t id, StringBuffer& name) = 0;
};
