// Rows of the user-interface text tables: "NewUIStrings", "PDAStrings" and
// "MemCardStrings" (one localised text each) and "GenderStrings" (a text for
// each sex), keyed by row name; "WantCategory" (a category's wants and
// fears, each with its text and icon) and "RelationshipTable" (a known
// person's heads and names, by GUID). Big-endian quick data, each text a
// pointer slot to localised text. "LocalizationShaders" lists shader ids,
// one a row.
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

// The handheld's and the memory card's texts are stored as the other
// user-interface texts are.
using PDAStringsRow = NewUIStringsRow;
using MemCardStringsRow = NewUIStringsRow;

// "LanguageNames": its first row lists the languages' names, each in its
// own language, for the language menu.
struct LanguageNamesLayout {
    enum Field : uint32_t { languageName };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 4;
    static constexpr EStoredField kFields[] = {StoredVector(languageName, "languageName", 0, 4)};
};
static_assert(StoredRecordIsSound<LanguageNamesLayout>());

class LanguageNames : public TStoredView<LanguageNamesLayout> {
public:
    using TStoredView::TStoredView;
    VECTOR<ELocString> languageName() const { return Vector<ELocString, Layout::languageName>(); }
};

// "LocalizationShaders": the multi-state shaders that start in their
// localised state.
struct LocalizationShadersLayout {
    enum Field : uint32_t { shaderId };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 4;
    static constexpr EStoredField kFields[] = {StoredScalar<uint32_t>(shaderId, "shaderId", 0)};
};
static_assert(StoredRecordIsSound<LocalizationShadersLayout>());

class LocalizationShadersRow : public TStoredView<LocalizationShadersLayout> {
public:
    using TStoredView::TStoredView;
    uint32_t shaderId() const { return Get<Layout::shaderId>(); }
};

struct WantItemLayout {
    enum Field : uint32_t { id, string, icon };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 12;
    static constexpr EStoredField kFields[] = {StoredScalar<uint16_t>(id, "id", 0), StoredLocText(string, "string", 4),
                                               StoredScalar<uint32_t>(icon, "icon", 8)};
};
static_assert(StoredRecordIsSound<WantItemLayout>());

class WantItem : public TStoredView<WantItemLayout> {
public:
    using TStoredView::TStoredView;
    uint16_t id() const { return Get<Layout::id>(); }
    ELocString string() const { return LocText<Layout::string>(); }
    uint32_t icon() const { return Get<Layout::icon>(); }
};

struct WantCategoryLayout {
    enum Field : uint32_t { categoryId, items };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 8;
    static constexpr EStoredField kFields[] = {StoredScalar<int32_t>(categoryId, "categoryId", 0),
                                               StoredVector(items, "items", 4, WantItemLayout::kStoredSize)};
};
static_assert(StoredRecordIsSound<WantCategoryLayout>());

class WantCategoryRow : public TStoredView<WantCategoryLayout> {
public:
    using TStoredView::TStoredView;
    int32_t categoryId() const { return Get<Layout::categoryId>(); }
    VECTOR<WantItem> items() const { return Vector<WantItem, Layout::items>(); }
};

struct RelationshipTableLayout {
    enum Field : uint32_t { vokGUID, smallHead, largeHead, description, firstName, lastName };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 24;
    static constexpr EStoredField kFields[] = {
        StoredScalar<uint32_t>(vokGUID, "vokGUID", 0),     StoredScalar<uint32_t>(smallHead, "smallHead", 4),
        StoredScalar<uint32_t>(largeHead, "largeHead", 8), StoredLocText(description, "description", 12),
        StoredLocText(firstName, "firstName", 16),         StoredLocText(lastName, "lastName", 20),
    };
};
static_assert(StoredRecordIsSound<RelationshipTableLayout>());

class RelationshipTable : public TStoredView<RelationshipTableLayout> {
public:
    using TStoredView::TStoredView;
    uint32_t vokGUID() const { return Get<Layout::vokGUID>(); }
    uint32_t smallHead() const { return Get<Layout::smallHead>(); }
    uint32_t largeHead() const { return Get<Layout::largeHead>(); }
    ELocString description() const { return LocText<Layout::description>(); }
    ELocString firstName() const { return LocText<Layout::firstName>(); }
    ELocString lastName() const { return LocText<Layout::lastName>(); }
};
