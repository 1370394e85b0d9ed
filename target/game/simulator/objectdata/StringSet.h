// StringSet: the object-data kind of an object type's string tables, 8-bit
// ("STR#") and localised, whose strings are numbered from 1. The quick-data
// form (QuickStringSet) is the one every set is made as.
#pragma once

#include "common/base/core/ELocString.h"
#include "target/game/simulator/objectdata/IObjectDataResource.h"

#include <cstdint>

class StringBuffer;
class StringBuffer2;

class StringSet : public IObjectDataResource {
public:
    static constexpr int32_t kResType = 0x53545223;  // 'STR#'

    ~StringSet() override = default;

    virtual void Copy(StringSet* other) = 0;
    virtual int32_t Count(int32_t lang) const = 0;
    virtual int32_t size() const = 0;
    virtual const char* GetString(int32_t index, int32_t lang) const = 0;
    virtual ELocString GetLocString(int32_t index) const = 0;
    virtual bool GetNativeString(int32_t index, StringBuffer2& out) const = 0;
    virtual void SetString(int32_t index, const char* text, int32_t lang) = 0;
    virtual void SetString(int32_t index, const char16_t* text, int32_t lang) = 0;
    virtual void InsertString(int32_t index, const char* text, int32_t lang) = 0;
    virtual void RemoveString(int32_t index, int32_t lang) = 0;
    virtual const char* GetDescription(int32_t index, int32_t lang) const = 0;
    virtual void SetDescription(int32_t index, const char* text, int32_t lang) = 0;
    virtual void GetName(StringBuffer* out) const = 0;
    virtual void SetName(const StringBuffer* name) = 0;
    virtual void SetInfo(uint32_t fileID, int16_t resID, int32_t type, int32_t cst, int32_t nLanguage) = 0;
    virtual void SetLocInfo(uint32_t fileID, int16_t resID, int32_t type, int32_t cst, int32_t nLanguage) = 0;
    virtual int32_t LoadRes(uint32_t fileID, int16_t resID) = 0;
    virtual int32_t LoadLocRes(uint32_t fileID, int16_t resID) = 0;
    virtual int32_t Save(uint32_t fileID, int16_t resID) = 0;
    virtual int32_t LoadDef(bool, bool) = 0;
    virtual int32_t Save() = 0;
    virtual int16_t GetID() const = 0;

    // A new QuickStringSet, count 0.
    static StringSet* CreateInstance();
    // Deletes a set through its destructor; null is ignored.
    static void DestroyInstance(StringSet* set) { delete set; }
};
