// KFTTarget: the crafting screen. Until it lands this is its least stand-in:
// its table of hut plans, one row per plan, which the level's object
// manager reads to tell a hut's placement object (every row is zero unless
// a test sets it); which kinds of craft are clothing; the plan last
// crafted, which each screen clears as it is made; and, for a screen made
// for a kind, that kind and the screen that made it.
#pragma once

#include <cstdint>

class UIObjectBase;

struct HutData {
    int32_t planId = 0;
    int32_t binaryGuid = 0;
    int32_t placementObjectGuid = 0;
    int32_t RAMCount = 0;
    int32_t objectCount = 0;
    int32_t nodesCount = 0;
};

class KFTTarget {
public:
    static constexpr int32_t kNumHutPlans = 39;
    static constexpr int32_t kFirstClothing = 18;
    static constexpr int32_t kLastClothing = 25;
    static inline HutData HutDataTable[kNumHutPlans] = {};

    KFTTarget(int32_t kind, UIObjectBase* parent) : m_mode(kind), m_pParent(parent) { m_planCrafted = 0; }
    virtual ~KFTTarget() = default;
    KFTTarget(const KFTTarget&) = delete;
    KFTTarget& operator=(const KFTTarget&) = delete;

    static bool IsClothingType(int32_t kind) { return kind >= kFirstClothing && kind <= kLastClothing; }
    int32_t GetMode() const { return m_mode; }
    UIObjectBase* GetParent() const { return m_pParent; }

    // The id of the plan last accepted with its needs met; 0 until then.
    static inline int16_t m_planCrafted = 0;

private:
    int32_t m_mode = 0;
    UIObjectBase* m_pParent = nullptr;
};
