// Object graphs and streamed containers from arbitrary bytes. The first byte
// picks the reader: 0 a graph through a memory stream, 1 a graph through a
// memory EFile (each object's Load), 2 a hash table through a stream, 3 a
// red-black tree of object references through an EFile. Nothing may be read
// outside the input, a failed read must free every object it made (leak
// detection checks), and whatever reads must write back to bytes that read
// and write again to themselves.
//
// Run with OV_FUZZ_SEEDS_DIR=<dir> to write the seed corpus (graphs and
// containers made by the writers) into <dir> and stop; fuzz/corpus/ holds it.
#include "common/base/core/ContainerOperators.h"
#include "common/base/core/EBoundTreeNode.h"
#include "common/base/core/EMemoryFile.h"
#include "common/base/core/EMemoryStreams.h"
#include "fuzz/FuzzHeaps.h"
#include "fuzz/FuzzSeeds.h"
#include "fuzz/FuzzStorables.h"

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

void Check(bool ok)
{
    if (!ok) std::abort();
}

EStorable* ReadGraph(const std::vector<uint8_t>& bytes)
{
    EMemoryReadStream in(bytes.data(), static_cast<uint32_t>(bytes.size()));
    EStorable* root = nullptr;
    in >> root;
    Check(!in.HasError() && in.GetBytesLeft() == 0);
    return root;
}

// A graph that read writes to bytes that read and write to themselves.
void CheckGraphRoundTrip(const EStorable* root)
{
    const std::vector<uint8_t> first = WriteGraph(root);
    const std::set<EStorable*> before = Live();
    EStorable* again = ReadGraph(first);
    const std::vector<uint8_t> second = WriteGraph(again);
    Check(first == second);
    FreeAll(again, before);
}

void GraphFromStream(const uint8_t* data, size_t size)
{
    EMemoryReadStream in(data, static_cast<uint32_t>(size));
    EStorable* root = nullptr;
    in >> root;
    if (root == nullptr) {
        // Only a count of 0, the null reference, reads as nothing without error.
        Check(in.HasError() || LoadBE32(data) == 0);
        Check(Live().empty());
        return;
    }
    CheckGraphRoundTrip(root);
    FreeAll(root);
}

void GraphFromFile(const uint8_t* data, size_t size)
{
    EMemoryFile file(data, static_cast<uint32_t>(size));
    EStorable* root = nullptr;
    file >> root;
    Check(!file.IsStreaming());
    if (root == nullptr) {
        Check(Live().empty());
        return;
    }
    Check(!file.HasError());
    FreeAll(root);
}

void HashTableFromStream(const uint8_t* data, size_t size)
{
    EMemoryReadStream in(data, static_cast<uint32_t>(size));
    THashTable<unsigned int, int> table(237);
    in >> table;
    Check(table.GetTableSize() >= 1);
    if (in.HasError()) {
        Check(table.GetSize() == 0);
        return;
    }
    EMemoryWriteStream out;
    out << table;
    const std::vector<uint8_t> first = Bytes(out);
    Check(first.size() == static_cast<size_t>(in.GetPos()));
    EMemoryReadStream again(first.data(), static_cast<uint32_t>(first.size()));
    THashTable<unsigned int, int> copy(3);
    again >> copy;
    EMemoryWriteStream out2;
    out2 << copy;
    Check(!again.HasError() && Bytes(out2) == first);
}

void TreeFromFile(const uint8_t* data, size_t size)
{
    EMemoryFile file(data, static_cast<uint32_t>(size));
    TRedBlackTree<unsigned int, FuzzNode*> tree;
    file >> tree;
    if (file.HasError()) Check(tree.GetSize() == 0);
    tree.RemoveAll();
    FreeAll(nullptr);
}

void WriteSeeds(const std::string& dir)
{
    FuzzNode a, b, c;
    EBoundTreeNode top, left;
    top.m_pChildren[0] = &left;
    left.m_pParent = &top;
    a.m_value = 1;
    a.m_name = "alpha";
    a.m_a = &b;
    a.m_box = &top;
    b.m_b = &a;
    c.m_a = &c;
    FuzzHolder holder;
    holder.m_kerning.Insert(65, -2, false);
    holder.m_glyphs.Insert(66, &a, false);
    holder.m_tree.SetValue(3, &c);
    holder.m_list.AddTail(&b);
    const std::vector<uint8_t> graph = WriteGraph(&holder);
    WriteFuzzSeed(dir, "graph-stream", 0, graph);
    WriteFuzzSeed(dir, "graph-file", 1, graph);
    WriteFuzzSeed(dir, "graph-node", 0, WriteGraph(&a));

    EMemoryWriteStream table;
    table << holder.m_kerning;
    WriteFuzzSeed(dir, "hash-table", 2, Bytes(table));

    EMemoryWriteStream tree;
    tree << holder.m_tree;
    WriteFuzzSeed(dir, "tree-file", 3, Bytes(tree));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSetUpHeaps();
    WriteFuzzSeedsIfAsked(WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 1u << 20) return 0;
    switch (data[0] % 4) {
        case 0: GraphFromStream(data + 1, size - 1); break;
        case 1: GraphFromFile(data + 1, size - 1); break;
        case 2: HashTableFromStream(data + 1, size - 1); break;
        default: TreeFromFile(data + 1, size - 1); break;
    }
    Check(Live().empty());
    return 0;
}
