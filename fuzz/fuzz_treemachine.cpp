// Runs arbitrary stored behaviour trees on the tree machine of a real object
// in a small world: a types file whose private trees (ids 4096 on) and a
// global file whose trees (ids 256 on) come from the input, loaded through
// the tree-set reader, and a lot of two objects of the type on a 64 x 64
// grid. Byte 0: bits 0-1 the ticks to simulate less one, bit 2 runs a check
// tree afterwards, bits 3-5 the main tree; byte 1: bits 0-2 the check tree,
// bits 3-4 what the stand-in primitives answer. Then the tree records, each
// behind a byte (bit 0: global) and its little-endian 16-bit length.
//
// Primitives whose work is the machine's own or decodes operands over the
// lot (expression, random, distance and direction, tree break, calls of
// functional and named trees, set-to-next, type test, the inert and retired
// opcodes and every opcode out of range) run for real; the rest go through
// the bare dispatch tables of a person and an object, then answer true,
// false or wait as byte 1 says, so the machine's paths stay reachable
// without the subsystems they would drive.
//
// Nothing may be read or written outside a buffer and nothing may hang; the
// stack's frames stay inside its buffer; a check tree that ends without an
// error (raised or handled) leaves the stack as deep as it found it; and the lot, once gone,
// leaves the main heap holding what it held before.
//
// Run with OV_FUZZ_SEEDS_DIR=<dir> to write the seed corpus (trees made by
// the tree assembler) into <dir> and stop; fuzz/corpus/ holds it.
#include "common/base/core/EMemoryFile.h"
#include "common/base/tovalloc/OvHeap.h"
#include "common/engine/resource/KindManagers.h"
#include "common/engine/resource/OrvelTreeSet.h"
#include "common/engine/resource/Quickdata.h"
#include "fuzz/FuzzHeaps.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzSeeds.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/machine/PrimitiveDispatch.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/cFixedWorld.h"
#include "target/game/simulator/object/cXObject.h"
#include "target/game/simulator/objectdata/Behavior.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"
#include "target/game/simulator/objectdata/SmartDataFactory.h"
#include "tools/ObjectDataImageWriter.h"
#include "tools/TreeAssembler.h"
#include "tools/TreeSetWriter.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using DL = ObjDefinitionLayout;

constexpr int32_t kTypeGUID = 0x100;
constexpr uint32_t kGlobalSet = 100;
constexpr uint32_t kPrivateSet = 101;
constexpr int16_t kFirstGlobal = 256;
constexpr int16_t kFirstPrivate = 4096;
constexpr int16_t kMaxIterations = 2000;
constexpr uint32_t kMaxTrees = 16;

enum Flags : uint8_t { kCheckTree = 4 };

bool RunsForReal(int16_t opcode)
{
    switch (opcode) {
    case 2: case 8: case 11: case 12: case 15: case 20: case 28: case 31: case 32:
    case 34: case 38: case 60: case 66: case 67: return true;
    default: return opcode < 0 || opcode > ObjectPrimitives::kLastOpcode;
    }
}

// The bare tables: a person's dispatch over an object's, neither with a
// handler filled in. A stand-in opcode goes through them first, so every
// table entry meets the node's operands; what they answer is left aside.
class BareTables : public TreeZad {
public:
    BareTables() : m_objects(*this), m_person(*this, m_objects) {}
    TreeReturnCode TryElement(StackElem* elem, int16_t opcode, XPrimParam param) override
    {
        return m_person.DispatchPersonPrimitive(elem, opcode, param);
    }
    void Error(int16_t) override {}

private:
    ObjectPrimitives m_objects;
    PersonPrimitives m_person;
};

class FuzzObject : public cXObject {
public:
    FuzzObject(ObjSelector* selector, ObjectModule* module, uint32_t answers)
        : cXObject(selector, module), m_answers(answers)
    {
    }

    TreeReturnCode TryElement(StackElem* elem, int16_t opcode, XPrimParam param) override
    {
        if (RunsForReal(opcode)) return cXObject::TryElement(elem, opcode, param);
        m_bare.TryElement(elem, opcode, param);
        switch ((m_answers + uint32_t(elem ? elem->fNodeNum : 0)) % 4) {
        case 0: return kTrueComplete;
        case 1: return kFalseComplete;
        case 2: return kEngaged;
        default: return (opcode & 1) ? kTrueComplete : kFalseComplete;
        }
    }

    void Start(int16_t mainTree)
    {
        m_mainTree = mainTree;
        TreeZad::Reset(GetBehavior(), mainTree);
    }

    // The cleanup an error brings resets the object through its type's
    // entry trees, which this type does not have: the main tree starts
    // again instead, as a cleanup leaves it.
    void HandleError() override
    {
        ++m_handled;
        ClearError();
        TreeZad::Reset(GetBehavior(), m_mainTree);
    }

    const TreeStack& Stack() const { return fStack; }
    // Errors handled so far, each restarting the main tree.
    int32_t Handled() const { return m_handled; }

private:
    BareTables m_bare;
    uint32_t m_answers;
    int16_t m_mainTree = 0;
    int32_t m_handled = 0;
};

ERQuickdata* MakeImage()
{
    ObjectDataImage image;
    for (const char* name : {"g", "t"}) image.files.emplace_back().name = name;
    image.globalFile = 0;
    image.files[0].treeSetId = kGlobalSet;
    image.files[1].treeSetId = kPrivateSet;
    ObjDefinitionRecord row;
    row.Set<DL::resID>(128);
    row.Set<DL::guid>(kTypeGUID);
    row.Set<DL::type>(1);
    row.Set<DL::numAttributes>(4);
    row.Set<DL::numStaticAttributes>(3);
    image.files[1].definitions = {row};
    ObjectDataConstants constants;
    constants.resID = 4097;
    for (int16_t v : {10, -11, 12}) constants.values.push_back({v, "c"});
    image.files[1].constants = {constants};
    Bytes entry;
    if (!BuildObjectDataImage(image, entry).Ok()) FuzzFail("the object-data image was not built");
    auto* const quickdata = new ERQuickdata;
    EMemoryFile file(entry.data(), uint32_t(entry.size()));
    if (!quickdata->Load(file, 0, uint32_t(entry.size()))) FuzzFail("the object-data image did not load");
    return quickdata;
}

// The database image, the grid, the simulator and the neighbourhood last
// the run. The folder is each input's, as are the lot and the trees: a
// type's behaviour takes its tree sets when the folder makes it.
ERQuickdata* Database()
{
    static ERQuickdata* const image = [] {
        FuzzSetUpHeaps();
        _orveltreesetman.Init("orveltreesets");
        cFixedWorld::CreateTheWorld()->SetSize(64, 64, false);
        SetSimulator(new cSimulator);
        Globs::pNeighborhood = new Neighborhood;
        TreeZad::sMaxIterations = kMaxIterations;
        return MakeImage();
    }();
    return image;
}

struct Trees {
    std::vector<TreeSetBlock> global;
    std::vector<TreeSetBlock> priv;
};

Trees ReadTrees(FuzzReader& in)
{
    Trees trees;
    while (!in.Empty() && trees.global.size() + trees.priv.size() < kMaxTrees) {
        const bool global = in.Byte() & 1;
        std::vector<TreeSetBlock>& list = global ? trees.global : trees.priv;
        TreeSetBlock block;
        block.id = uint16_t((global ? kFirstGlobal : kFirstPrivate) + list.size());
        block.name = "t";
        for (uint32_t n = in.Word(); n > 0 && !in.Empty(); --n) block.data.push_back(uint8_t(in.Byte()));
        list.push_back(block);
    }
    return trees;
}

// The set of the blocks, read as the tree-set kind reads it and entered
// under id; null when there are none or the reader refuses them.
EROrvelTreeSet* AddSet(uint32_t id, const std::vector<TreeSetBlock>& blocks)
{
    if (blocks.empty()) return nullptr;
    Bytes entry;
    if (!BuildTreeSetEntry("trees", blocks, entry).Ok()) FuzzFail("the tree set was not built");
    auto* const set = new EROrvelTreeSet;
    EMemoryFile file(entry.data(), uint32_t(entry.size()));
    if (!set->Load(file, uint32_t(entry.size())) || !_orveltreesetman.AddResource(set, id)) {
        delete set;
        return nullptr;
    }
    return set;
}

void CheckStack(const FuzzObject& obj)
{
    FuzzCheck(obj.Stack().GetMemUsed() <= obj.Stack().GetMemReserved(), "the frames went past the stack's buffer");
}

void RunLot(uint32_t flags, uint32_t picks, const Trees& trees)
{
    ObjectFolder folder;
    FuzzCheck(folder.LoadDatabase(Database()), "the folder did not load");
    Globs::pObjectFolder = &folder;
    // Every behaviour the folder makes keeps its handle for the run, so the
    // heap is compared from here on.
    OvHeap::FlushQuarantine();
    const size_t before = MainHeap()->GetBytesInUse();
    ObjSelector* const sel = folder.GetSelectorByGUID(kTypeGUID);
    auto* const module = new ObjectModule;
    SetObjectModule(module);
    auto* const obj = new FuzzObject(sel, module, picks >> 3);
    auto* const other = new FuzzObject(sel, module, picks >> 3);
    FuzzCheck(module->AddObject(obj, 0, true) != 0 && module->AddObject(other, 0, true) != 0, "the lot refused an object");
    obj->Initialize();
    other->Initialize();

    const auto pick = [&](uint32_t n) {
        if (!trees.priv.empty()) return int16_t(kFirstPrivate + n % trees.priv.size());
        return int16_t(kFirstGlobal + n % (trees.global.empty() ? 1 : trees.global.size()));
    };
    obj->Start(pick(flags >> 3 & 7));
    if (StackElem* const top = obj->GetCurElem()) top->fObjectID = other->GetID();
    for (uint32_t tick = 0; tick <= (flags & 3); ++tick) {
        obj->Simulate(0);
        CheckStack(*obj);
        if (obj->ObjectHasError()) obj->HandleError();
    }
    if (flags & kCheckTree) {
        const int32_t depth = obj->GetStackSize();
        const int32_t handled = obj->Handled();
        const int16_t locals[3] = {1, -1, 7};
        obj->RunCheckTree(obj->GetBehavior(), other->GetID(), pick(picks & 7), TreeArgs{locals, 3});
        CheckStack(*obj);
        if (obj->GetError() == 0 && obj->Handled() == handled) {
            FuzzCheck(obj->GetStackSize() == depth, "a check tree left frames behind");
        }
    }
    delete module;
    SetObjectModule(nullptr);
    OvHeap::FlushQuarantine();
    FuzzCheck(MainHeap()->GetBytesInUse() == before, "the lot left bytes of the main heap in use");
    Globs::pObjectFolder = nullptr;
    folder.Destroy();
    GetSmartDataFactory()->ResetForTest();
    Behavior::ResetTreeCacheForTest();
}

AssembledNode Node(int16_t code, uint8_t t, uint8_t f, std::array<int16_t, 4> operands = {})
{
    return AssembledNode{code, t, f, operands};
}


void AppendTree(Bytes& seed, bool global, const AssembledTree& tree)
{
    Bytes record;
    if (!AssembleTree(tree, record).Ok()) FuzzFail("the tree assembler refused a seed");
    seed.push_back(global ? 1 : 0);
    seed.push_back(uint8_t(record.size()));
    seed.push_back(uint8_t(record.size() >> 8));
    seed.insert(seed.end(), record.begin(), record.end());
}

AssembledTree TreeOf(std::vector<AssembledNode> nodes, uint8_t params = 0, uint8_t locals = 0)
{
    AssembledTree tree;
    tree.nodes = std::move(nodes);
    tree.numParams = params;
    tree.numLocals = locals;
    return tree;
}

void WriteSeeds(const std::string& dir)
{
    constexpr uint8_t kT = kBehaviorReturnTrue;
    constexpr uint8_t kF = kBehaviorReturnFalse;
    // The constant operand's code: table 4096 + 1 of the private scope, value 1.
    constexpr int16_t kConstant4097At1 = 1 << 7 | 1;
    // Temp 0 counts up to 3 (operator 11 on the literal owner 7), then the
    // tree waits on a stand-in primitive; a check tree of the same.
    const AssembledTree counter = TreeOf({Node(2, 0, 1, AssembleExpression(8, 0, 11, 7, 3)), Node(0, 1, 1)});
    Bytes seed{0x07, 0x08};
    AppendTree(seed, false, counter);
    WriteFuzzSeed(dir, "counter", seed);
    // A call chain: the private entry calls a private tree with its own
    // arguments and a global tree with none; the callee writes its
    // parameter into a local and an attribute, reads a constant, and
    // compares with the stack object's data.
    const AssembledTree entry = TreeOf({Node(kFirstPrivate + 1, 1, 1, {5, -6, 7, 8}), Node(kFirstGlobal, 2, 2, kDefaultTreeCallParams),
                                        Node(0, 0, 0)});
    const AssembledTree callee = TreeOf({Node(2, 1, kF, AssembleExpression(25, 0, 5, 9, 0)), Node(2, 2, kF, AssembleExpression(0, 1, 5, 25, 0)),
                                         Node(2, 3, kF, AssembleExpression(8, 1, 5, 26, kConstant4097At1)),
                                         Node(2, kT, kF, AssembleExpression(4, 11, 2, 8, 1))},
                                        2, 1);
    const AssembledTree global = TreeOf({Node(2, 1, 1, AssembleExpression(6, 3, 2, 7, 0)), Node(8, kT, kF, AssembleExpression(8, 2, 0, 7, 10))});
    seed = {0x04, 0x19};
    AppendTree(seed, false, entry);
    AppendTree(seed, false, callee);
    AppendTree(seed, true, global);
    WriteFuzzSeed(dir, "calls", seed);
    // A loop over the lot's objects and their types, and opcodes with no
    // handler.
    const AssembledTree lot = TreeOf({Node(31, 1, 2), Node(32, 0, 2), Node(11, 3, 3), Node(12, 4, 4), Node(73, kT, kF)});
    seed = {0x05, 0x0A};
    AppendTree(seed, false, lot);
    WriteFuzzSeed(dir, "lot", seed);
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
    if (size < 2 || size > 1 << 14) return 0;
    Database();
    FuzzReader in(data, size);
    const uint32_t flags = in.Byte();
    const uint32_t picks = in.Byte();
    const Trees trees = ReadTrees(in);
    EROrvelTreeSet* const global = AddSet(kGlobalSet, trees.global);
    EROrvelTreeSet* const priv = AddSet(kPrivateSet, trees.priv);
    if (global || priv) RunLot(flags, picks, trees);
    for (EROrvelTreeSet* set : {global, priv}) {
        if (set) _orveltreesetman.DelRef(set, DISABLE_CACHING);
    }
    return 0;
}
