// The serialisable classes the graph and stream fuzz targets read: a node
// with plain values, a name (from layout 1 on) and references to nodes and
// bound-tree nodes, and a holder of the streamed containers; with the set of
// those alive, so whatever a read made can be freed after it. Each fuzz
// target is one translation unit, so the classes' records are defined here.
#pragma once

#include "common/base/core/ContainerOperators.h"
#include "common/base/core/EBoundTreeNode.h"
#include "common/base/core/EMemoryStreams.h"

#include <cstdint>
#include <cstdlib>
#include <set>
#include <vector>

// Every fuzz object alive, so what a read made can be freed after it.
inline std::set<EStorable*>& Live()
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
ESTORABLE_REGISTER_AT_STARTUP(FuzzNode, 1, EStorable)
ESTORABLE_REGISTER_AT_STARTUP(FuzzHolder, 0, EStorable)

inline void CollectBoxes(EBoundTreeNode* node, std::set<EStorable*>& all)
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
inline void FreeAll(EStorable* root, const std::set<EStorable*>& before = {})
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

inline std::vector<uint8_t> Bytes(const EMemoryWriteStream& out)
{
    std::vector<uint8_t> bytes(out.GetLength());
    out.CopyOut(bytes.data(), 0, out.GetLength());
    return bytes;
}

inline std::vector<uint8_t> WriteGraph(const EStorable* root)
{
    EMemoryWriteStream out;
    out << root;
    if (out.HasError()) std::abort();
    return Bytes(out);
}
