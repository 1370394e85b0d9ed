// Rows of the user-interface text tables, keyed by row name: "NewUIStrings"
// (one localised text) and "GenderStrings" (a text for each sex). Big-endian
// quick data, each text a pointer slot to localised text.
#pragma once

#include "common/base/core/StoredView.h"

#include <cstdint>

struct NewUIStringsLayout {
    enum Field : uint32_t { string };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 4;
    static constexpr EStoredField kFields[] = {StoredLocText(string, "string", 0)};
};
static_assert(StoredRecordIsSound<NewUIStringsLayout>());

class NewUIStringsRow : public TStoredView<NewUIStringsLayout> {
public:
    using TStoredView::TStoredView;
    ELocString string() const { return LocText<Layout::string>(); }
};

struct GenderStringsLayout {
    enum Field : uint32_t { maleString, femaleString };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 8;
    static constexpr EStoredField kFields[] = {StoredLocText(maleString, "maleString", 0),
                                               StoredLocText(femaleString, "femaleString", 4)};
};
static_assert(StoredRecordIsSound<GenderStringsLayout>());

class GenderStringsRow : public TStoredView<GenderStringsLayout> {
public:
    using TStoredView::TStoredView;
    ELocString maleString() const { return LocText<Layout::maleString>(); }
    ELocString femaleString() const { return LocText<Layout::femaleString>(); }
};
