// ObjectDataBehaviorConstants: a behaviour-constant set, the small tables of
// signed 16-bit values that tree operands read by table and index. The base
// keeps its values (and their names) in arrays of its own; the quick-data
// form reads them in place. The flags word holds the value count in bits
// 0..14 and the tuning flag in bit 15.
#pragma once

#include "target/game/simulator/objectdata/IObjectDataResource.h"
#include "target/game/simulator/utility/BString.h"

#include <cstdint>

class ObjectDataBehaviorConstants : public IObjectDataResource {
public:
    static constexpr int32_t kResType = 0x42434F4E;  // 'BCON'

    ~ObjectDataBehaviorConstants() override;

    ObjectDataID GetDataID() const override { return m_objDataID; }
    // Empties name; true.
    bool GetResourceName(StringBuffer& name) override;
    bool SetResourceName(const StringBuffer&) override { return false; }

    // Replaces both arrays by count values of 0 with empty names (none for
    // a count of 0); the tuning flag stays. The count is cut to 0..0x7FFF,
    // what the flags word holds, so the arrays always match it.
    virtual void SetValueCount(int32_t count);
    // Value index of the set; 0 outside 0..CountValues() - 1.
    virtual int16_t GetValue(int32_t index) const;

    int32_t CountValues() const { return flags & kCountMask; }
    bool IsTuning() const { return (flags & kTuningBit) != 0; }
    void SetIsTuning(bool tuning) { flags = int16_t(tuning ? (flags | kTuningBit) : (flags & kCountMask)); }

protected:
    static constexpr int32_t kCountMask = 0x7FFF;
    static constexpr int32_t kTuningBit = 0x8000;

    int16_t flags = 0;
    ObjectDataID m_objDataID;
    BString* valueNames = nullptr;
    int16_t* values = nullptr;
};
