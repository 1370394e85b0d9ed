// Two small records of the model resource: VoksLightInfo, one light a model
// carries (its kind, the animation node it follows, colour, intensity and
// attenuation start), read from the model file's 28-byte big-endian record;
// and MdfData, the model's fourteen flags. The model reader fills both; the
// drawables make their lights from the first.
#pragma once

#include "common/base/core/ByteOrder.h"
#include "common/base/core/EVec.h"
#include "common/base/core/StoredRecord.h"

#include <cstdint>

class EFile;

struct VoksLightInfoLayout {
    enum Field : uint32_t { m_type, m_flags, m_nodeIndex, m_color, m_intensity, m_attenuationStart };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 28;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int16_t>(m_type, "m_type", 0),
        StoredScalar<uint16_t>(m_flags, "m_flags", 2),
        StoredScalar<int32_t>(m_nodeIndex, "m_nodeIndex", 4),
        StoredScalarArray<float>(m_color, "m_color", 8, 3),
        StoredScalar<float>(m_intensity, "m_intensity", 20),
        StoredScalar<float>(m_attenuationStart, "m_attenuationStart", 24),
    };
};
static_assert(StoredRecordIsSound<VoksLightInfoLayout>());

struct VoksLightInfo {
    enum Type : int16_t { kPoint = 0, kDirectional = 1 };

    // The six fields in stored order; the reads' results are not looked at,
    // so a short file leaves zeros in what it did not hold.
    void Read(EFile* file);
    // Only types 0 and 1 make a light.
    bool MakesLight() const { return m_type == kPoint || m_type == kDirectional; }

    int16_t m_type = 0;
    uint16_t m_flags = 0;
    int32_t m_nodeIndex = 0;
    EVec3 m_color{0.0f};
    float m_intensity = 0.0f;
    float m_attenuationStart = 0.0f;
};

struct MdfData {
    bool hierarchical = false;
    bool intVerts = false;
    bool drawSorted = false;
    bool weldable = false;
    bool dontFrontPlaneFade = false;
    bool dontInterestFade = false;
    bool dontCull = false;
    bool isWall = false;
    bool useLattice = false;
    bool morphTarget = false;
    bool hasMorphTargets = false;
    bool castsShadows = false;
    bool receivesShadows = false;
    bool dynamicSubdivision = false;
};
