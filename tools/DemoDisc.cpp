#include "tools/DemoDisc.h"

#include "common/base/core/StoredRecord.h"
#include "tools/QuickdataImageBuilder.h"
#include "tools/TreeAssembler.h"
#include "tools/TreeSetWriter.h"

#include <cstdint>
#include <string>

namespace {

// A motive's tuning: how fast it decays and where it stops.
struct DemoMotiveRowLayout {
    enum Field : uint32_t { decayPerHour, maximum, label };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 12;
    static constexpr EStoredField kFields[] = {
        StoredScalar<float>(decayPerHour, "decayPerHour", 0),
        StoredScalar<float>(maximum, "maximum", 4),
        StoredLocText(label, "label", 8),
    };
};
static_assert(StoredRecordIsSound<DemoMotiveRowLayout>());

// One number per row.
struct DemoValueRowLayout {
    enum Field : uint32_t { value };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 4;
    static constexpr EStoredField kFields[] = {StoredScalar<int32_t>(value, "value", 0)};
};
static_assert(StoredRecordIsSound<DemoValueRowLayout>());

WriteStatus BuildTuning(std::vector<uint8_t>& entry)
{
    QuickdataImageBuilder b;
    b.SetImageName("tuning");
    b.SetLanguageCount(1);
    const uint32_t motives = b.AddTable<DemoMotiveRowLayout>("Motives");
    const struct {
        const char* name;
        float decay;
        const char16_t* label;
    } motiveRows[] = {{"energy", 4.0f, u"Energy"}, {"hunger", 6.5f, u"Hunger"}, {"social", 3.0f, u"Social"}};
    for (const auto& r : motiveRows) {
        TStoredRecord<DemoMotiveRowLayout> record;
        record.Set<DemoMotiveRowLayout::decayPerHour>(r.decay);
        record.Set<DemoMotiveRowLayout::maximum>(100.0f);
        const QuickdataRef row = b.AddRow(motives, r.name, record);
        const uint32_t key = b.AddLocText();
        b.SetLocText(0, key, r.label);
        b.SetField<DemoMotiveRowLayout, DemoMotiveRowLayout::label>(row, QuickdataImageBuilder::LocSlot(key));
    }
    const uint32_t speeds = b.AddTable<DemoValueRowLayout>("Speeds", false);
    for (const int32_t speed : {0, 1, 5, 30}) {
        TStoredRecord<DemoValueRowLayout> record;
        record.Set<DemoValueRowLayout::value>(speed);
        b.AddRow(speeds, "", record);
    }
    return b.Build(entry);
}

WriteStatus BuildPrices(std::vector<uint8_t>& entry)
{
    QuickdataImageBuilder b;
    b.SetImageName("prices");
    const uint32_t prices = b.AddTable<DemoValueRowLayout>("Prices");
    const struct {
        const char* name;
        int32_t price;
    } priceRows[] = {{"bed", 300}, {"campfire", 40}, {"hut", 1200}};
    for (const auto& r : priceRows) {
        TStoredRecord<DemoValueRowLayout> record;
        record.Set<DemoValueRowLayout::value>(r.price);
        b.AddRow(prices, r.name, record);
    }
    return b.Build(entry);
}

// An audio stream's or a movie's bytes are streamed by their players, which
// read them later: a pattern stands for the sound and the pictures.
std::vector<uint8_t> StreamBytes(size_t size, uint8_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = uint8_t(i * 31 + seed);
    return bytes;
}

// A small tree: a primitive node per opcode given, each continuing to the
// next and the last returning true, then a call of tree callee (none for 0).
WriteStatus Tree(uint16_t id, const char* name, std::vector<int16_t> opcodes, int16_t callee, TreeSetBlock& block)
{
    AssembledTree tree;
    tree.treeVersion = 1;
    for (const int16_t opcode : opcodes) {
        const auto next = uint8_t(tree.nodes.size() + 1);
        tree.nodes.push_back(AssembledNode{opcode, next, kBehaviorReturnFalse, {}});
    }
    if (callee != 0) {
        tree.nodes.push_back(AssembledNode{callee, kBehaviorReturnTrue, kBehaviorReturnFalse, kDefaultTreeCallParams});
    } else if (!tree.nodes.empty()) {
        tree.nodes.back().trueTrans = kBehaviorReturnTrue;
    }
    return AssembleTreeBlock(id, name, tree, block);
}

}  // namespace

WriteStatus BuildDemoDiscEntries(std::vector<ResourceEntry>& entries)
{
    entries.clear();
    std::vector<uint8_t> tuning;
    if (WriteStatus s = BuildTuning(tuning); !s.Ok()) return s;
    std::vector<uint8_t> prices;
    if (WriteStatus s = BuildPrices(prices); !s.Ok()) return s;
    std::vector<TreeSetBlock> trees(5);
    for (const WriteStatus& s : {Tree(256, "Idle", {0}, 0, trees[0]), Tree(257, "Wander", {8, 0}, 256, trees[1]),
                                 Tree(258, "Sleep", {0, 0}, 0, trees[2]), Tree(4096, "Eat", {7}, 258, trees[3]),
                                 Tree(4097, "Chat", {24, 26}, 0, trees[4])}) {
        if (!s.Ok()) return s;
    }
    std::vector<uint8_t> global;
    if (WriteStatus s = BuildTreeSetEntry("global", {trees[0], trees[1], trees[2]}, global); !s.Ok()) return s;
    std::vector<uint8_t> person;
    if (WriteStatus s = BuildTreeSetEntry("person", {trees[3], trees[4]}, person); !s.Ok()) return s;
    entries.push_back({"quickdatas", "tuning", std::move(tuning), 0});
    entries.push_back({"quickdatas", "prices", std::move(prices), 0});
    entries.push_back({"orveltreesets", "global", std::move(global), 0});
    entries.push_back({"orveltreesets", "person", std::move(person), 0});
    entries.push_back({"audiostreams", "theme", StreamBytes(2000, 7), 0});
    entries.push_back({"movies", "intro", StreamBytes(1500, 3), 0});
    return WriteStatus::Success();
}

WriteStatus WriteDemoDisc(const std::filesystem::path& root)
{
    std::vector<ResourceEntry> entries;
    if (WriteStatus s = BuildDemoDiscEntries(entries); !s.Ok()) return s;
    return WriteResourceTree(entries, ResourceTreeOptions{}, root);
}
