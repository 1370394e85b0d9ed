// Vok::NPC: a row of the character-creation image's "Vok::NPC" table, one
// non-player character a file's types can be (a file row names it by its
// row name): sex, age, body, portrait shader id (0 = none) and name.
// Big-endian, declared once for the reader and the image writer in tools/.
#pragma once

#include "common/base/core/StoredView.h"

#include <cstdint>

struct VokNPCLayout {
    enum Field : uint32_t { sex, age, body, thumbnail, name };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 20;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int32_t>(sex, "sex", 0),
        StoredScalar<int32_t>(age, "age", 4),
        StoredScalar<int32_t>(body, "body", 8),
        StoredScalar<uint32_t>(thumbnail, "thumbnail", 12),
        StoredLocText(name, "name", 16),
    };
};
static_assert(StoredRecordIsSound<VokNPCLayout>());

namespace Vok {

class NPC : public TStoredView<VokNPCLayout> {
public:
    using TStoredView::TStoredView;
    uint32_t thumbnail() const { return Get<Layout::thumbnail>(); }
    ELocString name() const { return LocText<Layout::name>(); }
};

}  // namespace Vok
