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

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

void Check(bool ok)
{
    if (!ok) std::abort();
}

// Every fuzz object alive, so what a read made can be freed after it.
std::set<EStorable*>& Live()
{
    static std::set<EStorable*> live;
    return live;
}

// Version 1; layout 0 has no name.
class FuzzNode : public EStorable {
    ESTORABLE_DECLARE(FuzzNode)

public:
    FuzzNode() { Live().insert(this); }
    ~FuzzNode() override { Live().erase(this); }

    void Write(EStream& s) const override { s << m_value << m_flag << m_v << m_name << m_a << m_b << m_box; }
    void Read(EStream& s) override
    {
        s >> m_value >> m_flag >> m_v;
        if (m_typeInfo.GetReadVersion() >= 1) s >> m_name;
        s >> m_a >> m_b >> m_box;
    }
    void Load(EFile& f) override
    {
        uint8_t flag = 0;
        f >> m_value;
        f.ReadExact(&flag, 1);
        m_flag = flag != 0;
        f >> m_v;
        if (m_typeInfo.GetReadVersion() >= 1) f >> m_name;
        f >> m_a >> m_b >> m_box;
    }

    uint32_t m_value = 0;
    bool m_flag = false;
    EVec3 m_v{0.0f};
    EString m_name;
    FuzzNode* m_a = nullptr;
    FuzzNode* m_b = nullptr;
    EBoundTreeNode* m_box = nullptr;
};

class FuzzHolder : public EStorable {
    ESTORABLE_DECLARE(FuzzHolder)

public:
    FuzzHolder() { Live().insert(this); }
    ~FuzzHolder() override { Live().erase(this); }

    void Write(EStream& s) const override { s << m_kerning << m_glyphs << m_tree << m_matrix << m_list; }
    void Read(EStream& s) override { s >> m_kerning >> m_glyphs >> m_tree >> m_matrix >> m_list; }
    void Load(EFile& f) override
    {
        f >> m_kerning >> m_glyphs >> m_tree;
        for (float& element : m_matrix.d) f >> element;
        uint32_t count = 0;
        f >> count;
        if (uint64_t(count) * 4 > f.GetBytesLeft()) {
            f.SetError();
            return;
        }
        for (uint32_t i = 0; i < count && !f.HasError(); ++i) {
            FuzzNode* node = nullptr;
            f >> node;
            m_list.AddTail(node);
        }
    }

    THashTable<unsigned int, int> m_kerning{7};
    THashTable<unsigned int, FuzzNode*> m_glyphs{5};
    TRedBlackTree<unsigned int, FuzzNode*> m_tree;
    TNodeList<FuzzNode*> m_list{false};
    EMat4 m_matrix = EMat4().Id();
};

ESTORABLE_DEFINE(FuzzNode)
ESTORABLE_DEFINE(FuzzHolder)

}  // namespace

ESTORABLE_REGISTER_AT_STARTUP(FuzzNode, 1, EStorable)
ESTORABLE_REGISTER_AT_STARTUP(FuzzHolder, 0, EStorable)

namespace {

void CollectBoxes(EBoundTreeNode* node, std::set<EStorable*>& all)
{
    while (node && all.insert(node).second) {
        CollectBoxes(node->m_pChildren[0], all);
        CollectBoxes(node->m_pChildren[1], all);
        node = node->m_pParent;
    }
}

// Frees root and every object read with it: the fuzz objects that came alive
// since before, and the bound-tree nodes they reach (nothing else can hold a
// reference).
void FreeAll(EStorable* root, const std::set<EStorable*>& before = {})
{
    std::set<EStorable*> all;
    for (EStorable* p : Live()) {
        if (!before.contains(p)) all.insert(p);
    }
    if (root) all.insert(root);
    for (EStorable* p : std::set<EStorable*>(all)) {
        if (auto* node = StorableCast<FuzzNode>(p)) CollectBoxes(node->m_box, all);
        if (auto* box = StorableCast<EBoundTreeNode>(p)) CollectBoxes(box, all);
    }
    for (EStorable* p : all) p->SafeDelete();
}

std::vector<uint8_t> Bytes(const EMemoryWriteStream& out)
{
    std::vector<uint8_t> bytes(out.GetLength());
    out.CopyOut(bytes.data(), 0, out.GetLength());
    return bytes;
}

std::vector<uint8_t> WriteGraph(const EStorable* root)
{
    EMemoryWriteStream out;
    out << root;
    Check(!out.HasError());
    return Bytes(out);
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

void WriteSeed(const std::string& dir, const std::string& name, uint8_t mode, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(dir + "/" + name, std::ios::binary);
    out.put(static_cast<char>(mode));
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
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
    WriteSeed(dir, "graph-stream", 0, graph);
    WriteSeed(dir, "graph-file", 1, graph);
    WriteSeed(dir, "graph-node", 0, WriteGraph(&a));

    EMemoryWriteStream table;
    table << holder.m_kerning;
    WriteSeed(dir, "hash-table", 2, Bytes(table));

    EMemoryWriteStream tree;
    tree << holder.m_tree;
    WriteSeed(dir, "tree-file", 3, Bytes(tree));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (const char* dir = std::getenv("OV_FUZZ_SEEDS_DIR")) {
        WriteSeeds(dir);
        std::exit(0);
    }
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
