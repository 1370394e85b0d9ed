/*
 * Gives the storable classes used by tests their stream code, and registers them at startup with a
 * number and a base class. Reading must take the members in the order writing put them, since
 * nothing in the stream marks where one ends.
 */
#include "tests/common/base/core/TestStorables.h"

#include "common/base/core/ContainerOperators.h"
#include "common/base/core/EChecksum.h"
#include "common/base/core/FileOperators.h"
#include "common/base/core/StreamOperators.h"

int TestNode::s_live = 0;
int TestFive::s_live = 0;

ESTORABLE_DEFINE(TestNode)
ESTORABLE_DEFINE(TestLeaf)
ESTORABLE_DEFINE(TestFive)
ESTORABLE_DEFINE(TestHolder)

ESTORABLE_REGISTER_AT_STARTUP(TestNode, 0, EStorable)
ESTORABLE_REGISTER_AT_STARTUP(TestLeaf, 2, TestNode)
ESTORABLE_REGISTER_AT_STARTUP(TestFive, 3, EStorable)
ESTORABLE_REGISTER_AT_STARTUP(TestHolder, 0, EStorable)

void TestNode::Write(EStream& s) const { s << m_value << m_a << m_b; }
void TestNode::Read(EStream& s) { s >> m_value >> m_a >> m_b; }
void TestNode::Load(EFile& f) { f >> m_value >> m_a >> m_b; }

void TestLeaf::Write(EStream& s) const
{
    TestNode::Write(s);
    s << m_extra;
}

void TestLeaf::Read(EStream& s)
{
    // The base part was written first, so it must be read first.
    TestNode::Read(s);
    s >> m_extra;
}

// The array goes out as raw bytes with no length before it.
void TestFive::Write(EStream& s) const { s.WriteExact(m_bytes, sizeof m_bytes); }
void TestFive::Read(EStream& s) { s.ReadExact(m_bytes, sizeof m_bytes); }

void TestHolder::Write(EStream& s) const { s << m_table << m_tree << m_list; }
void TestHolder::Read(EStream& s) { s >> m_table >> m_tree >> m_list; }

uint32_t KeyOf(const char* name) { return EChecksum::Compute(name); }
