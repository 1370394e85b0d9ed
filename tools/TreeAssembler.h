// Assembles behaviour-tree records: a header (record version, tree type,
// stored parameter and local counts, tree version) and nodes (the opcode or
// tree-id word, the true and false targets, four raw operand words), written
// through the record's one declaration, ready for a "BHAV" block of
// BuildTreeSetEntry. Everything is written as given, bad targets, counts and
// versions included, so tests can build the records the readers must meet.
// Used by the behaviour-tree tests and the demo data set.
#pragma once

#include "common/base/core/ByteOrder.h"
#include "target/game/simulator/qdata/OrvelBehaviorTree.h"
#include "target/game/simulator/qdata/PrimParamRecords.h"
#include "tools/TreeSetWriter.h"
#include "tools/WriteStatus.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct AssembledNode {
    int16_t code = 0;  // a primitive's opcode below 256, else a tree id; bit 15 as given
    uint8_t trueTrans = kBehaviorReturnTrue;
    uint8_t falseTrans = kBehaviorReturnFalse;
    std::array<int16_t, BehaviorNodeLayout::kParamCount> params{};
};

// The operands of a tree call that passes no arguments of its own.
inline constexpr std::array<int16_t, BehaviorNodeLayout::kParamCount> kDefaultTreeCallParams = {-1, -1, -1, -1};

// The operand words holding record's bytes, big-endian; the bytes a shorter
// record leaves are 0.
template <class Layout>
std::array<int16_t, BehaviorNodeLayout::kParamCount> AssembleOperands(const TStoredRecord<Layout>& record)
{
    static_assert(Layout::kStoredSize <= kPrimParamSize);
    uint8_t bytes[kPrimParamSize] = {};
    for (uint32_t i = 0; i < Layout::kStoredSize; ++i) bytes[i] = record.Bytes()[i];
    std::array<int16_t, BehaviorNodeLayout::kParamCount> words{};
    for (uint32_t i = 0; i < words.size(); ++i) words[i] = int16_t(LoadBE16(bytes + 2 * i));
    return words;
}

// The operand words of an Expression node.
inline std::array<int16_t, BehaviorNodeLayout::kParamCount> AssembleExpression(int8_t lhsOwner, int16_t lhsData, int8_t op,
                                                                               int8_t rhsOwner, int16_t rhsData)
{
    TStoredRecord<ExpressionParamLayout> r;
    r.Set<ExpressionParamLayout::lhsData>(lhsData);
    r.Set<ExpressionParamLayout::rhsData>(rhsData);
    r.Set<ExpressionParamLayout::opType>(op);
    r.Set<ExpressionParamLayout::lhsOwner>(lhsOwner);
    r.Set<ExpressionParamLayout::rhsOwner>(rhsOwner);
    return AssembleOperands(r);
}

struct AssembledTree {
    int16_t structVersion = int16_t(0x8002);
    uint8_t type = 0;
    uint8_t numParams = 0;
    uint8_t numLocals = 0;
    int32_t treeVersion = 0;
    std::vector<AssembledNode> nodes;
};

// The stored record, 12 + 12 × nodes bytes; fails past 32,767 nodes, which
// the count cannot hold.
WriteStatus AssembleTree(const AssembledTree& tree, std::vector<uint8_t>& record);

// A tree-set block of the tree under id and name.
WriteStatus AssembleTreeBlock(uint16_t id, const std::string& name, const AssembledTree& tree, TreeSetBlock& block);
