// What the tree-machine tests share: TestZad, an object without a type (the
// real object, with its operands and expressions) whose handlers record the
// frame and operands they were given and answer from a script, with an error
// mark that check trees consult and error handling that resets the stack
// with the main tree, so the machine's own stops stay visible; a finder that
// saves behaviours as their place in a list; and MachineWorld, a tree world
// whose private trees (set 101, namespace 1) each test gives.
#pragma once

#include "target/game/simulator/core/ReconBuffer.h"
#include "target/game/simulator/machine/PrimitiveDispatch.h"
#include "target/game/simulator/object/cXObject.h"
#include "target/game/simulator/objectdata/BehaviorFinder.h"
#include "tests/target/game/simulator/objectdata/TreeWorld.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

// One handler call: which handler, on which frame and node, with what.
struct PrimCall {
    std::string handler;
    int16_t treeID = 0;
    int16_t node = 0;
    std::vector<int16_t> params;
    std::vector<int16_t> locals;
    std::array<uint8_t, kPrimParamSize> operands{};
};

class TestZad : public cXObject, public PersonPrimitives {
public:
    using Script = std::function<TreeReturnCode(TestZad&, StackElem*)>;

    explicit TestZad(bool person = false)
        : cXObject(nullptr, nullptr), PersonPrimitives(static_cast<TreeZad&>(*this), *this), m_person(person)
    {
        TreeZad::Initialize(4, fTemp, kNumTemps);
    }

    TreeReturnCode TryElement(StackElem* elem, int16_t opcode, XPrimParam param) override
    {
        return m_person ? DispatchPersonPrimitive(elem, opcode, param) : DispatchObjectPrimitive(elem, opcode, param);
    }
    void Error(int16_t code) override
    {
        m_marked = true;
        m_errors.push_back(code);
    }
    bool ObjectHasError() override { return m_marked; }
    void ClearObjectError() override { m_marked = false; }
    void HandleError() override
    {
        m_marked = false;
        ++m_handled;
        TreeZad::Reset(m_mainBehavior, m_mainTree);
    }

    // Opcode 0 runs the script (true when there is none).
    TreeReturnCode TryIdle(StackElem* elem, XPrimParam param) override
    {
        Record("TryIdle", elem, param);
        return m_script ? m_script(*this, elem) : kTrueComplete;
    }
    TreeReturnCode TryAnimate(StackElem* elem, AnimateNewParam param) override
    {
        Record("TryAnimate", elem, XPrimParam(param.Bytes()));
        return kTrueComplete;
    }
    TreeReturnCode AnimatorTryAnimate(StackElem* elem, AnimateNewParam param) override
    {
        Record("AnimatorTryAnimate", elem, XPrimParam(param.Bytes()));
        return kTrueComplete;
    }
    TreeReturnCode TryFindBestAction(StackElem* elem, XPrimParam param) override
    {
        Record("TryFindBestAction", elem, param);
        return kTrueComplete;
    }
    TreeReturnCode TrySnapObject(StackElem* elem, XPrimParam param) override
    {
        Record("TrySnapObject", elem, param);
        return kTrueComplete;
    }

    // Starts the main tree, which error handling restarts.
    void Start(Behavior* behavior, int16_t treeID)
    {
        m_mainBehavior = behavior;
        m_mainTree = treeID;
        TreeZad::Reset(behavior, treeID);
    }

    int32_t Iterations() const { return fIterations; }
    int32_t LastTrans() const { return fLastTrans; }

    bool m_person = false;
    bool m_marked = false;
    int32_t m_handled = 0;
    std::vector<int16_t> m_errors;
    std::vector<PrimCall> m_calls;
    Script m_script;
    Behavior* m_mainBehavior = nullptr;
    int16_t m_mainTree = 0;

private:
    void Record(const char* handler, StackElem* elem, XPrimParam param)
    {
        PrimCall call;
        call.handler = handler;
        if (elem) {
            call.treeID = elem->GetTreeID();
            call.node = elem->fNodeNum;
            call.params.assign(elem->GetParams(), elem->GetParams() + elem->fNumParams);
            call.locals.assign(elem->GetLocals(), elem->GetLocals() + elem->fNumLocalVars);
        }
        for (uint32_t i = 0; i < kPrimParamSize && !param.IsNull(); ++i) call.operands[i] = param.Bytes()[i];
        m_calls.push_back(call);
    }
};

// Saves a behaviour as its 1-based place in the list (0 for none).
class ListFinder : public BehaviorFinder {
public:
    void ReconBehavior(Behavior** ppBehavior, ReconBuffer* r, int32_t) override
    {
        int16_t index = 0;
        for (size_t i = 0; i < m_list.size() && !r->IsReading(); ++i) {
            if (m_list[i] == *ppBehavior) index = int16_t(i + 1);
        }
        r->Recon16(&index, 1);
        if (r->IsReading()) *ppBehavior = index > 0 && size_t(index) <= m_list.size() ? m_list[size_t(index - 1)] : nullptr;
    }
    std::vector<Behavior*> m_list;
};

class MachineWorld : public TreeWorld {
protected:
    void SetUp() override
    {
        TreeWorld::SetUp();
        g_bTreeAssert = false;
        ObjectDataImage image = Files(2, 0);
        image.files[1].treeSetId = 101;
        Load(image);
    }

    void TearDown() override
    {
        TreeZad::sMaxIterations = 25000;
        TreeZad::sInMainZad = true;
        TreeWorld::TearDown();
    }

    // The trees under ids 4096, 4097, ... and the behaviour that finds them.
    Behavior* Trees(const std::vector<AssembledTree>& trees)
    {
        std::vector<TreeSetBlock> blocks;
        for (size_t i = 0; i < trees.size(); ++i) blocks.push_back(Block(uint16_t(4096 + i), trees[i]));
        AddTreeSet(101, blocks);
        return MakeBehavior(1);
    }

    static AssembledNode Prim(int16_t opcode, uint8_t t, uint8_t f, std::array<int16_t, 4> operands = {})
    {
        return AssembledNode{opcode, t, f, operands};
    }

    static AssembledTree TreeOf(std::vector<AssembledNode> nodes, uint8_t params = 0, uint8_t locals = 0,
                                uint8_t type = 0)
    {
        AssembledTree tree = Tree(std::move(nodes));
        tree.numParams = params;
        tree.numLocals = locals;
        tree.type = type;
        return tree;
    }
};
