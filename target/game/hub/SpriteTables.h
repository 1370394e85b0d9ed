// Rows of the sprite quick data 0x0C33DB41: "SpriteIdToResIdNode" (a
// sprite's resource id, its shader and its on-screen properties; rows
// sorted by resID ascending) and "ECntrMdlLkupTable" (its first row lists
// the counter models: a counter's default model with the top, base and
// corner drawn for it). Big-endian quick data.
#pragma once

#include "common/base/core/StoredView.h"

#include <cstdint>

// Describes sprite and counter rows as they lie in big-endian storage and gives typed access to
// them in place. Each layout struct fixes the byte order, record size, field offsets and stored
// types, and the view class below it names a field by its enumerator to read it. Control runs from
// a row view to what it refers to: a sprite row leads to its properties record, and the counter
// table's row to a vector of counter records. A static_assert after each layout checks the
// description at compile time, so a layout change must keep enumerators, offsets, size and
// accessors in step.
struct SpritePropertiesLayout {
    enum Field : uint32_t { width, height, xpos, ypos, zpos };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 20;
    static constexpr EStoredField kFields[] = {
        StoredScalar<float>(width, "width", 0), StoredScalar<float>(height, "height", 4),
        StoredScalar<float>(xpos, "xpos", 8),   StoredScalar<float>(ypos, "ypos", 12),
        StoredScalar<float>(zpos, "zpos", 16),
    };
};
static_assert(StoredRecordIsSound<SpritePropertiesLayout>());

class SpriteProperties : public TStoredView<SpritePropertiesLayout> {
public:
    using TStoredView::TStoredView;
    float width() const { return Get<Layout::width>(); }
    float height() const { return Get<Layout::height>(); }
    float xpos() const { return Get<Layout::xpos>(); }
    float ypos() const { return Get<Layout::ypos>(); }
    float zpos() const { return Get<Layout::zpos>(); }
};

// The properties are held by reference, not inline: the slot at offset 8 takes the last 4 of the
// 12 bytes, whereas the record it leads to is 20 bytes long.
struct SpriteIdToResIdNodeLayout {
    enum Field : uint32_t { resID, shaderID, m_pProps };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 12;
    static constexpr EStoredField kFields[] = {
        StoredScalar<uint32_t>(resID, "resID", 0),
        StoredScalar<uint32_t>(shaderID, "shaderID", 4),
        StoredPointer(m_pProps, "m_pProps", 8),
    };
};
static_assert(StoredRecordIsSound<SpriteIdToResIdNodeLayout>());

// Test the view from props() for null before reading a size or position through it, since a row
// may carry none.
class SpriteIdToResIdNode : public TStoredView<SpriteIdToResIdNodeLayout> {
public:
    using TStoredView::TStoredView;
    uint32_t resID() const { return Get<Layout::resID>(); }
    uint32_t shaderID() const { return Get<Layout::shaderID>(); }
    // Null when the row has none.
    SpriteProperties props() const { return Record<SpriteProperties, Layout::m_pProps>(); }
};

// Four 32-bit ids packed without gaps, at 0, 4, 8 and 12, which gives the 16 bytes the table below
// uses as its element stride.
struct ECntrMdlLkupNodeLayout {
    enum Field : uint32_t { defaultID, counterTopID, counterBaseID, counterCornerID };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 16;
    static constexpr EStoredField kFields[] = {
        StoredScalar<uint32_t>(defaultID, "defaultID", 0),
        StoredScalar<uint32_t>(counterTopID, "counterTopID", 4),
        StoredScalar<uint32_t>(counterBaseID, "counterBaseID", 8),
        StoredScalar<uint32_t>(counterCornerID, "counterCornerID", 12),
    };
};
static_assert(StoredRecordIsSound<ECntrMdlLkupNodeLayout>());

class ECntrMdlLkupNode : public TStoredView<ECntrMdlLkupNodeLayout> {
public:
    using TStoredView::TStoredView;
    uint32_t defaultID() const { return Get<Layout::defaultID>(); }
    uint32_t counterTopID() const { return Get<Layout::counterTopID>(); }
    uint32_t counterBaseID() const { return Get<Layout::counterBaseID>(); }
    uint32_t counterCornerID() const { return Get<Layout::counterCornerID>(); }
};

// The row itself is one 4-byte vector slot. Elements are kStoredSize bytes apart, so counter 2
// starts 2 * 16 = 32 bytes past counter 0; taking the stride from the node layout keeps the two
// from drifting apart.
struct ECntrMdlLkupTableLayout {
    enum Field : uint32_t { vCounters };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 4;
    static constexpr EStoredField kFields[] = {
        StoredVector(vCounters, "vCounters", 0, ECntrMdlLkupNodeLayout::kStoredSize)};
};
static_assert(StoredRecordIsSound<ECntrMdlLkupTableLayout>());

class ECntrMdlLkupTable : public TStoredView<ECntrMdlLkupTableLayout> {
public:
    using TStoredView::TStoredView;
    // The element type here must be the view whose layout supplied the stride above, or the
    // elements would be read at the wrong offsets.
    VECTOR<ECntrMdlLkupNode> vCounters() const { return Vector<ECntrMdlLkupNode, Layout::vCounters>(); }
};
