// The tree machine running assembled trees whose primitive counts its calls
// and answers true: (a) a loop of 200 primitive nodes; (b) the same loop with
// every tenth node calling a three-node tree; (c) a loop calling five trees
// in turn, so the three-entry tree cache misses on every call. One
// iteration is one tick of 10,000 primitive calls (the tick ends on the last
// one). The peer runs the same nodes as host structs in a plain switch loop
// with its own frame stack. Items are nodes executed.
#include "bench/BenchObjectData.h"
#include "bench/BenchRatios.h"
#include "common/base/core/EMemoryFile.h"
#include "common/engine/resource/KindManagers.h"
#include "common/engine/resource/OrvelTreeSet.h"
#include "common/engine/resource/Quickdata.h"
#include "target/game/simulator/machine/PrimitiveDispatch.h"
#include "target/game/simulator/objectdata/Behavior.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/simulator/objectdata/ObjSelector.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"
#include "target/game/simulator/objectdata/SmartDataFactory.h"
#include "tools/ObjectDataImageWriter.h"
#include "tools/TreeAssembler.h"
#include "tools/TreeSetWriter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int32_t kCallsPerTick = 10000;
constexpr int16_t kFirstTree = 4096;

// The trees of each case, the first of a case being its entry.
struct Case {
    const char* name;
    std::vector<AssembledTree> trees;
};

AssembledNode PrimNode(uint8_t next) { return AssembledNode{0, next, next, {}}; }
AssembledNode CallNode(int16_t tree, uint8_t next) { return AssembledNode{tree, next, next, kDefaultTreeCallParams}; }

AssembledTree Loop(int32_t nodes, int16_t callEvery, int16_t firstCallee, int16_t callees)
{
    AssembledTree tree;
    int16_t callee = 0;
    for (int32_t i = 0; i < nodes; ++i) {
        const uint8_t next = uint8_t(i + 1 == nodes ? 0 : i + 1);
        if (callEvery && i % callEvery == 0) {
            tree.nodes.push_back(CallNode(int16_t(firstCallee + callee), next));
            callee = int16_t((callee + 1) % callees);
        } else {
            tree.nodes.push_back(PrimNode(next));
        }
    }
    return tree;
}

AssembledTree Leaf(int32_t nodes)
{
    AssembledTree tree;
    for (int32_t i = 0; i < nodes; ++i) tree.nodes.push_back(PrimNode(uint8_t(i + 1 == nodes ? kBehaviorReturnTrue : i + 1)));
    return tree;
}

// Trees are numbered from 4096 in this order.
const std::vector<Case>& Cases()
{
    static const std::vector<Case> cases = {
        {"loop", {Loop(200, 0, 0, 0)}},
        {"calls", {Loop(200, 10, kFirstTree + 2, 1), Leaf(3)}},
        {"uncached", {Loop(10, 1, kFirstTree + 4, 5), Leaf(2), Leaf(2), Leaf(2), Leaf(2), Leaf(2)}},
    };
    return cases;
}

class CountingZad : public TreeZad, public ObjectPrimitives {
public:
    CountingZad() : ObjectPrimitives(static_cast<TreeZad&>(*this)) { Initialize(4, m_temps, 8); }
    TreeReturnCode TryElement(StackElem* elem, int16_t opcode, XPrimParam param) override
    {
        return DispatchObjectPrimitive(elem, opcode, param);
    }
    void Error(int16_t) override { std::abort(); }
    TreeReturnCode TryIdle(StackElem*, XPrimParam) override
    {
        if (++m_calls < kCallsPerTick) return kTrueComplete;
        m_calls = 0;
        return kEngaged;
    }
    int32_t Iterations() const { return fIterations; }

private:
    int16_t m_temps[8] = {};
    int32_t m_calls = 0;
};

// The object-data world: one type whose private trees are every case's.
struct World {
    ERQuickdata* data = nullptr;
    ObjectFolder folder;
    ObjSelector selector;
    Behavior* behavior = nullptr;

    World()
    {
        ObjectDataImage image = BenchTwoFileImage();
        image.files[1].treeSetId = 101;
        data = BenchLoadObjectData(image, folder);

        std::vector<TreeSetBlock> blocks;
        int16_t id = kFirstTree;
        for (const Case& c : Cases()) {
            for (const AssembledTree& tree : c.trees) {
                TreeSetBlock block;
                if (!AssembleTreeBlock(uint16_t(id++), "t", tree, block).Ok()) std::abort();
                blocks.push_back(block);
            }
        }
        std::vector<uint8_t> setEntry;
        if (!BuildTreeSetEntry("trees", blocks, setEntry).Ok()) std::abort();
        auto* const set = new EROrvelTreeSet;
        EMemoryFile setFile(setEntry.data(), uint32_t(setEntry.size()));
        if (!set->Load(setFile, uint32_t(setEntry.size())) || !_orveltreesetman.AddResource(set, 101)) std::abort();

        selector.SetNamespaceID(1);
        void* made = nullptr;
        if (!GetSmartDataFactory()->CreateObject(IID_Behavior, ObjectDataID(1, 0), &made)) std::abort();
        behavior = static_cast<Behavior*>(made);
        behavior->Init(nullptr, &selector);
    }
};

World& TheWorld()
{
    static World* world = new World;
    return *world;
}

// The first tree id of case n.
int16_t EntryOf(size_t n)
{
    int16_t id = kFirstTree;
    for (size_t i = 0; i < n; ++i) id = int16_t(id + Cases()[i].trees.size());
    return id;
}

void BM_Machine(benchmark::State& state)
{
    const size_t n = size_t(state.range(0));
    World& world = TheWorld();
    CountingZad zad;
    zad.Reset(world.behavior, EntryOf(n));
    int64_t nodes = 0;
    for (auto _ : state) {
        if (!zad.Simulate(0)) std::abort();
        nodes += zad.Iterations();
    }
    state.SetItemsProcessed(nodes);
    state.SetLabel(Cases()[n].name);
}
BENCHMARK(BM_Machine)->DenseRange(0, 2);

// The peer: the same nodes in host structs.
struct HostNode {
    int16_t code;
    uint8_t trueTrans;
    uint8_t falseTrans;
    int16_t params[4];
};

void BM_Reference(benchmark::State& state)
{
    const size_t n = size_t(state.range(0));
    std::vector<std::vector<HostNode>> trees;
    for (const AssembledTree& tree : Cases()[n].trees) {
        std::vector<HostNode> nodes;
        for (const AssembledNode& a : tree.nodes) {
            nodes.push_back(HostNode{a.code, a.trueTrans, a.falseTrans, {a.params[0], a.params[1], a.params[2], a.params[3]}});
        }
        trees.push_back(nodes);
    }
    const int16_t first = EntryOf(n);
    struct Frame {
        int32_t tree;
        int32_t node;
    };
    Frame stack[16] = {{0, 0}};
    int32_t depth = 1;
    int32_t calls = 0;
    int64_t nodes = 0;
    for (auto _ : state) {
        bool engaged = false;
        while (!engaged) {
            Frame& top = stack[depth - 1];
            const HostNode& node = trees[size_t(top.tree)][size_t(top.node)];
            ++nodes;
            uint8_t next;
            switch (node.code) {
            case 0:
                if (++calls >= kCallsPerTick) {
                    calls = 0;
                    engaged = true;
                    continue;
                }
                next = node.trueTrans;
                break;
            default:
                stack[depth++] = Frame{node.code - first, 0};
                continue;
            }
            while (next == kBehaviorReturnTrue) {
                --depth;
                const HostNode& caller = trees[size_t(stack[depth - 1].tree)][size_t(stack[depth - 1].node)];
                next = caller.trueTrans;
            }
            stack[depth - 1].node = next;
        }
        // The tick ends on the waiting node, which runs first next tick.
        benchmark::DoNotOptimize(stack);
    }
    state.SetItemsProcessed(nodes);
    state.SetLabel(Cases()[n].name);
}
BENCHMARK(BM_Reference)->DenseRange(0, 2);

std::vector<RatioOf> Peers(const std::string& row)
{
    const std::string prefix = "BM_Machine/";
    if (row.rfind(prefix, 0) != 0) return {};
    return {"BM_Reference/" + row.substr(prefix.size())};
}

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithRatios(argc, argv, Peers, "ratio to the host switch loop");
}
