#include "common/base/core/ETypeInfo.h"

#include "common/base/core/EBoundTreeNode.h"
#include "common/base/core/EChecksum.h"
#include "common/base/core/EStorable.h"

constinit ETypeInfo* ETypeInfo::m_pTreeHead = nullptr;
constinit ETypeInfo* ETypeInfo::m_pListHead = nullptr;
constinit uint32_t ETypeInfo::m_count = 0;

void ETypeInfo::Register(NewFn pfnNew, ConstructFn pfnConstruct, DestructFn pfnDestruct, uint16_t version,
                         const char* name, ETypeInfo* base)
{
    if (m_registered) return;
    m_pfnNew = pfnNew;
    m_pfnConstruct = pfnConstruct;
    m_pfnDestruct = pfnDestruct;
    m_name = name;
    m_key = EChecksum::Compute(name);
    m_version = version;
    m_readVersion = kNoReadVersion;
    m_pBaseClass = base == this ? nullptr : base;
    m_registrationIndex = m_count++;
    m_registered = true;
    Insert();
}

// The tree is not balanced: the records arrive in no particular key order and
// there are few of them.
void ETypeInfo::Insert()
{
    m_pListNext = m_pListHead;
    m_pListHead = this;
    m_pTreeLeft = nullptr;
    m_pTreeRight = nullptr;
    ETypeInfo** link = &m_pTreeHead;
    while (*link != nullptr) {
        if (m_key == (*link)->m_key) return;
        link = m_key < (*link)->m_key ? &(*link)->m_pTreeLeft : &(*link)->m_pTreeRight;
    }
    *link = this;
}

const ETypeInfo* ETypeInfo::Find(uint32_t key)
{
    const ETypeInfo* node = m_pTreeHead;
    while (node != nullptr && node->m_key != key) node = key < node->m_key ? node->m_pTreeLeft : node->m_pTreeRight;
    return node;
}

bool ETypeInfo::IsDerivedFrom(const ETypeInfo& record) const
{
    for (const ETypeInfo* type = this; type != nullptr; type = type->m_pBaseClass) {
        if (type == &record) return true;
    }
    return false;
}

// Constant-initialised: the records' addresses are known before any
// registration runs, so a reader in any translation unit finds them.
constinit ETypeInfo* const gpTypeInfo_EBoundTreeNode = &EBoundTreeNode::m_typeInfo;
constinit ETypeInfo* const gpTypeInfo_EStorable = &EStorable::m_typeInfo;

// The base library's own serialisable classes register here, in the
// registry's translation unit, so that every program that looks a type up
// also links these registrations.
namespace {

[[maybe_unused]] const bool g_bBaseTypesRegistered = [] {
    ESTORABLE_REGISTER(EBoundTreeNode, 0, EStorable);
    EStorable::m_typeInfo.Register(&EStorable::New, &EStorable::Construct, &EStorable::Destruct, 0, "EStorable",
                                   nullptr);
    return true;
}();

}  // namespace
