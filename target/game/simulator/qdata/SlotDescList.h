// The stored slot descriptor (72 bytes, big-endian in the object-data image)
// and SlotDescList, one row of a file's SLOT table (ResFile + 40): a VECTOR
// of descriptors and the list's resID, rows sorted by resID. Declared once
// for the slot lists, the host-made SlotDescriptor and the image writer in
// tools/.
#pragma once

#include "common/base/core/StoredView.h"

#include <cstdint>

struct SlotDescriptorLayout {
    enum Field : uint32_t {
        type, xoffset, yoffset, altOffset, maximumSize, flags, height, multipliers, rsFlags, snapTargetSlot,
        minProximity, maxProximity, optimalProximity, gradient, facing, resolution
    };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 72;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int16_t>(type, "type", 0),
        StoredScalar<float>(xoffset, "xoffset", 4),
        StoredScalar<float>(yoffset, "yoffset", 8),
        StoredScalar<float>(altOffset, "altOffset", 12),
        StoredScalar<int32_t>(maximumSize, "maximumSize", 16),
        StoredScalar<int32_t>(flags, "flags", 20),
        StoredScalar<int32_t>(height, "height", 24),
        StoredScalarArray<int32_t>(multipliers, "multipliers", 28, 3),
        StoredScalar<int32_t>(rsFlags, "rsFlags", 40),
        StoredScalar<int32_t>(snapTargetSlot, "snapTargetSlot", 44),
        StoredScalar<int32_t>(minProximity, "minProximity", 48),
        StoredScalar<int32_t>(maxProximity, "maxProximity", 52),
        StoredScalar<int32_t>(optimalProximity, "optimalProximity", 56),
        StoredScalar<float>(gradient, "gradient", 60),
        StoredScalar<int32_t>(facing, "facing", 64),
        StoredScalar<int32_t>(resolution, "resolution", 68),
    };
};
static_assert(StoredRecordIsSound<SlotDescriptorLayout>());

class SlotDescriptorView : public TStoredView<SlotDescriptorLayout> {
public:
    using TStoredView::TStoredView;
};

struct SlotDescListLayout {
    enum Field : uint32_t { list, resID };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 8;
    static constexpr EStoredField kFields[] = {
        StoredVector(list, "list", 0, SlotDescriptorLayout::kStoredSize),
        StoredScalar<int32_t>(resID, "resID", 4),
    };
};
static_assert(StoredRecordIsSound<SlotDescListLayout>());

class SlotDescList : public TStoredView<SlotDescListLayout> {
public:
    using TStoredView::TStoredView;
    static constexpr auto kKey = Layout::resID;

    VECTOR<SlotDescriptorView> list() const { return Vector<SlotDescriptorView, Layout::list>(); }
    int32_t resID() const { return Get<Layout::resID>(); }
};
