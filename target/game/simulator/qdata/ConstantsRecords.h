// The baked constant tables of an object type's file, declared once for the
// constants readers and the image writer in tools/: behaviour constants
// (BehaviorConstants, its values BehaviorConstantValue) in the BCON VECTOR and
// float constants (FloatConstantsData, its items FloatConstantItem) in the
// FCNS VECTOR of the file's ResFile row, each sorted ascending by resID; and
// the 'BCON' resource of IFF files: a flags word (count and tuning bit), then
// that many values.
#pragma once

#include "common/base/core/StoredView.h"

#include <cstdint>

struct BehaviorConstantValueLayout {
    enum Field : uint32_t { value, name };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 8;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int16_t>(value, "value", 0),
        StoredPointer(name, "name", 4),
    };
};
static_assert(StoredRecordIsSound<BehaviorConstantValueLayout>());

class BehaviorConstantValue : public TStoredView<BehaviorConstantValueLayout> {
public:
    using TStoredView::TStoredView;
    int16_t value() const { return Get<Layout::value>(); }
    const char* name() const { return String<Layout::name>(); }
};

struct BehaviorConstantsLayout {
    enum Field : uint32_t { resID, values, setName, isTunable };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 16;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int32_t>(resID, "resID", 0),
        StoredVector(values, "values", 4, BehaviorConstantValueLayout::kStoredSize),
        StoredPointer(setName, "setName", 8),
        StoredScalar<uint8_t>(isTunable, "isTunable", 12),
    };
};
static_assert(StoredRecordIsSound<BehaviorConstantsLayout>());

class BehaviorConstants : public TStoredView<BehaviorConstantsLayout> {
public:
    using TStoredView::TStoredView;
    static constexpr auto kKey = Layout::resID;

    int32_t resID() const { return Get<Layout::resID>(); }
    VECTOR<BehaviorConstantValue> values() const { return Vector<BehaviorConstantValue, Layout::values>(); }
    const char* setName() const { return String<Layout::setName>(); }
    uint8_t isTunable() const { return Get<Layout::isTunable>(); }
};

struct FloatConstantItemLayout {
    enum Field : uint32_t { fValue, fName };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 8;
    static constexpr EStoredField kFields[] = {
        StoredScalar<float>(fValue, "fValue", 0),
        StoredPointer(fName, "fName", 4),
    };
};
static_assert(StoredRecordIsSound<FloatConstantItemLayout>());

class FloatConstantItem : public TStoredView<FloatConstantItemLayout> {
public:
    using TStoredView::TStoredView;
    float fValue() const { return Get<Layout::fValue>(); }
    const char* fName() const { return String<Layout::fName>(); }
};

struct FloatConstantsDataLayout {
    enum Field : uint32_t { items, resID };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 8;
    static constexpr EStoredField kFields[] = {
        StoredVector(items, "items", 0, FloatConstantItemLayout::kStoredSize),
        StoredScalar<int32_t>(resID, "resID", 4),
    };
};
static_assert(StoredRecordIsSound<FloatConstantsDataLayout>());

class FloatConstantsData : public TStoredView<FloatConstantsDataLayout> {
public:
    using TStoredView::TStoredView;
    static constexpr auto kKey = Layout::resID;

    VECTOR<FloatConstantItem> items() const { return Vector<FloatConstantItem, Layout::items>(); }
    int32_t resID() const { return Get<Layout::resID>(); }
};

// The 'BCON' resource: the header word, then CountOf(flags) values of the
// value layout back to back; (count + 1) * 2 bytes in all.
struct OrvelBehaviorConstantsLayout {
    enum Field : uint32_t { flags };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 2;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int16_t>(flags, "flags", 0),
    };
    static constexpr uint16_t kCountMask = 0x7FFF;
    static constexpr uint16_t kTuningBit = 0x8000;
    static constexpr uint32_t SizeFor(uint32_t count) { return (count + 1) * 2; }
};
static_assert(StoredRecordIsSound<OrvelBehaviorConstantsLayout>());

struct OrvelBehaviorConstantValueLayout {
    enum Field : uint32_t { value };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 2;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int16_t>(value, "value", 0),
    };
};
static_assert(StoredRecordIsSound<OrvelBehaviorConstantValueLayout>());
