#include "target/game/simulator/objectdata/QuickDataBehaviorConstants.h"

#include "common/base/tovalloc/ClassPool.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"
#include "target/game/simulator/qdata/FindRes.h"
#include "target/game/simulator/qdata/iResFile.h"

FastAllocPool& QuickDataBehaviorConstants::GetPool()
{
    return ClassPool<QuickDataBehaviorConstants, kPoolBlocks>("QdBcon");
}

void* QuickDataBehaviorConstants::operator new(size_t size) noexcept
{
    return ClassPoolAlloc(GetPool(), size);
}

void QuickDataBehaviorConstants::operator delete(void* p) noexcept
{
    ClassPoolFree(GetPool(), p);
}

bool QuickDataBehaviorConstants::LoadFromDataID(const ObjectDataID& id)
{
    m_objDataID = id;
    m_qdConsts = BehaviorConstants();
    flags = 0;
    const iResFile* const file = GetNamespaceFile(id.GetNamespaceID());
    if (!file || file->GetResFileData().IsNull()) return false;
    m_qdConsts = FindRes(file->GetResFileData().BCON(), id.GetResourceID());
    if (m_qdConsts.IsNull()) return false;
    flags = int16_t(m_qdConsts.values().size() & kCountMask);
    return true;
}

bool QuickDataBehaviorConstants::LoadFromIndex(uint32_t namespaceID, int32_t index)
{
    m_qdConsts = BehaviorConstants();
    flags = 0;
    const iResFile* const file = GetNamespaceFile(namespaceID);
    if (!file || file->GetResFileData().IsNull()) return false;
    const VECTOR<BehaviorConstants> sets = file->GetResFileData().BCON();
    if (index < 1 || uint32_t(index) > sets.size()) return false;
    m_qdConsts = sets[uint32_t(index) - 1];
    flags = int16_t(m_qdConsts.values().size() & kCountMask);
    m_objDataID = ObjectDataID(namespaceID, uint16_t(m_qdConsts.resID()));
    return true;
}

int16_t QuickDataBehaviorConstants::GetValue(int32_t index) const
{
    if (index < 0) return 0;
    return m_qdConsts.values()[uint32_t(index)].value();
}
