// The stored records of a model's auxiliary nodes, declared once for the
// node readers (ENCamera.h, ENLattice.h), the model's lattice volumes and the
// writers in tools/. Every record opens with a marker word (0: a node
// follows); the head of a camera or dummy is 76 bytes, its keys 96 or 80
// bytes; a lattice's head, shared by the B-spline volumes, is 152 bytes and
// its points follow as three floats each. All big-endian.
#pragma once

#include "common/base/core/ByteOrder.h"
#include "common/base/core/StoredRecord.h"

#include <cstdint>

// Marker, 64-character name, id, key count.
struct ENNodeHeadLayout {
    enum Field : uint32_t { marker, name, id, keys };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 76;
    static constexpr uint32_t kNameSize = 64;
    static constexpr EStoredField kFields[] = {
        StoredScalar<uint32_t>(marker, "marker", 0),
        StoredScalarArray<uint8_t>(name, "name", 4, kNameSize),
        StoredScalar<int32_t>(id, "id", 68),
        StoredScalar<int32_t>(keys, "keys", 72),
    };
};
static_assert(StoredRecordIsSound<ENNodeHeadLayout>());

struct ENDummyKeyLayout {
    enum Field : uint32_t { m_nTime, m_position, m_orientation };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 80;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int32_t>(m_nTime, "m_nTime", 0),
        StoredScalarArray<float>(m_position, "m_position", 4, 3),
        StoredScalarArray<float>(m_orientation, "m_orientation", 16, 16),
    };
};
static_assert(StoredRecordIsSound<ENDummyKeyLayout>());

// A dummy key followed by the lens values.
struct ENCameraKeyLayout {
    enum Field : uint32_t {
        m_nTime,
        m_position,
        m_orientation,
        m_fFOV,
        m_fTargetDistance,
        m_fNearRange,
        m_fFarRange,
    };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 96;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int32_t>(m_nTime, "m_nTime", 0),
        StoredScalarArray<float>(m_position, "m_position", 4, 3),
        StoredScalarArray<float>(m_orientation, "m_orientation", 16, 16),
        StoredScalar<float>(m_fFOV, "m_fFOV", 80),
        StoredScalar<float>(m_fTargetDistance, "m_fTargetDistance", 84),
        StoredScalar<float>(m_fNearRange, "m_fNearRange", 88),
        StoredScalar<float>(m_fFarRange, "m_fFarRange", 92),
    };
};
static_assert(StoredRecordIsSound<ENCameraKeyLayout>());

// Marker, 128-character name, id, the three axis counts and the key count;
// the lattice nodes and the B-spline volumes both start so.
struct LatticeHeadLayout {
    enum Field : uint32_t { marker, name, id, numX, numY, numZ, keys };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 152;
    static constexpr uint32_t kNameSize = 128;
    static constexpr EStoredField kFields[] = {
        StoredScalar<uint32_t>(marker, "marker", 0),
        StoredScalarArray<uint8_t>(name, "name", 4, kNameSize),
        StoredScalar<int32_t>(id, "id", 132),
        StoredScalar<int32_t>(numX, "numX", 136),
        StoredScalar<int32_t>(numY, "numY", 140),
        StoredScalar<int32_t>(numZ, "numZ", 144),
        StoredScalar<int32_t>(keys, "keys", 148),
    };
};
static_assert(StoredRecordIsSound<LatticeHeadLayout>());

// The marker alone ends a record that holds no node.
constexpr uint32_t kNodeMarkerSize = 4;
// A control point as stored: x, y, z floats.
constexpr uint32_t kNodePointSize = 12;
