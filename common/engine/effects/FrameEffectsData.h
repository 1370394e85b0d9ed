// The rows of the three frame-effect tuning tables, each table named like
// its record ("FrameEffectsBloomDataElement" and the others): big-endian
// quick data of 32-bit fields. A row gives an effect its fade times and, in
// the same order, its target settings.
#pragma once

#include "common/base/core/StoredView.h"
#include "common/engine/effects/FrameEffect.h"

#include <cstdint>

// The enumerators index this record's fields, while the offsets in kFields place each one in the
// stored bytes. Both run in the same order, so enumerator n sits at byte 4n: bloomFrameBlends00 is
// 3 and lies at 12.
struct FrameEffectsBloomDataElementLayout {
    enum Field : uint32_t {
        frameAmp, bloomThreshold, bloomAmp, bloomFrameBlends00, bloomFrameBlends01, bloomFrameBlends10,
        bloomFrameBlends11, bloomFrameBlends20, bloomFrameBlends21, bloomFrameBlends30, bloomFrameBlends31,
        fadeInTime, fadeOutTime
    };
    static constexpr std::endian kOrder = std::endian::big;
    // Thirteen fields of 4 bytes make 52; the last one, at 48, ends exactly there. A field added
    // or dropped changes this number and the offsets behind it.
    static constexpr uint32_t kStoredSize = 52;
    static constexpr EStoredField kFields[] = {
        StoredScalar<float>(frameAmp, "frameAmp", 0),
        StoredScalar<float>(bloomThreshold, "bloomThreshold", 4),
        StoredScalar<float>(bloomAmp, "bloomAmp", 8),
        StoredScalar<float>(bloomFrameBlends00, "bloomFrameBlends00", 12),
        StoredScalar<float>(bloomFrameBlends01, "bloomFrameBlends01", 16),
        StoredScalar<float>(bloomFrameBlends10, "bloomFrameBlends10", 20),
        StoredScalar<float>(bloomFrameBlends11, "bloomFrameBlends11", 24),
        StoredScalar<float>(bloomFrameBlends20, "bloomFrameBlends20", 28),
        StoredScalar<float>(bloomFrameBlends21, "bloomFrameBlends21", 32),
        StoredScalar<float>(bloomFrameBlends30, "bloomFrameBlends30", 36),
        StoredScalar<float>(bloomFrameBlends31, "bloomFrameBlends31", 40),
        StoredScalar<float>(fadeInTime, "fadeInTime", 44),
        StoredScalar<float>(fadeOutTime, "fadeOutTime", 48),
    };
};
// Checked while compiling, so a layout that fails the check stops the build instead of misreading
// rows.
static_assert(StoredRecordIsSound<FrameEffectsBloomDataElementLayout>());

// The same scheme with five fields. downSampleLevel, the third, is the one integer among floats
// and has to be read as int32_t.
struct FrameEffectsMotionBlurDataElementLayout {
    enum Field : uint32_t { colorOffset, previousFrameBlendAmount, downSampleLevel, fadeInTime, fadeOutTime };
    static constexpr std::endian kOrder = std::endian::big;
    // Five fields of 4 bytes.
    static constexpr uint32_t kStoredSize = 20;
    static constexpr EStoredField kFields[] = {
        StoredScalar<float>(colorOffset, "colorOffset", 0),
        StoredScalar<float>(previousFrameBlendAmount, "previousFrameBlendAmount", 4),
        StoredScalar<int32_t>(downSampleLevel, "downSampleLevel", 8),
        StoredScalar<float>(fadeInTime, "fadeInTime", 12),
        StoredScalar<float>(fadeOutTime, "fadeOutTime", 16),
    };
};
static_assert(StoredRecordIsSound<FrameEffectsMotionBlurDataElementLayout>());

struct FrameEffectsDepthOfFieldDataElementLayout {
    // Here downSampleLevel comes first, unlike in the motion blur record, so the floats start at
    // byte 4 and the two records' offsets can't be shared.
    enum Field : uint32_t { downSampleLevel, tintR, tintG, tintB, blurFactor, fadeInTime, fadeOutTime };
    static constexpr std::endian kOrder = std::endian::big;
    // Seven fields of 4 bytes.
    static constexpr uint32_t kStoredSize = 28;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int32_t>(downSampleLevel, "downSampleLevel", 0),
        StoredScalar<float>(tintR, "tintR", 4),
        StoredScalar<float>(tintG, "tintG", 8),
        StoredScalar<float>(tintB, "tintB", 12),
        StoredScalar<float>(blurFactor, "blurFactor", 16),
        StoredScalar<float>(fadeInTime, "fadeInTime", 20),
        StoredScalar<float>(fadeOutTime, "fadeOutTime", 24),
    };
};
static_assert(StoredRecordIsSound<FrameEffectsDepthOfFieldDataElementLayout>());

// A row's settings and fade times, read from its stored bytes.
class FrameEffectsBloomDataElement : public TStoredView<FrameEffectsBloomDataElementLayout> {
public:
    using TStoredView::TStoredView;
    // Returns the settings as a value of their own; the fade times are read separately through the
    // two accessors below.
    BloomSettings Settings() const;
    // The field is picked at compile time through this record's own Layout: enumerator 11, the
    // float at byte 44.
    float FadeInTime() const { return Get<Layout::fadeInTime>(); }
    float FadeOutTime() const { return Get<Layout::fadeOutTime>(); }
};

class FrameEffectsMotionBlurDataElement : public TStoredView<FrameEffectsMotionBlurDataElementLayout> {
public:
    using TStoredView::TStoredView;
    MotionBlurSettings Settings() const;
    // The same name means another place in this record: enumerator 3 at byte 12. An enumerator
    // from another layout would read the wrong field.
    float FadeInTime() const { return Get<Layout::fadeInTime>(); }
    float FadeOutTime() const { return Get<Layout::fadeOutTime>(); }
};

class FrameEffectsDepthOfFieldDataElement : public TStoredView<FrameEffectsDepthOfFieldDataElementLayout> {
public:
    using TStoredView::TStoredView;
    DepthOfFieldSettings Settings() const;
    // Enumerator 5 of this layout, at byte 20.
    float FadeInTime() const { return Get<Layout::fadeInTime>(); }
    float FadeOutTime() const { return Get<Layout::fadeOutTime>(); }
};
