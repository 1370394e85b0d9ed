// PropRef: one prop of a property table, a 16-byte row of the object-data
// image (big-endian; bytes 13..15 are padding): the prop's model, an
// alternative child model (0 for none), its memory cost and whether it shows
// in the window. Declared once for the readers and the image writer.
#pragma once

#include "common/base/core/StoredView.h"

#include <cstdint>

struct PropRefLayout {
    enum Field : uint32_t { id, childID, uMemoryCost, showInWindow };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 16;
    static constexpr EStoredField kFields[] = {
        StoredScalar<uint32_t>(id, "id", 0),
        StoredScalar<uint32_t>(childID, "childID", 4),
        StoredScalar<uint32_t>(uMemoryCost, "uMemoryCost", 8),
        StoredScalar<uint8_t>(showInWindow, "showInWindow", 12),
    };
};
static_assert(StoredRecordIsSound<PropRefLayout>());

using PropRefRecord = TStoredRecord<PropRefLayout>;

class PropRef : public TStoredView<PropRefLayout> {
public:
    using TStoredView::TStoredView;

    uint32_t id() const { return Get<Layout::id>(); }
    uint32_t childID() const { return Get<Layout::childID>(); }
    // The child model when asked for and present, else the prop's own.
    uint32_t GetCorrectID(bool useChild) const
    {
        const uint32_t child = childID();
        return useChild && child != 0 ? child : id();
    }
};
