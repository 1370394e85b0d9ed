// ETypeInfo: one record per serialisable class, and the registry that turns
// a type key (the CRC-32 of the class name) back into a constructor when a
// graph is read. Each class registers its record during static
// initialisation; afterwards the registry is only read.
//
// Records are constant-initialised (every member has a constant default), so
// a registration that runs before another translation unit's statics are
// set up still finds every record, list link and tree link in place.
#pragma once

#include <cstdint>

class EStorable;

class ETypeInfo {
public:
    using NewFn = EStorable* (*)();
    using ConstructFn = void (*)(void*);
    using DestructFn = void (*)(void*);

    // What m_readVersion holds until a graph sets it.
    static constexpr uint16_t kNoReadVersion = 0xFFFF;

    constexpr ETypeInfo() = default;
    ETypeInfo(const ETypeInfo&) = delete;
    ETypeInfo& operator=(const ETypeInfo&) = delete;

    // Fills the record (a base equal to the record itself counts as none),
    // counts it and inserts it into the list and the lookup tree. A second
    // registration of the same record is ignored.
    void Register(NewFn pfnNew, ConstructFn pfnConstruct, DestructFn pfnDestruct, uint16_t version, const char* name,
                  ETypeInfo* base);

    // The record registered under key, or null. When two names share a key
    // the earlier registration keeps it.
    static const ETypeInfo* Find(uint32_t key);
    // Whether record is this one or one of its bases.
    bool IsDerivedFrom(const ETypeInfo& record) const;

    bool IsRegistered() const { return m_registered; }
    EStorable* New() const { return m_pfnNew ? m_pfnNew() : nullptr; }
    const char* GetName() const { return m_name; }
    uint32_t GetKey() const { return m_key; }
    uint16_t GetVersion() const { return m_version; }
    // The layout version of the data being read, set by the graph reader
    // under its lock; a class's Read compares it with the layouts it knows.
    // It is reading state, not part of the record, hence mutable.
    uint16_t GetReadVersion() const { return m_readVersion; }
    void SetReadVersion(uint16_t version) const { m_readVersion = version; }
    ETypeInfo* GetBaseClass() const { return m_pBaseClass; }
    // Registration order: the writer orders a graph's groups by it.
    uint32_t GetRegistrationIndex() const { return m_registrationIndex; }

    static ETypeInfo* GetListHead() { return m_pListHead; }
    ETypeInfo* GetListNext() const { return m_pListNext; }
    static uint32_t GetCount() { return m_count; }

private:
    void Insert();

    NewFn m_pfnNew = nullptr;
    ConstructFn m_pfnConstruct = nullptr;
    DestructFn m_pfnDestruct = nullptr;
    const char* m_name = nullptr;
    uint32_t m_key = 0;
    uint16_t m_version = 0;
    mutable uint16_t m_readVersion = kNoReadVersion;
    ETypeInfo* m_pBaseClass = nullptr;
    ETypeInfo* m_pTreeLeft = nullptr;
    ETypeInfo* m_pTreeRight = nullptr;
    ETypeInfo* m_pListNext = nullptr;
    uint32_t m_registrationIndex = 0;
    bool m_registered = false;

    static constinit ETypeInfo* m_pTreeHead;
    static constinit ETypeInfo* m_pListHead;
    static constinit uint32_t m_count;
};
