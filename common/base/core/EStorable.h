// EStorable: the base of every serialisable class. An object writes its body
// to a stream (Write), reads it back (Read, from a stream; Load, from a file)
// and names its class through its type record, so a graph of such objects
// can be stored and rebuilt (EStream::WriteStructure, ReadStructure) and
// deep-copied (CreateCopy).
//
// A serialisable class declares ESTORABLE_DECLARE(Class) in its body and
// ESTORABLE_DEFINE(Class) in its source, and registers its record during
// static initialisation with ESTORABLE_REGISTER_AT_STARTUP(Class, version,
// Base) in a translation unit that is always linked.
#pragma once

#include "common/base/core/ETypeInfo.h"

#include <new>

class EFile;
class EStream;

class EStorable {
public:
    EStorable() = default;
    virtual ~EStorable();

    // Deletes the object through its virtual destructor.
    virtual void SafeDelete() { delete this; }
    virtual const ETypeInfo* GetTypeInfo() const { return &m_typeInfo; }
    const char* GetTypeName() const { return GetTypeInfo()->GetName(); }
    uint32_t GetTypeKey() const { return GetTypeInfo()->GetKey(); }
    uint16_t GetTypeVersion() const { return GetTypeInfo()->GetVersion(); }

    // The body of the object; the base reads and writes nothing. A Read or
    // Load that meets a layout it does not know sets the source's error.
    virtual void Read(EStream&) {}
    virtual void Write(EStream&) const {}
    virtual void Load(EFile&) {}

    // Whether p is not null and its own record is the one given.
    static bool IsExactType(const EStorable* p, const ETypeInfo& record) { return p && p->GetTypeInfo() == &record; }
    // p when it is not null and its class derives from record, else null.
    static EStorable* DynamicCast(EStorable* p, const ETypeInfo& record)
    {
        return (p && p->GetTypeInfo()->IsDerivedFrom(record)) ? p : nullptr;
    }

    // A deep copy made by writing the graph rooted here to memory and reading
    // it back; null when memory runs short.
    EStorable* CreateCopy() const;

    static ETypeInfo m_typeInfo;
    static EStorable* New();
    static void Construct(void* p);
    static void Destruct(void*) {}
};

// EStorable's record, as the base library publishes it.
extern ETypeInfo* const gpTypeInfo_EStorable;

// p as a T when its class is T or derives from it, else null.
template <class T>
T* StorableCast(EStorable* p)
{
    return static_cast<T*>(EStorable::DynamicCast(p, T::m_typeInfo));
}

// The members every serialisable class adds to EStorable's. A class whose
// Destruct tears an object down in place declares it with
// ESTORABLE_DECLARE_WITH_DESTRUCT and defines it itself.
#define ESTORABLE_DECLARE_MEMBERS(Class)                                      \
public:                                                                       \
    static ETypeInfo m_typeInfo;                                              \
    static EStorable* New();                                                  \
    static void Construct(void* p);                                           \
    const ETypeInfo* GetTypeInfo() const override { return &m_typeInfo; }

#define ESTORABLE_DECLARE(Class)                                              \
    ESTORABLE_DECLARE_MEMBERS(Class)                                          \
    static void Destruct(void*) {}

#define ESTORABLE_DECLARE_WITH_DESTRUCT(Class)                                \
    ESTORABLE_DECLARE_MEMBERS(Class)                                          \
    static void Destruct(void* p);

// New allocates with the global nothrow allocator (null when refused);
// Construct builds an empty object in place and does nothing for null.
#define ESTORABLE_DEFINE(Class)                                               \
    constinit ETypeInfo Class::m_typeInfo;                                    \
    EStorable* Class::New() { return new (std::nothrow) Class(); }            \
    void Class::Construct(void* p)                                            \
    {                                                                         \
        if (p) new (p) Class();                                               \
    }

#define ESTORABLE_REGISTER(Class, version, Base)                              \
    Class::m_typeInfo.Register(&Class::New, &Class::Construct, &Class::Destruct, \
                               static_cast<uint16_t>(version), #Class, &Base::m_typeInfo)

#define ESTORABLE_REGISTER_AT_STARTUP(Class, version, Base)                   \
    namespace {                                                               \
    [[maybe_unused]] const bool g_bRegistered_##Class = (ESTORABLE_REGISTER(Class, version, Base), true); \
    }
