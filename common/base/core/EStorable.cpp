/*
 * Gives EStorable its type record and factories, and copies a graph by streaming it out to memory
 * and back in.
 */
#include "common/base/core/EStorable.h"

#include "common/base/core/ContainerAlloc.h"
#include "common/base/core/EMemoryStreams.h"
#include "common/base/core/StreamOperators.h"

constinit ETypeInfo EStorable::m_typeInfo;

EStorable::~EStorable() = default;

EStorable* EStorable::New() { return new (std::nothrow) EStorable(); }

void EStorable::Construct(void* p)
{
    if (p) new (p) EStorable();
}

EStorable* EStorable::CreateCopy() const
{
    EMemoryWriteStream out;
    out << this;
    // A failed write leaves only part of the graph, which must not be read back.
    if (out.HasError()) return nullptr;

    const uint32_t length = out.GetLength();
    auto* buffer = static_cast<uint8_t*>(ContainerMainAlloc(length));
    if (buffer == nullptr) return nullptr;
    out.CopyOut(buffer, 0, length);

    EMemoryReadStream in(buffer, length);
    EStorable* copy = nullptr;
    in >> copy;
    ContainerMainFree(buffer);
    return copy;
}
