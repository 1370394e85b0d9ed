// The baked string sets of an object type's file, declared once for the
// string-set readers and the image writer in tools/: AStringSet (8-bit texts)
// and WStringSet (localised texts, each element a handle's slot). Both sit in
// VECTORs of the file's ResFile row sorted ascending by resID.
#pragma once

#include "common/base/core/ELocString.h"
#include "common/base/core/StoredView.h"

#include <cstdint>

struct AStringSetLayout {
    enum Field : uint32_t { strings, resType, resID };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 12;
    static constexpr EStoredField kFields[] = {
        StoredVector(strings, "strings", 0, 4),
        StoredScalar<int32_t>(resType, "resType", 4),
        StoredScalar<int16_t>(resID, "resID", 8),
    };
};
static_assert(StoredRecordIsSound<AStringSetLayout>());

// The same 12 bytes: only what the elements' slots address differs.
using WStringSetLayout = AStringSetLayout;

class AStringSet : public TStoredView<AStringSetLayout> {
public:
    using TStoredView::TStoredView;
    static constexpr auto kKey = Layout::resID;

    // Each text, null where its pointer does not resolve.
    VECTOR<const char*> strings() const { return Vector<const char*, Layout::strings>(); }
    int32_t resType() const { return Get<Layout::resType>(); }
    int16_t resID() const { return Get<Layout::resID>(); }

    // Text index, counted from 1; null outside 1..count.
    const char* GetString(int32_t index) const
    {
        const VECTOR<const char*> texts = strings();
        return index >= 1 && uint32_t(index) <= texts.size() ? texts[uint32_t(index) - 1] : nullptr;
    }
};

class WStringSet : public TStoredView<WStringSetLayout> {
public:
    using TStoredView::TStoredView;
    static constexpr auto kKey = Layout::resID;

    VECTOR<ELocString> strings() const { return Vector<ELocString, Layout::strings>(); }
    int32_t resType() const { return Get<Layout::resType>(); }
    int16_t resID() const { return Get<Layout::resID>(); }
};
