/*
 * Serialises a level and its objects as a big-endian object graph: a table of type groups, the
 * objects in group order, then the level itself. Positions is built first and fixes the place of
 * each object, because references are stored as place numbers while the places themselves are only
 * implied by the writing order. WriteLevelGraph writes the table and the objects, then hands the
 * level to PutLevel, which picks a layout and has PutGroupBody write one piece per layout entry.
 * WriteLevelData puts a zero word on either side of the same graph.
 */
#include "tools/LevelWriter.h"

#include "common/base/core/ByteStream.h"
#include "common/base/core/EChecksum.h"
#include "common/base/core/GraphReader.h"
#include "target/game/level/LevelFileLayout.h"

#include <string>

namespace {

using Kind = LevelInstanceFields::Kind;

// Graph positions: plain instances, static models, sub-models, tree nodes,
// then the level, one group each.
class Positions {
public:
    // Holds a reference to the fields, which must outlive this object and stay unchanged while it
    // is used: the order is taken once here, but Total and Count read the fields again.
    explicit Positions(const LevelFields& f) : m_fields(f)
    {
        // One pass per kind gathers the objects by kind and keeps their given order within it.
        // Kinds SubModel, Instance, StaticModel give m_order {1, 2, 0} and its inverse m_position
        // {2, 0, 1}.
        for (Kind k : {Kind::Instance, Kind::StaticModel, Kind::SubModel})
            for (size_t i = 0; i < f.objects.size(); ++i)
                if (f.objects[i].kind == k) m_order.push_back(i);
        m_position.resize(f.objects.size());
        for (size_t p = 0; p < m_order.size(); ++p) m_position[m_order[p]] = uint32_t(p);
    }

    uint32_t Total() const { return uint32_t(m_order.size() + m_fields.treeNodes.size() + 1); }
    uint32_t Level() const { return Total() - 1; }
    const std::vector<size_t>& Order() const { return m_order; }
    uint32_t Count(Kind k) const
    {
        uint32_t n = 0;
        for (const LevelInstanceFields& o : m_fields.objects) n += o.kind == k;
        return n;
    }

    // The stored reference to object i.
    uint32_t Object(int32_t i) const
    {
        // References are positions plus one, which leaves zero for null. With three objects and no
        // nodes, Total is 4 and the level is referred to as 4, so index 3 becomes 5, just outside
        // the graph.
        if (i < 0) return 0;
        if (size_t(i) >= m_position.size()) return Total() + 1 + uint32_t(size_t(i) - m_position.size());
        return m_position[size_t(i)] + 1;
    }
    uint32_t Node(int32_t n) const
    {
        // Nodes come straight after the objects, so with three objects node 0 is stored as 4. The
        // index must be below the node count, as the next number up refers to the level.
        if (n < 0) return 0;
        return uint32_t(m_order.size()) + uint32_t(n) + 1;
    }

private:
    const LevelFields& m_fields;
    std::vector<size_t> m_order;
    std::vector<uint32_t> m_position;
};

void PutGroup(EByteWriter& out, uint32_t key, uint16_t version, uint32_t count)
{
    out.PutBE32(key);
    out.PutBE16(version);
    out.PutBE32(count);
}

void PutGroup(EByteWriter& out, const char* name, uint16_t version, uint32_t count)
{
    PutGroup(out, EChecksum::Compute(name), version, count);
}

void PutFloats(EByteWriter& out, const float* v, size_t n)
{
    for (size_t i = 0; i < n; ++i) out.PutBEF32(v[i]);
}

void PutInstance(EByteWriter& out, const LevelFields& f, const Positions& at, const LevelInstanceFields& o)
{
    // From version 2 on these fields are left out. Version 1 takes 40 bytes; version 0 adds two
    // zero words, making 48. The second word refers to the level, whose position is known although
    // it is written last.
    if (f.instanceVersion < 2) {
        out.PutBE32(o.instanceId);
        out.PutBE32(at.Level() + 1);
        out.PutBE32(at.Node(o.treeParent));
        out.PutBE32(o.flags);
        PutFloats(out, o.bounds.data(), o.bounds.size());
        if (f.instanceVersion == 0) {
            out.PutBE32(0);
            out.PutBE32(0);
        }
    }
    if (o.kind == Kind::SubModel && f.subModelVersion == 0) {
        out.PutBE32(o.modelId);
        out.PutBE32(o.subModelId);
        PutFloats(out, o.sphere.data(), o.sphere.size());
    }
    // A file's static model carries only the instance fields.
    if (o.kind == Kind::StaticModel && f.stream) {
        out.PutBE32(o.modelId);
        PutFloats(out, o.orient.data(), o.orient.size());
    }
}

void PutReferences(EByteWriter& out, const Positions& at, const std::vector<int32_t>& objects,
                   std::optional<uint32_t> storedCount = std::nullopt)
{
    // A stored count replaces only the number. A count of 5 over two roofs writes 5, then just the
    // two references.
    out.PutBE32(storedCount ? *storedCount : uint32_t(objects.size()));
    for (int32_t i : objects) out.PutBE32(at.Object(i));
}

void PutBitArray(EByteWriter& out, const LevelBitArrayFields& a)
{
    out.PutBE16(1);
    out.PutU8(a.xOffset);
    out.PutU8(a.yOffset);
    out.PutU8(a.xSize);
    out.PutU8(a.ySize);
    // Each row is rounded up to whole bytes: 10 by 3 takes 2 * 3 = 6 bytes. Exactly that many are
    // written, with surplus input dropped, so the data agrees with the dimensions stored before
    // it.
    const size_t size = (size_t(a.xSize) + 7) / 8 * a.ySize;
    for (size_t i = 0; i < size; ++i) out.PutU8(i < a.bytes.size() ? a.bytes[i] : 0);
}

void PutMidLot(EByteWriter& out, const MidLotObject& m)
{
    const TStoredRecord<MidLotRecordLayout> r = MidLotRecord(m);
    out.PutBytes(r.Bytes(), r.Size());
}

void PutGroupBody(EByteWriter& out, const LevelFields& f, const Positions& at, LevelGroup g, size_t& list)
{
    switch (g) {
    case LevelGroup::Queue:
        out.PutBE32(uint32_t(f.queue.size()));
        for (const auto& [key, object] : f.queue) {
            out.PutBE32(key);
            out.PutBE32(at.Object(object));
        }
        break;
    case LevelGroup::Sorted: PutReferences(out, at, f.sorted); break;
    case LevelGroup::Wets: PutReferences(out, at, f.wets); break;
    case LevelGroup::Roofs: PutReferences(out, at, f.roofs, f.storedRoofCount); break;
    case LevelGroup::Collisions: PutReferences(out, at, f.collisions); break;
    case LevelGroup::SkyCount: out.PutBE32(uint32_t(f.skyCount)); break;
    case LevelGroup::ReflectionCount: out.PutBE32(uint32_t(f.reflectionCount)); break;
    case LevelGroup::FloorCount: out.PutBE32(uint32_t(f.floorCount)); break;
    case LevelGroup::Instances: PutReferences(out, at, f.instances); break;
    case LevelGroup::MidLots:
        // For a data version without this group nothing is written, not even a zero count.
        if (!GroupPresent(g, f.dataVersion)) break;
        out.PutBE32(uint32_t(f.midLots.size()));
        for (const MidLotObject& m : f.midLots) PutMidLot(out, m);
        break;
    case LevelGroup::BitArrays:
        if (!GroupPresent(g, f.dataVersion)) break;
        for (const LevelBitArrayFields& a : f.bitArrays) PutBitArray(out, a);
        break;
    case LevelGroup::BoundTree: out.PutBE32(at.Node(f.treeRootNode)); break;
    // The counter lives in PutLevel and tells repeated entries apart: the first takes lists[0],
    // the second lists[1].
    case LevelGroup::InstanceList: PutReferences(out, at, f.lists[list++ % 2]); break;
    case LevelGroup::Discarded: out.PutBE32(at.Object(f.discarded)); break;
    }
}

void PutLevel(EByteWriter& out, const LevelFields& f, const Positions& at)
{
    if (f.resourceVersion == 0) {
        // sizeof includes the terminating zero, so the name takes four bytes.
        const char name[] = "N/A";
        out.PutBytes(name, sizeof name);
    }
    out.PutBE32(uint32_t(f.dataVersion));
    for (int i = 0; i < 3; ++i) out.PutBE32(0);
    // Only level versions 0 and 1 depend on the form; from 2 on, streams and files share one
    // layout.
    const LevelLayout layout =
        f.stream && f.levelVersion <= 1 ? LegacyStreamLayout() : LevelLayoutFor(f.levelVersion);
    size_t list = 0;
    for (uint8_t i = 0; i < layout.count; ++i) PutGroupBody(out, f, at, layout.groups[i], list);
}

}  // namespace

WriteStatus WriteLevelGraph(EByteWriter& out, const LevelFields& f)
{
    // Checked before the first write, so a failure here adds nothing to the output.
    if (!f.stream && !f.treeNodes.empty()) return WriteStatus::Failure("tree nodes are only streamed");
    const Positions at(f);
    out.PutBE32(at.Total());
    if (f.unknownTypeKey) PutGroup(out, f.unknownTypeKey, 0, 0);
    PutGroup(out, "EStorable", 0, 0);
    PutGroup(out, "EResource", f.resourceVersion, 0);
    // Listed even when there are no plain instances, because its version decides the fields
    // PutInstance writes for the other kinds too. The groups that hold objects must keep the order
    // used by Positions, and their counts add up to Total.
    PutGroup(out, "EInstance", f.instanceVersion, at.Count(Kind::Instance));
    PutGroup(out, "EIGameInstance", 0, 0);
    if (const uint32_t n = at.Count(Kind::StaticModel)) PutGroup(out, "EIStaticModel", 0, n);
    if (const uint32_t n = at.Count(Kind::SubModel)) PutGroup(out, "EIStaticSubModel", f.subModelVersion, n);
    if (!f.treeNodes.empty()) PutGroup(out, "EBoundTreeNode", 0, uint32_t(f.treeNodes.size()));
    PutGroup(out, "ERLevel", f.levelVersion, 1);

    // No object carries its own position, so writing in any other order would make the references
    // name the wrong objects.
    for (size_t i : at.Order()) {
        PutInstance(out, f, at, f.objects[i]);
        out.PutU8(kGraphSeparator);
    }
    for (const LevelTreeNodeFields& n : f.treeNodes) {
        PutFloats(out, n.bounds.data(), n.bounds.size());
        out.PutBE32(at.Node(n.parent));
        out.PutBE32(at.Node(n.children[0]));
        out.PutBE32(at.Node(n.children[1]));
        out.PutU8(kGraphSeparator);
    }
    PutLevel(out, f, at);
    out.PutU8(kGraphSeparator);
    // The root is a plain position, without the one added to references: 3 for three objects and
    // no nodes.
    out.PutBE32(at.Level());
    return WriteStatus::Success();
}

WriteStatus WriteLevelData(EByteWriter& out, const LevelFields& f)
{
    out.PutBE32(0);
    // The graph fails only before its first byte, so on failure the output has gained just the
    // leading word.
    if (WriteStatus s = WriteLevelGraph(out, f); !s.Ok()) return s;
    out.PutBE32(0);
    return WriteStatus::Success();
}
