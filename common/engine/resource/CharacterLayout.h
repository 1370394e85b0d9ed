// The stored records of a character archive entry ('CHRC'), declared once
// for the reader (Character.h) and the writer in tools/. After the data
// header (or, in the headerless form, a zero-terminated name the reader
// drops): the node count, then each node: its head, its child indices
// (32-bit each), its body and its zero-terminated name; then the bounds.
// Everything is big-endian and packed without alignment.
#pragma once

#include "common/base/core/ByteOrder.h"
#include "common/base/core/StoredRecord.h"

#include <cstdint>

struct CharacterNodeHeadLayout {
    enum Field : uint32_t { nParentIndex, childCount };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 8;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int32_t>(nParentIndex, "nParentIndex", 0),
        StoredScalar<uint32_t>(childCount, "childCount", 4),
    };
};
static_assert(StoredRecordIsSound<CharacterNodeHeadLayout>());

// The pivot, the local rotation and its two matrices. Each matrix is 16
// floats row after row from its field's offset; the field names the first.
struct CharacterNodeBodyLayout {
    enum Field : uint32_t {
        vPivotX,
        vPivotY,
        vPivotZ,
        qLocalX,
        qLocalY,
        qLocalZ,
        qLocalW,
        localRotIsIdentity,
        mLocalRot,
        mInvLocalRot,
    };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 157;
    static constexpr uint32_t kMatrixFloats = 16;
    static constexpr EStoredField kFields[] = {
        StoredScalar<float>(vPivotX, "vPivotX", 0),
        StoredScalar<float>(vPivotY, "vPivotY", 4),
        StoredScalar<float>(vPivotZ, "vPivotZ", 8),
        StoredScalar<float>(qLocalX, "qLocalX", 12),
        StoredScalar<float>(qLocalY, "qLocalY", 16),
        StoredScalar<float>(qLocalZ, "qLocalZ", 20),
        StoredScalar<float>(qLocalW, "qLocalW", 24),
        StoredScalar<uint8_t>(localRotIsIdentity, "localRotIsIdentity", 28),
        StoredScalar<float>(mLocalRot, "mLocalRot", 29),
        StoredScalar<float>(mInvLocalRot, "mInvLocalRot", 93),
    };
    // Where element i of the matrix whose first element is field F lies.
    template <Field F>
    static constexpr uint32_t MatrixElementOffset(uint32_t i)
    {
        return kStoredFieldOf<CharacterNodeBodyLayout, F>.offset + 4 * i;
    }
};
static_assert(StoredRecordIsSound<CharacterNodeBodyLayout>());
static_assert(CharacterNodeBodyLayout::MatrixElementOffset<CharacterNodeBodyLayout::mLocalRot>(16) ==
              kStoredFieldOf<CharacterNodeBodyLayout, CharacterNodeBodyLayout::mInvLocalRot>.offset);
static_assert(CharacterNodeBodyLayout::MatrixElementOffset<CharacterNodeBodyLayout::mInvLocalRot>(16) ==
              CharacterNodeBodyLayout::kStoredSize);

struct CharacterBoundsLayout {
    enum Field : uint32_t { vCenterX, vCenterY, vCenterZ, radius, m_radius };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 20;
    static constexpr EStoredField kFields[] = {
        StoredScalar<float>(vCenterX, "vCenterX", 0),
        StoredScalar<float>(vCenterY, "vCenterY", 4),
        StoredScalar<float>(vCenterZ, "vCenterZ", 8),
        StoredScalar<float>(radius, "radius", 12),
        StoredScalar<float>(m_radius, "m_radius", 16),
    };
};
static_assert(StoredRecordIsSound<CharacterBoundsLayout>());

constexpr uint32_t kCharacterSignature = MakeFourCC('C', 'H', 'R', 'C');
constexpr uint32_t kCharacterVersion = 9;
constexpr uint32_t kCharacterWordSize = 4;
// The least a node takes: its head, its body and a name's terminator.
constexpr uint32_t kCharacterNodeLeastSize =
    CharacterNodeHeadLayout::kStoredSize + CharacterNodeBodyLayout::kStoredSize + 1;
