/*
 * Serialises a root object and the objects reached through its references in two stages.
 * WriteBodies drains a queue and collects each object's bytes in m_bodies, while WriteReference
 * leaves a gap for every reference and notes objects not met before. WriteTarget then fixes the
 * final order by class, fills the gaps and copies everything to the target. Body spans, group
 * members and final positions share one numbering, the order in which bodies were written. Write
 * leaves these tables filled, so each graph needs a fresh writer.
 */
#include "common/base/core/EGraphWriter.h"

#include "common/base/core/ByteOrder.h"
#include "common/base/core/EStorable.h"
#include "common/base/core/GraphReader.h"
#include "common/base/core/StreamOperators.h"

#include <algorithm>

int EGraphWriter::Write(EStream& target, const EStorable& root)
{
    // Graphs do not nest: an object's Write never starts another.
    if (target.IsStreaming()) {
        target.SetError();
        return 0;
    }
    target.SetGraphWriter(this);
    m_bodies.SetGraphWriter(this);
    // The root counts as met from the start, so a cycle back to it adds a reference but no second
    // body.
    m_indexOf.emplace(&root, kQueued);
    m_queue.push_back(&root);
    const int start = target.GetPos();
    const bool ok = WriteBodies() && WriteTarget(target, root);
    target.SetGraphWriter(nullptr);
    m_bodies.SetGraphWriter(nullptr);
    if (!ok) {
        target.SetError();
        return 0;
    }
    return target.GetPos() - start;
}

void EGraphWriter::WriteReference(EStream& bodies, const EStorable& object)
{
    // The recorded position is an offset into m_bodies and would mean nothing in another stream.
    if (&bodies != &m_bodies) {
        bodies.SetError();
        return;
    }
    m_references.emplace_back(m_bodies.GetLength(), &object);
    const uint8_t placeholder[4] = {};
    m_bodies.WriteExact(placeholder, sizeof placeholder);
    // emplace succeeds only on the first meeting, so a shared object is queued once however many
    // references lead to it.
    if (m_indexOf.emplace(&object, kQueued).second) m_met.push_back(&object);
}

// The objects met while writing one are written next, in the order met, ahead
// of those queued before.
bool EGraphWriter::WriteBodies()
{
    while (!m_queue.empty()) {
        const EStorable* object = m_queue.back();
        m_queue.pop_back();
        if (!WriteOne(*object)) return false;
    }
    return true;
}

bool EGraphWriter::WriteOne(const EStorable& object)
{
    // The index is the span's future place in m_bodySpans, so exactly one span must be added for
    // each object.
    const auto index = static_cast<uint32_t>(m_bodySpans.size());
    if (!AddToGroups(object.GetTypeInfo(), index)) return false;
    m_indexOf[&object] = index;
    m_met.clear();
    const uint32_t start = m_bodies.GetLength();
    object.Write(m_bodies);
    m_bodySpans.push_back({start, m_bodies.GetLength() - start});
    // Pushed in reverse because the queue is taken from the back: for A then B met, B goes in
    // first and A is written next.
    for (auto it = m_met.rbegin(); it != m_met.rend(); ++it) m_queue.push_back(*it);
    return !m_bodies.HasError();
}

// A class's first object brings a group for it and empty groups for its
// bases up to the first base that has one: they carry the bases' versions.
bool EGraphWriter::AddToGroups(const ETypeInfo* type, uint32_t index)
{
    // Stopping at a known class is enough, since its own bases were added along with it. If C
    // derives from B and B from A, the first C object adds groups C, B and A; a later B object
    // just joins its group.
    for (const ETypeInfo* t = type; t != nullptr && !m_groupOf.contains(t); t = t->GetBaseClass()) {
        if (!t->IsRegistered()) return false;
        m_groupOf.emplace(t, m_groups.size());
        m_groups.push_back({t, {}});
    }
    m_groups[m_groupOf.at(type)].members.push_back(index);
    return true;
}

std::vector<const EGraphWriter::Group*> EGraphWriter::OrderedGroups() const
{
    std::vector<const Group*> ordered;
    ordered.reserve(m_groups.size());
    for (const Group& group : m_groups) ordered.push_back(&group);
    std::sort(ordered.begin(), ordered.end(), [](const Group* a, const Group* b) {
        // Groups without members come first, and registration order decides within both halves.
        if (a->members.empty() != b->members.empty()) return a->members.empty();
        return a->type->GetRegistrationIndex() < b->type->GetRegistrationIndex();
    });
    return ordered;
}

bool EGraphWriter::WriteTarget(EStream& target, const EStorable& root)
{
    const std::vector<const Group*> groups = OrderedGroups();
    std::vector<uint32_t> order;
    order.reserve(m_bodySpans.size());
    m_finalPos.assign(m_bodySpans.size(), 0);
    for (const Group* group : groups) {
        for (uint32_t index : group->members) {
            // Groups with members {0, 2} and {1} give object 0 position 0, object 2 position 1 and
            // object 1 position 2.
            m_finalPos[index] = static_cast<uint32_t>(order.size());
            order.push_back(index);
        }
    }

    for (const auto& [pos, object] : m_references) {
        uint8_t value[4];
        // The object at position 0 is stored as 1, so no patched reference is 0. The root's
        // position at the end is written without this offset.
        StoreBE32(value, m_finalPos[m_indexOf.at(object)] + 1);
        if (!m_bodies.Patch(pos, value, sizeof value)) return false;
    }

    target << static_cast<uint32_t>(order.size());
    for (const Group* group : groups) {
        target << group->type->GetKey() << group->type->GetVersion() << static_cast<uint32_t>(group->members.size());
    }
    // Bodies follow in the same group order as the member counts just written.
    for (uint32_t index : order) {
        if (!m_bodies.CopyTo(target, m_bodySpans[index].start, m_bodySpans[index].length)) return false;
        target << kGraphSeparator;
    }
    target << m_finalPos[m_indexOf.at(&root)];
    return !target.HasError();
}
