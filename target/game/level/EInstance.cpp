/*
 * Carries the base behaviour of whatever a level holds: storing and reading back its fields,
 * asking the registered side functions for rooms, and passing bounds, removal and order-table
 * calls on to the level. Most of it turns on m_pLevel; with no level, removal and order-table
 * calls do nothing and bounds are kept locally.
 */
#include "target/game/level/EInstance.h"

#include "common/base/core/EBoundTreeNode.h"
#include "common/base/core/EMat4.h"
#include "common/base/core/FileOperators.h"
#include "common/base/core/StreamOperators.h"
#include "target/game/level/ERLevel.h"

ESTORABLE_DEFINE(EInstance)
ESTORABLE_DEFINE(EIGameInstance)

EInstance::~EInstance() { RemoveFromLevel(); }

void EInstance::Write(EStream& s) const
{
    EStorable::Write(s);
    s << m_instanceId << static_cast<const EStorable*>(m_pLevel) << m_pBoundTreeParent << m_instanceFlags << m_bPos;
}

template <class Source>
void EInstance::ReadFields(Source& s)
{
    const uint16_t version = m_typeInfo.GetReadVersion();
    if (version >= 2) return;
    // The level takes its instances in itself; a level named here would not
    // hold the instance yet, and may be freed first when its graph is bad.
    ERLevel* storedLevel = nullptr;
    // The order must match Write, since the fields are told apart only by position. The level
    // pointer is read just to move past it.
    s >> m_instanceId >> storedLevel >> m_pBoundTreeParent >> m_instanceFlags >> m_bPos;
    if (version == 0) {
        uint32_t unused[2];
        s >> unused[0] >> unused[1];
    }
}

void EInstance::Read(EStream& s)
{
    EStorable::Read(s);
    ReadFields(s);
}

void EInstance::Load(EFile& f) { ReadFields(f); }

void EInstance::GetOrient(EMat4& m) { m.Id(); }

void EInstance::RemoveFromLevel()
{
    if (m_pLevel) m_pLevel->RemoveInstance(this);
}

void EInstance::InsertInOrderTable(EOrderTableData& d)
{
    if (m_pLevel) m_pLevel->InsertInOrderTable(d);
}

void EInstance::GetLocationId(int16_t& roomId, int16_t& lightingGroup) const
{
    roomId = 0;
    lightingGroup = 0;
    if (m_thisSideFn) m_thisSideFn(m_thisSideData, false, roomId, lightingGroup);
}

void EInstance::GetOtherSide(int16_t& roomId, int16_t& lightingGroup) const
{
    // The defaults are -1 because 0 is a real answer, the outside; CalcShadowLight, for one,
    // ignores a negative group.
    roomId = -1;
    lightingGroup = -1;
    if (m_otherSideFn) m_otherSideFn(m_otherSideData, false, roomId, lightingGroup);
}

void EInstance::ResetLocation()
{
    int16_t roomId = 0;
    int16_t group = 0;
    if (m_thisSideFn) m_thisSideFn(m_thisSideData, true, roomId, group);
    if (m_otherSideFn) m_otherSideFn(m_otherSideData, true, roomId, group);
}

void EInstance::SetBounds(const EBound3& b)
{
    // The level must get the new bounds while m_bPos still holds the old ones, as it compares the
    // two to spot a change.
    if (m_pLevel)
        m_pLevel->SetBounds(this, b);
    else
        m_bPos = b;
}

EStream& operator<<(EStream& s, const EInstance* instance) { return s << static_cast<const EStorable*>(instance); }

// Naming the template argument picks the generic reader; a plain s >> instance would choose this
// overload again and recurse without end.
EStream& operator>>(EStream& s, EInstance*& instance) { return operator>> <EInstance>(s, instance); }

EFile& operator>>(EFile& f, EInstance*& instance) { return operator>> <EInstance>(f, instance); }
