// Serialisable classes for the stream and graph tests, registered by
// TestStorables.cpp during static initialisation. Each counts its live
// instances so a test can see that a failed read freed what it made.
#pragma once

#include "common/base/core/EStorable.h"

#include <cstdint>
#include <vector>

class EFile;
class EStream;

// A value and two references, written as u32, ref, ref. Version 0.
class TestNode : public EStorable {
    ESTORABLE_DECLARE(TestNode)

public:
    TestNode() { ++s_live; }
    ~TestNode() override { --s_live; }

    void Write(EStream& s) const override;
    void Read(EStream& s) override;
    void Load(EFile& f) override;

    uint32_t m_value = 0;
    TestNode* m_a = nullptr;
    TestNode* m_b = nullptr;

    static int s_live;
};

// A TestNode with one more byte, version 2: its graphs carry an empty group
// for TestNode when no plain TestNode is in them.
class TestLeaf : public TestNode {
    ESTORABLE_DECLARE(TestLeaf)

public:
    void Write(EStream& s) const override;
    void Read(EStream& s) override;

    uint8_t m_extra = 0;
};

// Derived straight from EStorable, version 3, five body bytes.
class TestFive : public EStorable {
    ESTORABLE_DECLARE(TestFive)

public:
    TestFive() { ++s_live; }
    ~TestFive() override { --s_live; }

    void Write(EStream& s) const override;
    void Read(EStream& s) override;

    uint8_t m_bytes[5] = {1, 2, 3, 4, 5};
    static int s_live;
};

// Type keys, as the graph stores them.
uint32_t KeyOf(const char* name);

#include "common/base/core/HashTable.h"
#include "common/base/core/NodeList.h"
#include "common/base/core/RedBlackTree.h"

// Holds each container kind of object references, written and read with
// the container operators. Version 0; owns none of the nodes.
class TestHolder : public EStorable {
    ESTORABLE_DECLARE(TestHolder)

public:
    void Write(EStream& s) const override;
    void Read(EStream& s) override;

    THashTable<unsigned int, TestNode*> m_table{5};
    TRedBlackTree<unsigned int, TestNode*> m_tree;
    TNodeList<TestNode*> m_list{false};
};
