// Level: the loaded level. Only the row of its lighting table is here so far,
// declared once so that the image writers and the level lighting read the
// same 80 bytes; the level itself comes with the level's own code.
#pragma once

#include "common/base/core/BitFlags.h"
#include "common/base/core/StoredRecord.h"
#include "common/base/core/StoredView.h"

#include <cstdint>

// One time of day of the level lighting table: the outside and inside
// ambient light, the sun and the moon, and the sky light. The colours are
// references to colour rows of the same image.
struct LevelLightingEntryLayout {
    enum Field : uint32_t {
        timeInHours, outsideAmbientColor, outsideAmbientIntensity, outsideShadowAlpha, insideAmbientColor,
        insideAmbientIntensity, pointLightDimmer, sunPitch, sunYaw, sunColor, sunIntensity, moonPitch, moonYaw,
        moonColor, moonIntensity, skyLightSunColor, skyLightSunIntensity, skyLightAmbientColor,
        skyLightAmbientIntensity, flags
    };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 80;
    static constexpr EStoredField kFields[] = {
        StoredScalar<float>(timeInHours, "timeInHours", 0),
        StoredPointer(outsideAmbientColor, "outsideAmbientColor", 4),
        StoredScalar<float>(outsideAmbientIntensity, "outsideAmbientIntensity", 8),
        StoredScalar<float>(outsideShadowAlpha, "outsideShadowAlpha", 12),
        StoredPointer(insideAmbientColor, "insideAmbientColor", 16),
        StoredScalar<float>(insideAmbientIntensity, "insideAmbientIntensity", 20),
        StoredScalar<float>(pointLightDimmer, "pointLightDimmer", 24),
        StoredScalar<float>(sunPitch, "sunPitch", 28),
        StoredScalar<float>(sunYaw, "sunYaw", 32),
        StoredPointer(sunColor, "sunColor", 36),
        StoredScalar<float>(sunIntensity, "sunIntensity", 40),
        StoredScalar<float>(moonPitch, "moonPitch", 44),
        StoredScalar<float>(moonYaw, "moonYaw", 48),
        StoredPointer(moonColor, "moonColor", 52),
        StoredScalar<float>(moonIntensity, "moonIntensity", 56),
        StoredPointer(skyLightSunColor, "skyLight.sunColor", 60),
        StoredScalar<float>(skyLightSunIntensity, "skyLight.sunIntensity", 64),
        StoredPointer(skyLightAmbientColor, "skyLight.ambientColor", 68),
        StoredScalar<float>(skyLightAmbientIntensity, "skyLight.ambientIntensity", 72),
        StoredScalar<uint32_t>(flags, "flags", 76),
    };
};
static_assert(StoredRecordIsSound<LevelLightingEntryLayout>());

class Level {
public:
    // A row read in place (Get<LevelLightingEntryLayout::sunYaw>() and so on);
    // a colour field gives its stored reference.
    class LightingEntry : public TStoredView<LevelLightingEntryLayout> {
    public:
        using TStoredView::TStoredView;

        BitFlags<unsigned int> Flags() const { return BitFlags<unsigned int>(Get<Layout::flags>()); }
    };
    using LightingEntryRecord = TStoredRecord<LevelLightingEntryLayout>;
};
