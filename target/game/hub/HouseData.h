// HouseDataRow: a row of the user-interface table "HouseData", one per
// location, 44 bytes, keyed by name: the house's localised name, the select
// screen's two lines, the intro and outro texts, the name inserted in
// dialogs, the level and grass shader resource ids and the goals. Only the
// fields read here are named; the other words stay as stored.
#pragma once

#include "common/base/core/StoredView.h"

#include <cstdint>

struct HouseDataLayout {
    enum Field : uint32_t { houseName, word1, word2, word3, word4, dialogHouseName, lotType, grassShader, word8, word9, word10 };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 44;
    static constexpr EStoredField kFields[] = {
        StoredLocText(houseName, "houseName", 0),       StoredScalar<uint32_t>(word1, "word1", 4),
        StoredScalar<uint32_t>(word2, "word2", 8),      StoredScalar<uint32_t>(word3, "word3", 12),
        StoredScalar<uint32_t>(word4, "word4", 16),     StoredLocText(dialogHouseName, "dialogHouseName", 20),
        StoredScalar<uint32_t>(lotType, "lotType", 24), StoredScalar<uint32_t>(grassShader, "grassShader", 28),
        StoredScalar<uint32_t>(word8, "word8", 32),     StoredScalar<uint32_t>(word9, "word9", 36),
        StoredScalar<uint32_t>(word10, "word10", 40),
    };
};
static_assert(StoredRecordIsSound<HouseDataLayout>());

class HouseDataRow : public TStoredView<HouseDataLayout> {
public:
    using TStoredView::TStoredView;
    ELocString houseName() const { return LocText<Layout::houseName>(); }
    ELocString dialogHouseName() const { return LocText<Layout::dialogHouseName>(); }
    uint32_t lotType() const { return Get<Layout::lotType>(); }
    uint32_t grassShader() const { return Get<Layout::grassShader>(); }
};
