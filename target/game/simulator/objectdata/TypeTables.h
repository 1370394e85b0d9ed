// The small per-type tables an object type loads on demand from its file
// row: property tables (props by index), animation tables (animation records
// by index) and catalogue texts, each found by id in the row's list; and
// AUTOPTR, the holder that owns one of them. Each interface has one
// implementation, made by CreateInstance and deleted by DestroyInstance. A
// table refers to the image's row once loaded and copies nothing.
#pragma once

#include "common/base/core/ELocString.h"
#include "common/engine/resource/AnimRef.h"
#include "target/game/simulator/qdata/ObjectTables.h"

#include <cstdint>

class ObjSelector;

class PropTable {
public:
    virtual ~PropTable() = default;
    // 0 when the namespace's file lists the table, -1 (nothing loaded) when not.
    virtual int32_t Load(uint32_t namespaceID, int16_t id) = 0;
    virtual int16_t GetID() const = 0;
    // Prop i; a null view outside 0..count - 1.
    virtual PropRef GetEntry(int32_t i) const = 0;
    virtual const char* GetEntryName(int32_t) const { return nullptr; }
    virtual int32_t CountEntries() const = 0;

    static PropTable* CreateInstance();
    static void DestroyInstance(PropTable* table) { delete table; }
};

class AnimTable {
public:
    virtual ~AnimTable() = default;
    // 0 when the namespace's file lists the table, -1 (nothing loaded) when not.
    virtual int32_t Load(uint32_t namespaceID, int16_t id) = 0;
    virtual int16_t GetID() const = 0;
    // The animation record of entry i; a null view outside 0..count - 1 and
    // for a null entry.
    virtual AnimRecord GetEntry(int32_t i) const = 0;
    // Entry i in host form, where GetEntry has a record: the skill look-ups
    // hand the pointer on to users that keep it, so it stays valid while the
    // table stays loaded. Null where GetEntry is null.
    virtual const AnimRef* GetRef(int32_t) const { return nullptr; }
    virtual const char* GetEntryName(int32_t) const { return nullptr; }
    // 0 while not loaded.
    virtual int32_t CountEntries() const = 0;

    static AnimTable* CreateInstance();
    static void DestroyInstance(AnimTable* table) { delete table; }
};

// A type's catalogue texts, from its own file's catalogue list.
class CatalogResource {
public:
    virtual ~CatalogResource() = default;
    // 0 when found (the three texts taken), -1 when not. Person or not, the
    // look-up is the same.
    virtual int32_t Load(ObjSelector* sel, int16_t id, bool isPerson) = 0;
    // Unset handles until loaded.
    virtual ELocString GetName() const = 0;
    virtual ELocString GetDescription() const = 0;
    virtual ELocString GetShortName() const = 0;

    static CatalogResource* CreateInstance();
    static void DestroyInstance(CatalogResource* resource) { delete resource; }
};

// Owns one object of T, made by T::CreateInstance and deleted by
// T::DestroyInstance; null until made.
template <class T>
class AUTOPTR {
public:
    AUTOPTR() = default;
    ~AUTOPTR() { Reset(); }
    AUTOPTR(const AUTOPTR&) = delete;
    AUTOPTR& operator=(const AUTOPTR&) = delete;

    // Drops the object held, then holds a new one (null when none was made).
    void CreateInstance()
    {
        Reset();
        m_p = T::CreateInstance();
    }
    void Reset()
    {
        if (m_p) T::DestroyInstance(m_p);
        m_p = nullptr;
    }
    T* operator->() const { return m_p; }
    operator T*() const { return m_p; }

private:
    T* m_p = nullptr;
};
