/*
 * Sends reference counting and detaching through the manager when there is one, and otherwise
 * works on the object's own count, which starts at 1. The stored form is just a name, which
 * reading consumes and drops.
 */
#include "common/engine/resource/Resource.h"

#include "common/base/core/EString.h"
#include "common/base/core/FileOperators.h"
#include "common/base/core/StreamOperators.h"
#include "common/engine/resource/ResourceManager.h"

ESTORABLE_DEFINE(EResource)
ESTORABLE_REGISTER_AT_STARTUP(EResource, 0, EStorable)

EResource::~EResource()
{
    if (m_pManager) m_pManager->ResourceDestructing(this);
}

void EResource::SetResSize(uint32_t size)
{
    constexpr uint32_t kSizeMask = 0xFFFFFFu;
    // Size 0x1234 on a loadable resource without flags gives 0x00123480; size bits above the low
    // 24 are cut off.
    m_sizeWord = ((size & kSizeMask) << kSizeShift) | (m_sizeWord & (kLoadableBit | kFlagsMask));
}

void EResource::AddRef()
{
    if (m_pManager) {
        m_pManager->AddRef(this);
        return;
    }
    ++m_nRefs;
}

void EResource::DelRef()
{
    if (m_pManager) {
        m_pManager->DelRef(this, ENABLE_CACHING);
        return;
    }
    // A count already at 0 goes negative without a second delete.
    if (--m_nRefs == 0) SafeDelete();
}

void EResource::Detach()
{
    if (m_pManager) m_pManager->Detach(this);
}

void EResource::Write(EStream& stream) const { stream << EString(GetResName()); }

void EResource::Read(EStream& stream)
{
    if (m_typeInfo.GetReadVersion() != 0) return;
    EString name;
    // Consumed so that the stream stands at whatever follows the name.
    stream >> name;
}

void EResource::Load(EFile& file)
{
    if (m_typeInfo.GetReadVersion() != 0) return;
    EString name;
    file >> name;
}
