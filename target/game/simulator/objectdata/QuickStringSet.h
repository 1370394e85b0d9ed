// QuickStringSet: a string set read in place from the quick-data image: the
// 8-bit set and the localised set of a namespace's ResFile row, found by
// resource id, handing out strings by 1-based index. Loading selects a set;
// nothing is copied, and every write is ignored. A set that is not found
// loads as missing.
#pragma once

#include "target/game/simulator/objectdata/QuickDataObject.h"
#include "target/game/simulator/objectdata/StringSet.h"
#include "target/game/simulator/qdata/StringSetRecords.h"

#include <cstdint>

class iResFile;

class QuickStringSet : public TQuickDataObject<StringSet, IID_StringSet> {
public:
    QuickStringSet();

    static StringSet* CreateInstance();

    // IObjectDataResource
    ObjectDataID GetDataID() const override { return ObjectDataID(); }
    bool LoadFromDataID(const ObjectDataID& id) override;
    bool GetResourceName(StringBuffer&) override { return false; }
    bool SetResourceName(const StringBuffer&) override { return false; }

    // StringSet
    void Copy(StringSet*) override {}
    int32_t Count(int32_t lang) const override;
    int32_t size() const override;
    // Text index - 1 of the 8-bit set; null without one or outside 1..size.
    const char* GetString(int32_t index, int32_t lang) const override;
    // Handle index - 1 of the localised set; without one or outside 1..size
    // the default handle, whose text is null.
    ELocString GetLocString(int32_t index) const override;
    bool GetNativeString(int32_t, StringBuffer2&) const override { return false; }
    void SetString(int32_t, const char*, int32_t) override {}
    void SetString(int32_t, const char16_t*, int32_t) override {}
    void InsertString(int32_t, const char*, int32_t) override {}
    void RemoveString(int32_t, int32_t) override {}
    const char* GetDescription(int32_t, int32_t) const override { return nullptr; }
    void SetDescription(int32_t, const char*, int32_t) override {}
    void GetName(StringBuffer* out) const override;
    void SetName(const StringBuffer*) override {}
    void SetInfo(uint32_t fileID, int16_t resID, int32_t type, int32_t cst, int32_t nLanguage) override;
    void SetLocInfo(uint32_t fileID, int16_t resID, int32_t type, int32_t cst, int32_t nLanguage) override;
    // 0 when the 8-bit set was found, else -98.
    int32_t LoadRes(uint32_t fileID, int16_t resID) override;
    // 0 when the localised set was found, else -1.
    int32_t LoadLocRes(uint32_t fileID, int16_t resID) override;
    int32_t Save(uint32_t, int16_t) override { return 0; }
    int32_t LoadDef(bool, bool) override { return 0; }
    int32_t Save() override { return 0; }
    // The 8-bit set's resID, 0 without one.
    int16_t GetID() const override;

    // The same over the namespace's file itself.
    void SetInfo(iResFile* file, int16_t resID);
    void SetLocInfo(iResFile* file, int16_t resID);
    int32_t LoadRes(iResFile* file, int16_t resID);
    int32_t LoadLocRes(iResFile* file, int16_t resID);

private:
    WStringSet m_pWStringSet;
    AStringSet m_pStringSet;
    ELocString m_defLocString;

    static const char16_t* const s_nullPointer;
};
