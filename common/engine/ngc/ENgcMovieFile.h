// The movie file's stored records, big-endian as on the disc, declared once
// for the movie player, its fuzz target and the movie writer in tools/. A movie
// is a 48-byte header, a component table, one description per component,
// an optional frame offset table and the frames. Every offset in the header
// counts from the start of the movie.
//
// A frame is the next frame's size, the previous frame's size and one size
// per component (u32 each), then the components' data in table order. The
// video component is one baseline 4:2:0 JPEG image of the movie's size; the
// audio component holds sndNumTracks tracks of the stated size one after
// another, each interleaved big-endian 16-bit stereo samples.
#pragma once

#include "common/base/core/StoredRecord.h"

#include <cstdint>

inline constexpr uint32_t THP_MAGIC = 0x54485000;  // "THP" and a terminating zero
inline constexpr uint32_t THP_VERSION = 0x11000;
inline constexpr uint32_t THP_COMP_MAX = 16;
inline constexpr uint8_t THP_VIDEO_COMP = 0;
inline constexpr uint8_t THP_AUDIO_COMP = 1;
inline constexpr uint8_t THP_NOCOMP_COMP = 0xFF;
// The bytes before a frame's component sizes: the next and previous sizes.
inline constexpr uint32_t THP_FRAME_HEAD_BYTES = 8;

struct THPHeaderLayout {
    enum Field : uint32_t {
        magic,
        version,
        bufSize,
        audioMaxSamples,
        frameRate,
        numFrames,
        firstFrameSize,
        movieDataSize,
        compInfoDataOffsets,
        offsetDataOffsets,
        movieDataOffsets,
        finalFrameDataOffsets,
    };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 48;
    static constexpr EStoredField kFields[] = {
        StoredScalar<uint32_t>(magic, "magic", 0),
        StoredScalar<uint32_t>(version, "version", 4),
        StoredScalar<uint32_t>(bufSize, "bufSize", 8),
        StoredScalar<uint32_t>(audioMaxSamples, "audioMaxSamples", 12),
        StoredScalar<float>(frameRate, "frameRate", 16),
        StoredScalar<uint32_t>(numFrames, "numFrames", 20),
        StoredScalar<uint32_t>(firstFrameSize, "firstFrameSize", 24),
        StoredScalar<uint32_t>(movieDataSize, "movieDataSize", 28),
        StoredScalar<uint32_t>(compInfoDataOffsets, "compInfoDataOffsets", 32),
        StoredScalar<uint32_t>(offsetDataOffsets, "offsetDataOffsets", 36),
        StoredScalar<uint32_t>(movieDataOffsets, "movieDataOffsets", 40),
        StoredScalar<uint32_t>(finalFrameDataOffsets, "finalFrameDataOffsets", 44),
    };
};
static_assert(StoredRecordIsSound<THPHeaderLayout>());
using THPHeader = TStoredRecord<THPHeaderLayout>;

struct THPFrameCompInfoLayout {
    enum Field : uint32_t { numComponents, frameComp };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 20;
    static constexpr EStoredField kFields[] = {
        StoredScalar<uint32_t>(numComponents, "numComponents", 0),
        StoredScalarArray<uint8_t>(frameComp, "frameComp", 4, THP_COMP_MAX),
    };
};
static_assert(StoredRecordIsSound<THPFrameCompInfoLayout>());
using THPFrameCompInfo = TStoredRecord<THPFrameCompInfoLayout>;

// videoType bit 0 or 1: interlaced material that starts on the even or the
// odd field.
struct THPVideoInfoLayout {
    enum Field : uint32_t { xSize, ySize, videoType };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 12;
    static constexpr EStoredField kFields[] = {
        StoredScalar<uint32_t>(xSize, "xSize", 0),
        StoredScalar<uint32_t>(ySize, "ySize", 4),
        StoredScalar<uint32_t>(videoType, "videoType", 8),
    };
};
static_assert(StoredRecordIsSound<THPVideoInfoLayout>());
using THPVideoInfo = TStoredRecord<THPVideoInfoLayout>;

struct THPAudioInfoLayout {
    enum Field : uint32_t { sndChannels, sndFrequency, sndNumSamples, sndNumTracks };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 16;
    static constexpr EStoredField kFields[] = {
        StoredScalar<uint32_t>(sndChannels, "sndChannels", 0),
        StoredScalar<uint32_t>(sndFrequency, "sndFrequency", 4),
        StoredScalar<uint32_t>(sndNumSamples, "sndNumSamples", 8),
        StoredScalar<uint32_t>(sndNumTracks, "sndNumTracks", 12),
    };
};
static_assert(StoredRecordIsSound<THPAudioInfoLayout>());
using THPAudioInfo = TStoredRecord<THPAudioInfoLayout>;
