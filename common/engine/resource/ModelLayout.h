// The stored records of a model's archive entry ('MODL', versions 57 to 69)
// that are not nodes or volumes (NodeLayout.h) or lights (ModelRecords.h),
// declared once for the reader (ERModel.h) and the writer in tools/. After
// the data header the payload runs, packed and big-endian: light positions,
// attachment colour and vertices, lattices, dummies, cameras, lights, an
// unused byte, the scale, the sub-models, the bounds and the flag bytes.
#pragma once

#include "common/base/core/ByteOrder.h"
#include "common/base/core/StoredRecord.h"

#include <cstdint>

struct EAttachmentVertLayout {
    enum Field : uint32_t {
        matrixIdx,
        color,
        subModelIdx,
        subModelShaderIdx,
        stripIdx,
        vertIdx,
        weights,
        vertex,
        normal,
    };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 64;
    static constexpr EStoredField kFields[] = {
        StoredScalarArray<uint8_t>(matrixIdx, "matrixIdx", 0, 4),
        StoredScalar<int32_t>(color, "color", 4),
        StoredScalar<int16_t>(subModelIdx, "subModelIdx", 8),
        StoredScalar<int16_t>(subModelShaderIdx, "subModelShaderIdx", 10),
        StoredScalar<int16_t>(stripIdx, "stripIdx", 12),
        StoredScalar<int16_t>(vertIdx, "vertIdx", 14),
        StoredScalarArray<float>(weights, "weights", 16, 4),
        StoredScalarArray<float>(vertex, "vertex", 32, 4),
        StoredScalarArray<float>(normal, "normal", 48, 4),
    };
};
static_assert(StoredRecordIsSound<EAttachmentVertLayout>());

constexpr uint32_t kModelSignature = MakeFourCC('M', 'O', 'D', 'L');
constexpr uint32_t kModelFirstVersion = 57;
constexpr uint32_t kModelLastVersion = 69;
constexpr uint32_t kModelShadowVersion = 69;  // the first with the three shadow bytes
constexpr uint32_t kModelLightPositions = 4;  // always stored, whatever the count says
