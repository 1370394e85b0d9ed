// RumbleDataElement: a row of the objects database's table of the same name,
// named by an animation's rumble note: the large motor's speed (0 to 255)
// and how long it runs. The small motor's switch is stored but unused.
#pragma once

#include "common/base/core/StoredView.h"

#include <cstdint>

struct RumbleDataElementLayout {
    enum Field : uint32_t { SmallMotorOn, LargeMotorSpeed, Duration };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 8;
    static constexpr EStoredField kFields[] = {
        StoredScalar<uint16_t>(SmallMotorOn, "SmallMotorOn", 0),
        StoredScalar<uint16_t>(LargeMotorSpeed, "LargeMotorSpeed", 2),
        StoredScalar<float>(Duration, "Duration", 4),
    };
};
static_assert(StoredRecordIsSound<RumbleDataElementLayout>());

class RumbleDataElement : public TStoredView<RumbleDataElementLayout> {
public:
    using TStoredView::TStoredView;
    uint16_t SmallMotorOn() const { return Get<Layout::SmallMotorOn>(); }
    uint16_t LargeMotorSpeed() const { return Get<Layout::LargeMotorSpeed>(); }
    float Duration() const { return Get<Layout::Duration>(); }
};
