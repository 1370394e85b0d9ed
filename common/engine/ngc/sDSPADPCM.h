// sDSPADPCM: the 96-byte header of a DSP-ADPCM sample, big-endian as stored,
// declared once for the sample loader, the effect voices and the writer in
// tools/. The sample's data (num_adpcm_nibbles / 2 bytes, 8-byte frames of
// a predictor-scale byte and 14 four-bit samples) follows it. A non-zero
// first pad word (byte 74) marks a looping sample.
#pragma once

#include "common/base/core/StoredRecord.h"

#include <cstdint>

struct sDSPADPCMLayout {
    enum Field : uint32_t {
        num_samples,
        num_adpcm_nibbles,
        sample_rate,
        loop_flag,
        format,
        sa,
        ea,
        ca,
        coef,
        gain,
        ps,
        yn1,
        yn2,
        lps,
        lyn1,
        lyn2,
        pad,
    };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 96;
    static constexpr EStoredField kFields[] = {
        StoredScalar<uint32_t>(num_samples, "num_samples", 0),
        StoredScalar<uint32_t>(num_adpcm_nibbles, "num_adpcm_nibbles", 4),
        StoredScalar<uint32_t>(sample_rate, "sample_rate", 8),
        StoredScalar<uint16_t>(loop_flag, "loop_flag", 12),
        StoredScalar<uint16_t>(format, "format", 14),
        StoredScalar<uint32_t>(sa, "sa", 16),
        StoredScalar<uint32_t>(ea, "ea", 20),
        StoredScalar<uint32_t>(ca, "ca", 24),
        StoredScalarArray<int16_t>(coef, "coef", 28, 16),
        StoredScalar<uint16_t>(gain, "gain", 60),
        StoredScalar<uint16_t>(ps, "ps", 62),
        StoredScalar<int16_t>(yn1, "yn1", 64),
        StoredScalar<int16_t>(yn2, "yn2", 66),
        StoredScalar<uint16_t>(lps, "lps", 68),
        StoredScalar<int16_t>(lyn1, "lyn1", 70),
        StoredScalar<int16_t>(lyn2, "lyn2", 72),
        StoredScalarArray<uint16_t>(pad, "pad", 74, 11),
    };
};
static_assert(StoredRecordIsSound<sDSPADPCMLayout>());

// The header kept in its stored form, wherever it lives.
using sDSPADPCM = TStoredRecord<sDSPADPCMLayout>;
inline constexpr uint32_t kDSPADPCMHeaderSize = sDSPADPCMLayout::kStoredSize;
