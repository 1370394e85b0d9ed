/*
 * Serialises a behaviour tree into one header record followed by its node records in list order,
 * and can wrap the result as a tree-set block. Both functions build into a local and move it out
 * at the end, so a failure leaves the caller's output unchanged.
 */
#include "tools/TreeAssembler.h"

#include <limits>
#include <string>
#include <utility>

WriteStatus AssembleTree(const AssembledTree& tree, std::vector<uint8_t>& record)
{
    // The stored count is a signed 16-bit number: 32,767 nodes pass, and one more would turn it
    // negative.
    if (tree.nodes.size() > size_t(std::numeric_limits<int16_t>::max())) {
        return WriteStatus::Failure("a tree of " + std::to_string(tree.nodes.size()) + " nodes");
    }
    using H = OrvelBehaviorTreeLayout;
    TStoredRecord<H> header;
    header.Set<H::structVersion>(tree.structVersion);
    header.Set<H::numNodes>(int16_t(tree.nodes.size()));
    header.Set<H::type>(tree.type);
    header.Set<H::numParams>(tree.numParams);
    header.Set<H::numLocals>(tree.numLocals);
    header.Set<H::treeVersion>(tree.treeVersion);
    std::vector<uint8_t> bytes(header.Bytes(), header.Bytes() + header.Size());

    using N = BehaviorNodeLayout;
    for (const AssembledNode& node : tree.nodes) {
        BehaviorNodeRecord stored;
        stored.Set<N::_primCode>(node.code);
        stored.Set<N::trueTrans>(node.trueTrans);
        stored.Set<N::falseTrans>(node.falseTrans);
        for (uint32_t i = 0; i < N::kParamCount; ++i) stored.SetAt<N::params>(i, node.params[i]);
        bytes.insert(bytes.end(), stored.Bytes(), stored.Bytes() + stored.Size());
    }
    record = std::move(bytes);
    return WriteStatus::Success();
}

WriteStatus AssembleTreeBlock(uint16_t id, const std::string& name, const AssembledTree& tree, TreeSetBlock& block)
{
    // Only id, name and data are set, so type and flags keep TreeSetBlock's defaults and replace
    // whatever block held before.
    TreeSetBlock assembled;
    assembled.id = id;
    assembled.name = name;
    WriteStatus status = AssembleTree(tree, assembled.data);
    if (!status.Ok()) return status;
    block = std::move(assembled);
    return WriteStatus::Success();
}
