// The object module's relationship memories: what one neighbour remembers
// of another, read from the first entry of its daily relationship with the
// other and the neighbours' relationship thresholds.
#include "target/game/simulator/object/ObjectModule.h"

#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/object/RelMatrix.h"
#include "target/game/simulator/objectdata/Globs.h"

namespace {

constexpr int32_t kMemoryKind = 7;
constexpr int32_t kLowKind = 3;
constexpr int32_t kLowThreshold = 2;
constexpr int32_t kHighThreshold = 6;
constexpr int32_t kMemoryWords = 3;

// a's first relationship value towards b; 0 without a record or a store.
int32_t DailyRelationship(int32_t a, int32_t b)
{
    Neighborhood* const hood = Globs::pNeighborhood;
    const Neighbor* const n = hood ? hood->FindNeighborByID(int16_t(a)) : nullptr;
    return n && n->m_pRelations ? n->m_pRelations->GetValue(b, 0) : 0;
}

}  // namespace

void SetupMatrixAndKey(int32_t a, int32_t b, RelMatrix*& matrix, int32_t& key)
{
    Neighborhood* const hood = Globs::pNeighborhood;
    const Neighbor* const n = hood ? hood->FindNeighborByID(a) : nullptr;
    matrix = n ? n->GetRelations() : nullptr;
    key = b;
    if (matrix && matrix->GetArraySize(key) < kMemoryWords) matrix->SetArraySize(key, kMemoryWords);
}

void ObjectModule::SetVokMemory(int32_t a, int32_t b, int32_t kind, int32_t value)
{
    if (m_memoryProbeForTest) m_memoryStoresForTest.push_back({a, b, kind, value});
}

int32_t ObjectModule::GetVokMemory(int32_t a, int32_t b, int32_t kind) const
{
    if (m_memoryProbeForTest) return m_memoryReadForTest;
    const int32_t v = DailyRelationship(a, b);
    if (kind == kLowKind) return v < Neighbor::sRelationshipLevelMin[kLowThreshold] ? kMemoryKind : 0;
    if (kind == kMemoryKind) return v >= Neighbor::sRelationshipLevelMin[kHighThreshold] ? kMemoryKind : 0;
    return 0;
}

int32_t ObjectModule::GetDominantMemory(int32_t a, int32_t b, int32_t) const
{
    const int32_t v = DailyRelationship(a, b);
    if (v >= Neighbor::sRelationshipLevelMin[kHighThreshold]) return kMemoryKind;
    if (v < Neighbor::sRelationshipLevelMin[kLowThreshold]) return kLowKind;
    return -1;
}
