// The per-file tables of object types that a file row lists and that are
// searched by resID: property tables (references to PropRef rows), animation
// tables (references to animation records, each naming an animation by id)
// and catalogue texts (name, description and short name, localised). Rows of
// the object-data image, big-endian, declared once for the readers and the
// image writer in tools/.
#pragma once

#include "common/base/core/StoredView.h"
#include "target/game/simulator/qdata/PropRef.h"

#include <cstdint>

struct PropRefTableLayout {
    enum Field : uint32_t { propRefs, resID };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 8;
    static constexpr EStoredField kFields[] = {
        StoredVector(propRefs, "propRefs", 0, 4),
        StoredScalar<int16_t>(resID, "resID", 4),
    };
};
static_assert(StoredRecordIsSound<PropRefTableLayout>());

class PropRefTable : public TStoredView<PropRefTableLayout> {
public:
    using TStoredView::TStoredView;
    static constexpr auto kKey = Layout::resID;

    VECTOR<TStoredPointer<PropRef>> propRefs() const { return Vector<TStoredPointer<PropRef>, Layout::propRefs>(); }
    int16_t resID() const { return Get<Layout::resID>(); }
};

// An animation record: the id of the animation it names.
struct AnimRecordLayout {
    enum Field : uint32_t { id };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 4;
    static constexpr EStoredField kFields[] = {StoredScalar<uint32_t>(id, "id", 0)};
};
static_assert(StoredRecordIsSound<AnimRecordLayout>());

class AnimRecord : public TStoredView<AnimRecordLayout> {
public:
    using TStoredView::TStoredView;
    uint32_t id() const { return Get<Layout::id>(); }
};

struct AnimRefTableLayout {
    enum Field : uint32_t { animNames, resID };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 8;
    static constexpr EStoredField kFields[] = {
        StoredVector(animNames, "animNames", 0, 4),
        StoredScalar<int16_t>(resID, "resID", 4),
    };
};
static_assert(StoredRecordIsSound<AnimRefTableLayout>());

class AnimRefTable : public TStoredView<AnimRefTableLayout> {
public:
    using TStoredView::TStoredView;
    static constexpr auto kKey = Layout::resID;

    VECTOR<TStoredPointer<AnimRecord>> animNames() const
    {
        return Vector<TStoredPointer<AnimRecord>, Layout::animNames>();
    }
    int16_t resID() const { return Get<Layout::resID>(); }
};

struct CatalogDataLayout {
    enum Field : uint32_t { resID, name, description, shortName };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 16;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int32_t>(resID, "resID", 0),
        StoredLocText(name, "name", 4),
        StoredLocText(description, "description", 8),
        StoredLocText(shortName, "shortName", 12),
    };
};
static_assert(StoredRecordIsSound<CatalogDataLayout>());

class CatalogData : public TStoredView<CatalogDataLayout> {
public:
    using TStoredView::TStoredView;
    static constexpr auto kKey = Layout::resID;

    int32_t resID() const { return Get<Layout::resID>(); }
    ELocString name() const { return LocText<Layout::name>(); }
    ELocString description() const { return LocText<Layout::description>(); }
    ELocString shortName() const { return LocText<Layout::shortName>(); }
};
