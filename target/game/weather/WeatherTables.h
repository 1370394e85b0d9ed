// The weather's quick-data rows, declared once for the manager's views and
// the writer in tools/: a state ("WeatherState", its timed sequences and one
// weight per month), the rows each wind, rain and fog level names
// ("WindLevelRef", "RainLevelRef", "FogLevelRef") and the thunder's sound
// events ("WeatherSounds"). Levels are stored as 32-bit integers; counted
// arrays read 0 past their stored count.
#pragma once

#include "common/base/core/StoredRecord.h"
#include "common/base/core/StoredView.h"
#include "target/game/weather/Weather.h"

#include <cstdint>

// One timed stretch of a weather state. Nine fields of four bytes follow each other without gaps,
// the last at 32, which gives the 36 bytes of a row; the enumerators run in the same order as the
// entries of kFields.
struct WeatherSequenceLayout {
    enum Field : uint32_t {
        length, transitionLength, windLevel, rainLevel, lightningCheckInterval, lightningChance, gloomLevel,
        cloudLevel, fogLevel
    };
    // The most significant byte comes first: a length of 300 is stored as 00 00 01 2C.
    static constexpr std::endian kOrder = std::endian::big;
    // This is also the element size of a state's sequences array, so a field added here changes
    // the step from one sequence to the next as well.
    static constexpr uint32_t kStoredSize = 36;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int32_t>(length, "length", 0),
        StoredScalar<int32_t>(transitionLength, "transitionLength", 4),
        StoredScalar<int32_t>(windLevel, "windLevel", 8),
        StoredScalar<int32_t>(rainLevel, "rainLevel", 12),
        StoredScalar<int32_t>(lightningCheckInterval, "lightningCheckInterval", 16),
        StoredScalar<float>(lightningChance, "lightningChance", 20),
        StoredScalar<float>(gloomLevel, "gloomLevel", 24),
        StoredScalar<int32_t>(cloudLevel, "cloudLevel", 28),
        StoredScalar<int32_t>(fogLevel, "fogLevel", 32),
    };
};
// Checked by the compiler: a layout that the test rejects stops the build instead of misreading
// rows in the running game.
static_assert(StoredRecordIsSound<WeatherSequenceLayout>());

// A state takes 12 bytes however many sequences it has. The arrays start at 0 and 4 and ID at 8,
// so each array has only four bytes in the row and its elements, 36 bytes for a single sequence,
// lie elsewhere.
struct WeatherStateLayout {
    enum Field : uint32_t { sequences, weights, ID };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 12;
    static constexpr EStoredField kFields[] = {
        StoredVector(sequences, "sequences", 0, WeatherSequenceLayout::kStoredSize),
        StoredVector(weights, "weights", 4, 4),
        StoredScalar<int32_t>(ID, "ID", 8),
    };
};
static_assert(StoredRecordIsSound<WeatherStateLayout>());

// Seven slots of four bytes make 28. The damage array takes one slot like any scalar, so
// plantAnimation still lies at a fixed 24 whatever the array's length.
struct WindLevelRefLayout {
    enum Field : uint32_t {
        changeInterval, minSpeed, maxSpeed, maxDeltaSpeed, maxDeltaDirectionSide, damagePerHour, plantAnimation
    };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 28;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int32_t>(changeInterval, "changeInterval", 0),
        StoredScalar<float>(minSpeed, "minSpeed", 4),
        StoredScalar<float>(maxSpeed, "maxSpeed", 8),
        StoredScalar<float>(maxDeltaSpeed, "maxDeltaSpeed", 12),
        StoredScalar<float>(maxDeltaDirectionSide, "maxDeltaDirectionSide", 16),
        StoredVector(damagePerHour, "damagePerHour", 20, 4),
        StoredScalar<uint32_t>(plantAnimation, "plantAnimation", 24),
    };
};
static_assert(StoredRecordIsSound<WindLevelRefLayout>());

// One array slot at 0 and one scalar at 4 make up the 8 bytes.
struct RainLevelRefLayout {
    enum Field : uint32_t { damagePerHour, rainAnimation };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 8;
    static constexpr EStoredField kFields[] = {
        StoredVector(damagePerHour, "damagePerHour", 0, 4),
        StoredScalar<uint32_t>(rainAnimation, "rainAnimation", 4),
    };
};
static_assert(StoredRecordIsSound<RainLevelRefLayout>());

// The colour is a counted array, so how many components it has is decided by the stored row and
// not by this layout.
struct FogLevelRefLayout {
    enum Field : uint32_t { intensity, color };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 8;
    static constexpr EStoredField kFields[] = {
        StoredScalar<float>(intensity, "intensity", 0),
        StoredVector(color, "color", 4, 4),
    };
};
static_assert(StoredRecordIsSound<FogLevelRefLayout>());

// The row is nothing but its array slot; how many sound events there are is known only from the
// stored data.
struct WeatherSoundsLayout {
    enum Field : uint32_t { soundevents };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 4;
    static constexpr EStoredField kFields[] = {
        StoredVector(soundevents, "soundevents", 0, 4),
    };
};
static_assert(StoredRecordIsSound<WeatherSoundsLayout>());

namespace Weather {

// A missing row reads 0 in every field.
template <auto F, class View>
StoredValue<typename View::Layout, F> OrZero(const View& v)
{
    // The row is tested before Get touches it. The fallback has the field's own type, so a missing
    // wind row gives plantAnimation 0u, which LoadWindyPlants takes as no animation to load, and a
    // minSpeed of 0.0f.
    return v ? v.template Get<F>() : StoredValue<typename View::Layout, F>{};
}

// A view of one sequence. The accessors name their field as a template argument, so a wrong name
// fails to compile, and the type that is read comes from the layout's entry.
class WeatherSequence : public TStoredView<WeatherSequenceLayout> {
public:
    using TStoredView::TStoredView;
    int32_t length() const { return OrZero<Layout::length>(*this); }
    int32_t transitionLength() const { return OrZero<Layout::transitionLength>(*this); }
    int32_t windLevel() const { return OrZero<Layout::windLevel>(*this); }
    int32_t rainLevel() const { return OrZero<Layout::rainLevel>(*this); }
    int32_t lightningCheckInterval() const { return OrZero<Layout::lightningCheckInterval>(*this); }
    float lightningChance() const { return OrZero<Layout::lightningChance>(*this); }
    float gloomLevel() const { return OrZero<Layout::gloomLevel>(*this); }
    int32_t cloudLevel() const { return OrZero<Layout::cloudLevel>(*this); }
    int32_t fogLevel() const { return OrZero<Layout::fogLevel>(*this); }
};

// A view of one state. A missing row has ID 0, so the ID alone cannot tell a state numbered 0 from
// no state; test the view itself for that.
class WeatherState : public TStoredView<WeatherStateLayout> {
public:
    using TStoredView::TStoredView;
    // The elements are views too, one for each 36 bytes, so the fields of a sequence are read
    // through the accessors above.
    VECTOR<WeatherSequence> sequences() const { return Vector<WeatherSequence, Layout::sequences>(); }
    VECTOR<int32_t> weights() const { return Vector<int32_t, Layout::weights>(); }
    int32_t ID() const { return OrZero<Layout::ID>(*this); }
};

// A view of one wind level. For a missing row the speeds and the allowed changes are all 0, and so
// is changeInterval, which a caller must not divide by untested.
class WindLevelRef : public TStoredView<WindLevelRefLayout> {
public:
    using TStoredView::TStoredView;
    int32_t changeInterval() const { return OrZero<Layout::changeInterval>(*this); }
    float minSpeed() const { return OrZero<Layout::minSpeed>(*this); }
    float maxSpeed() const { return OrZero<Layout::maxSpeed>(*this); }
    float maxDeltaSpeed() const { return OrZero<Layout::maxDeltaSpeed>(*this); }
    float maxDeltaDirectionSide() const { return OrZero<Layout::maxDeltaDirectionSide>(*this); }
    // The layout records just the element size of 4 bytes; that the elements are floats is settled
    // here, so this type and the writer's must agree.
    VECTOR<float> damagePerHour() const { return Vector<float, Layout::damagePerHour>(); }
    uint32_t plantAnimation() const { return OrZero<Layout::plantAnimation>(*this); }
};

// A view of one rain level; a missing row has rainAnimation 0.
class RainLevelRef : public TStoredView<RainLevelRefLayout> {
public:
    using TStoredView::TStoredView;
    VECTOR<float> damagePerHour() const { return Vector<float, Layout::damagePerHour>(); }
    uint32_t rainAnimation() const { return OrZero<Layout::rainAnimation>(*this); }
};

// A view of one fog level; a missing row has intensity 0.
class FogLevelRef : public TStoredView<FogLevelRefLayout> {
public:
    using TStoredView::TStoredView;
    float intensity() const { return OrZero<Layout::intensity>(*this); }
    VECTOR<float> color() const { return Vector<float, Layout::color>(); }
};

// A view of the thunder's sounds. Its elements are unsigned whole numbers, though they have the
// same stored size as the float arrays of the levels.
class WeatherSounds : public TStoredView<WeatherSoundsLayout> {
public:
    using TStoredView::TStoredView;
    VECTOR<uint32_t> soundevents() const { return Vector<uint32_t, Layout::soundevents>(); }
};

}  // namespace Weather
