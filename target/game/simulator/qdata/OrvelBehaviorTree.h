// OrvelBehaviorTree and BehaviorNode: the stored form of one behaviour tree,
// a 12-byte header and numNodes nodes of 12 bytes, big-endian, read in place
// from the tree set that holds it. Declared once for the views here and the
// tree assembler in tools/. A tree's view knows the length of the block it
// was found in: a record whose nodes do not fit there gives no view, so every
// node 0..numNodes-1 of a view lies inside its block.
#pragma once

#include "common/base/core/StoredView.h"

#include <cstdint>

struct OrvelBehaviorTreeLayout {
    enum Field : uint32_t { structVersion, numNodes, type, numParams, numLocals, unused1, treeVersion };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 12;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int16_t>(structVersion, "structVersion", 0),
        StoredScalar<int16_t>(numNodes, "numNodes", 2),
        StoredScalar<uint8_t>(type, "type", 4),
        StoredScalar<uint8_t>(numParams, "numParams", 5),
        StoredScalar<uint8_t>(numLocals, "numLocals", 6),
        StoredScalar<uint8_t>(unused1, "unused1", 7),
        StoredScalar<int32_t>(treeVersion, "treeVersion", 8),
    };
};
static_assert(StoredRecordIsSound<OrvelBehaviorTreeLayout>());

// One node: the word is a primitive's opcode or the id of the tree to call
// (_primCode and _treeID are its two names); the four operand words are a
// primitive's 8-byte operand record or a tree call's arguments.
struct BehaviorNodeLayout {
    enum Field : uint32_t { _primCode, trueTrans, falseTrans, params };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 12;
    static constexpr uint32_t kParamCount = 4;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int16_t>(_primCode, "_primCode", 0),
        StoredScalar<uint8_t>(trueTrans, "trueTrans", 2),
        StoredScalar<uint8_t>(falseTrans, "falseTrans", 3),
        StoredScalarArray<int16_t>(params, "params", 4, kParamCount),
    };
    static constexpr uint32_t kOperandOffset = 4;
    static constexpr uint32_t kOperandSize = 8;
};
static_assert(StoredRecordIsSound<BehaviorNodeLayout>());

// A node's targets: 0..kBehaviorLastNode a node of the same tree; the other
// values end the tree or are faults.
constexpr uint8_t kBehaviorLastNode = 250;
constexpr uint8_t kBehaviorErrorTarget = 253;
constexpr uint8_t kBehaviorReturnTrue = 254;
constexpr uint8_t kBehaviorReturnFalse = 255;

// Opcodes below this are primitives; from it up, tree ids.
constexpr int16_t kBehaviorFirstTreeID = 256;

// A node copied out of its tree, in the stored form.
using BehaviorNodeRecord = TStoredRecord<BehaviorNodeLayout>;

class BehaviorNode : public TStoredView<BehaviorNodeLayout> {
public:
    using TStoredView::TStoredView;

    // Bits 0..14 of the word; bit 15 is not part of the code.
    int16_t GetPrimCode() const { return IsNull() ? int16_t(0) : int16_t(Get<Layout::_primCode>() & 0x7FFF); }
    int16_t GetTreeID() const { return GetPrimCode(); }
    bool IsPrimitive() const { return GetPrimCode() < kBehaviorFirstTreeID; }
    uint8_t GetTrueTrans() const { return IsNull() ? uint8_t(0) : Get<Layout::trueTrans>(); }
    uint8_t GetFalseTrans() const { return IsNull() ? uint8_t(0) : Get<Layout::falseTrans>(); }
    // Operand word i (0..3); 0 outside.
    int16_t GetParam(uint32_t i) const { return IsNull() ? int16_t(0) : GetAt<Layout::params>(i); }
    // The 8 operand bytes, as stored; null for the null view.
    const uint8_t* GetOperandBytes() const { return IsNull() ? nullptr : Bytes() + Layout::kOperandOffset; }
    // All four operand words 0xFFFF: a tree call that passes no arguments of
    // its own.
    bool IsDefaultParam() const
    {
        for (uint32_t i = 0; i < Layout::kParamCount; ++i) {
            if (uint16_t(GetParam(i)) != 0xFFFF) return false;
        }
        return true;
    }
};

class OrvelBehaviorTree : public TStoredView<OrvelBehaviorTreeLayout> {
public:
    static constexpr int16_t kVersionFixedCounts = int16_t(0x8000);
    static constexpr int16_t kVersionCappedCounts = int16_t(0x8001);
    static constexpr uint8_t kMaxCappedCount = 4;
    // The tree type whose entry node its caller names.
    static constexpr uint8_t kTypeCallerEntry = 4;

    // The null view.
    OrvelBehaviorTree() = default;

    // The record at pBytes, in a block with blockSize bytes from pBytes on;
    // the null view for a null pointer, a negative node count, or a header or
    // nodes that do not fit in the block.
    static OrvelBehaviorTree InBlock(const uint8_t* pBytes, uint32_t blockSize)
    {
        if (!pBytes || blockSize < Layout::kStoredSize) return {};
        const int16_t numNodes = StoredGet<Layout, Layout::numNodes>(pBytes);
        if (numNodes < 0) return {};
        const uint64_t size = Layout::kStoredSize + uint64_t(numNodes) * BehaviorNodeLayout::kStoredSize;
        if (size > blockSize) return {};
        return OrvelBehaviorTree(pBytes, blockSize);
    }

    uint32_t GetBlockSize() const { return m_blockSize; }
    // 12 + 12 × numNodes.
    uint32_t GetRecordSize() const
    {
        return IsNull() ? 0 : Layout::kStoredSize + uint32_t(GetNumNodes()) * BehaviorNodeLayout::kStoredSize;
    }

    int16_t GetStructVersion() const { return IsNull() ? int16_t(0) : Get<Layout::structVersion>(); }
    int16_t GetNumNodes() const { return IsNull() ? int16_t(0) : Get<Layout::numNodes>(); }
    uint8_t GetType() const { return IsNull() ? uint8_t(0) : Get<Layout::type>(); }
    // The counts the record's version gives, whatever is stored.
    uint8_t GetNumParams() const
    {
        if (GetStructVersion() == kVersionFixedCounts) return kMaxCappedCount;
        return Capped(IsNull() ? uint8_t(0) : Get<Layout::numParams>());
    }
    uint8_t GetNumLocals() const
    {
        if (GetStructVersion() == kVersionFixedCounts) return 0;
        return Capped(IsNull() ? uint8_t(0) : Get<Layout::numLocals>());
    }
    // Only the low byte of the stored word is the version.
    uint8_t GetTreeVersion() const { return IsNull() ? uint8_t(0) : uint8_t(Get<Layout::treeVersion>() & 0xFF); }

    // Node n; the null view outside 0..numNodes-1.
    BehaviorNode GetNode(int32_t n) const
    {
        if (n < 0 || n >= GetNumNodes()) return {};
        return BehaviorNode(Bytes() + Layout::kStoredSize + uint32_t(n) * BehaviorNodeLayout::kStoredSize);
    }

private:
    OrvelBehaviorTree(const uint8_t* pBytes, uint32_t blockSize) : TStoredView(pBytes), m_blockSize(blockSize) {}

    uint8_t Capped(uint8_t stored) const
    {
        if (GetStructVersion() == kVersionCappedCounts && stored > kMaxCappedCount) return kMaxCappedCount;
        return stored;
    }

    uint32_t m_blockSize = 0;
};
