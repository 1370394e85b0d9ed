// Writes the records of a model's auxiliary nodes through the declarations
// the readers use (common/base/core/NodeLayout.h): camera and dummy records
// with their 96- and 80-byte keys, and lattice records, whose layout the
// model's B-spline volumes share (a key is then one shape of the volume).
// Counts are written as given, so tests can store what a reader refuses.
// Used by the node, volume and model tests, the fuzz seeds and the demo data.
#pragma once

#include "common/base/core/ByteStream.h"
#include "tools/WriteStatus.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct NodeKeyFields {
    int32_t time = 0;
    std::array<float, 3> position{0, 0, 0};
    std::array<float, 16> orientation{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Written for cameras only.
    float fov = 0.0f;
    float targetDistance = 0.0f;
    float nearRange = 0.0f;
    float farRange = 0.0f;
};

struct NodeFields {
    uint32_t marker = 0;  // not 0: the record is the marker alone
    std::string name;     // at most 64 bytes, padded with NULs
    int32_t id = 0;
    std::optional<int32_t> keyCount;  // the stored count, when not keys.size()
    std::vector<NodeKeyFields> keys;
};

// A lattice node or a B-spline volume: counts and, per key, the points in
// grid order (z fastest, x slowest).
struct LatticeRecordFields {
    uint32_t marker = 0;
    std::string name;  // at most 128 bytes
    int32_t id = 0;
    int32_t numX = 0;
    int32_t numY = 0;
    int32_t numZ = 0;
    std::optional<int32_t> keyCount;
    std::vector<std::vector<std::array<float, 3>>> keys;
};

// Each appends one record; a name too long for its field is refused and
// nothing is written.
WriteStatus AppendDummyRecord(EByteWriter& out, const NodeFields& node);
WriteStatus AppendCameraRecord(EByteWriter& out, const NodeFields& node);
WriteStatus AppendLatticeRecord(EByteWriter& out, const LatticeRecordFields& lattice);

// The bytes of one record alone.
std::vector<uint8_t> DummyRecord(const NodeFields& node);
std::vector<uint8_t> CameraRecord(const NodeFields& node);
std::vector<uint8_t> LatticeRecord(const LatticeRecordFields& lattice);
