// QuickDataBehaviorConstants: a behaviour-constant set read in place from the
// BCON table of a namespace's ResFile row. Tree operands make these often, so
// they come from a pool of their own, "QdBcon" (50 objects, made on first
// use), and from the main heap once it is used up. Writes are ignored.
#pragma once

#include "target/game/simulator/objectdata/ObjectDataBehaviorConstants.h"
#include "target/game/simulator/objectdata/QuickDataObject.h"
#include "target/game/simulator/qdata/ConstantsRecords.h"

#include <cstddef>
#include <cstdint>

class FastAllocPool;

class QuickDataBehaviorConstants : public TQuickDataObject<ObjectDataBehaviorConstants, IID_BehaviorConstants> {
public:
    static constexpr uint32_t kPoolBlocks = 50;

    static void* operator new(size_t size) noexcept;
    static void operator delete(void* p) noexcept;
    // The pool the objects come from.
    static FastAllocPool& GetPool();

    // The set of the id's resource id in its namespace; its count becomes
    // the flags word, so the tuning flag reads false. False, with nothing
    // loaded, when the namespace has no file, no record or no such set.
    bool LoadFromDataID(const ObjectDataID& id) override;
    // The index-th set of the namespace (from 1); false outside 1..count.
    bool LoadFromIndex(uint32_t namespaceID, int32_t index) override;

    void SetValueCount(int32_t) override {}
    // Value index of the baked set; 0 with nothing loaded or past its end.
    int16_t GetValue(int32_t index) const override;

private:
    BehaviorConstants m_qdConsts;
};
