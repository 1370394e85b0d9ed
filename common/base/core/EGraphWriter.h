// EGraphWriter: writes one object graph (layout in GraphReader.h) for
// EStream::WriteStructure. It is the state the stream shares with the memory
// stream that collects the bodies: the references met, the queue of objects
// still to write and the map from object to discovery index.
//
// References are recorded as (body position, object) pairs and patched with
// the object's final position once the order is known, so no host address
// ever reaches the bytes; the map is keyed by the whole pointer; groups are
// ordered by the type records' registration order, so the bytes of a graph
// are the same on every run.
#pragma once

#include "common/base/core/EMemoryStreams.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

class EStorable;
class ETypeInfo;

class EGraphWriter {
public:
    EGraphWriter() = default;
    EGraphWriter(const EGraphWriter&) = delete;
    EGraphWriter& operator=(const EGraphWriter&) = delete;

    // Writes the graph rooted at root to target; returns the bytes written,
    // or 0 with target's error set when the graph could not be written whole.
    int Write(EStream& target, const EStorable& root);

    // A reference written by an object's Write while the graph is written: a
    // placeholder now, the object's position plus one once it is known.
    void WriteReference(EStream& bodies, const EStorable& object);

private:
    static constexpr uint32_t kQueued = 0xFFFFFFFFu;

    struct Group {
        const ETypeInfo* type;
        std::vector<uint32_t> members;  // discovery indices
    };
    struct Body {
        uint32_t start;
        uint32_t length;
    };

    bool WriteBodies();
    bool WriteOne(const EStorable& object);
    bool AddToGroups(const ETypeInfo* type, uint32_t index);
    std::vector<const Group*> OrderedGroups() const;
    bool WriteTarget(EStream& target, const EStorable& root);

    EMemoryWriteStream m_bodies;
    // Objects still to write, the next at the back.
    std::vector<const EStorable*> m_queue;
    // Objects first met while writing the current one, in the order met.
    std::vector<const EStorable*> m_met;
    std::unordered_map<const EStorable*, uint32_t> m_indexOf;
    std::vector<Body> m_bodySpans;
    std::vector<std::pair<uint32_t, const EStorable*>> m_references;
    std::vector<Group> m_groups;
    std::unordered_map<const ETypeInfo*, size_t> m_groupOf;
    std::vector<uint32_t> m_finalPos;  // by discovery index
};
