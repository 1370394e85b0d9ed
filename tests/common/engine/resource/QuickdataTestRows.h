// A row type for the quick-data tests, declared once for the image builder
// and the views: an id, a weight, a label, a link to another row, a VECTOR
// of 16-bit values and a localised text.
#pragma once

#include "common/base/core/StoredView.h"

#include <cstdint>

struct ItemRowLayout {
    enum Field : uint32_t { id, weight, pLabel, pLink, values, text };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 24;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int32_t>(id, "id", 0),
        StoredScalar<float>(weight, "weight", 4),
        StoredPointer(pLabel, "pLabel", 8),
        StoredPointer(pLink, "pLink", 12),
        StoredVector(values, "values", 16, 2),
        StoredLocText(text, "text", 20),
    };
};
static_assert(StoredRecordIsSound<ItemRowLayout>());

class ItemRow : public TStoredView<ItemRowLayout> {
public:
    using TStoredView::TStoredView;
    int32_t Id() const { return Get<Layout::id>(); }
    float Weight() const { return Get<Layout::weight>(); }
    const char* Label() const { return String<Layout::pLabel>(); }
    ItemRow Link() const { return Record<ItemRow, Layout::pLink>(); }
    VECTOR<int16_t> Values() const { return Vector<int16_t, Layout::values>(); }
    ELocString Text() const { return LocText<Layout::text>(); }
};

// A plain 4-byte row.
struct WordRowLayout {
    enum Field : uint32_t { value };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 4;
    static constexpr EStoredField kFields[] = {StoredScalar<uint32_t>(value, "value", 0)};
};

class WordRow : public TStoredView<WordRowLayout> {
public:
    using TStoredView::TStoredView;
    uint32_t Value() const { return Get<Layout::value>(); }
};
