// An older-system particle emitter as a level instance: where its entry
// sorts (the shader's mode and offset, the emitter's own position, the
// foreground list), that the order table's call submits its particles for
// the game's frame time, and which emitters it destroys with itself.
#include "target/game/level/Emitter.h"

#include "common/engine/effects/PSystem.h"
#include "common/engine/graphics/EShader.h"
#include "common/engine/resource/EffectsLayout.h"
#include "common/engine/resource/KindManagers.h"
#include "target/game/app/ELiveMode.h"
#include "target/game/level/ERLevel.h"
#include "tests/target/game/level/LevelModelWorld.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// An emitter as particle creation would leave it, at (x, y, z), with its
// particle list and no pools behind it.
struct TestEmitter {
    // The emitter points at this object's own particle list, so a TestEmitter must not be copied:
    // the copy would still use the list of the first.
    explicit TestEmitter(const EVec3& at)
    {
        // Elements 0, 5, 10 and 15 are the diagonal, so this is the identity; elements 12 to 14
        // then take the position.
        for (int i = 0; i < 16; ++i) e.LcsWcs.m[i] = i % 5 == 0 ? 1.0f : 0.0f;
        e.LcsWcs.m[12] = at.x;
        e.LcsWcs.m[13] = at.y;
        e.LcsWcs.m[14] = at.z;
        e.nFlags = pemitter::kVisible;
        e.pLL = &particles;
        // Five letters and the closing zero. The name is later used to tell whether the emitter
        // was destroyed.
        std::memcpy(e.sName, "spray", 6);
    }
    pemitter e{};
    LL particles;
};

std::vector<const EOrderTableData*> Entries(const EOrderTableData* head)
{
    // Follows the links from the head, so the entries come out in list order and an empty list
    // gives an empty vector.
    std::vector<const EOrderTableData*> out;
    for (; head; head = head->pNext) out.push_back(head);
    return out;
}

// Draw only puts an entry in one of the level's lists, so most tests read those lists and do not
// render. The shader references taken on the way are held until the test ends.
class EmitterTest : public LevelModelWorld {
protected:
    // A shader resource whose definition carries the mode bits and offset.
    ERShader* Shader(uint32_t shaderFlags, int16_t sortOffset)
    {
        ERShader* const s = _shaderman.AddRef(ResId("wood"));
        EXPECT_NE(s, nullptr);
        if (!s || !s->GetShader()) return s;
        // The definition belongs to the shared resource, and every call here changes the same one.
        // Set it just before the Draw that is to read it.
        s->GetShader()->GetShaderDef().shaderFlags = shaderFlags;
        s->GetShader()->GetShaderDef().sortOffset = sortOffset;
        m_held.push_back(s);
        return s;
    }
    void TearDown() override
    {
        // Gives back one reference for each one taken, before the base class takes its world down.
        for (ERShader* s : m_held) _shaderman.DelRef(s, DISABLE_CACHING);
        LevelModelWorld::TearDown();
    }
    std::vector<ERShader*> m_held;
};

TEST_F(EmitterTest, TheEntrySortsByTheShadersModeAndOffsetOrAtTheEmitter)
{
    const EVec3 at(4.0f, 5.0f, 6.0f);
    // Differs from the emitter's position in every component, so the entry shows which of the two
    // it was sorted by.
    const EVec3 sortPos(-1.0f, -2.0f, -3.0f);
    const struct {
        const char* name;
        uint32_t emitterFlags;
        bool shader;
        int16_t offset;
        int32_t mode;
        EVec3 pos;
    } cases[] = {
        {"mode from the shader, no offset", 0, true, 0, 0x1200, at},
        {"an offset sorts at the sort position", 0, true, 3, 0x1200, sortPos},
        {"sorted at the emitter whatever the shader", 0x00200000, true, 3, EOrderTableData::kDefaultSortMode, at},
        {"sorted at the emitter, other bit", 0x02000000, true, 3, EOrderTableData::kDefaultSortMode, at},
        {"no shader sorts as a definition of zeros", 0, false, 0, 0, at},
    };
    for (const auto& c : cases) {
        ERLevel level;
        TestEmitter source(at);
        // Either flag overrides the shader completely: the offset of 3 no longer moves the entry
        // to the sort position, and the mode falls back to the default.
        source.e.nFlags |= c.emitterFlags;
        // The bits of 0x8001 must not reach the entry: only 0x1200 is expected as its mode.
        source.e.pTex = c.shader ? Shader(0x1200 | 0x8001, c.offset) : nullptr;
        // Declared after its source, so it is destroyed first. That matters, as without
        // kDestroyWhenEmpty its destructor still writes to the source.
        Emitter emitter(&source.e, sortPos);
        ASSERT_TRUE(level.AddInstanceToLevel(&emitter));
        emitter.Draw(level.m_dd);

        const auto tabled = Entries(level.m_orderTable.head);
        ASSERT_EQ(tabled.size(), 1u) << c.name;
        EXPECT_EQ(tabled[0]->sortMode, c.mode) << c.name;
        EXPECT_EQ(*tabled[0]->pvPos, c.pos) << c.name;
        EXPECT_EQ(tabled[0]->pInstance, &emitter) << c.name;
        EXPECT_EQ(tabled[0]->pfnCallback, &Emitter::PEmitterSubmitParticlesCB) << c.name;
        EXPECT_EQ(level.m_DOFForegroundItems, nullptr) << c.name;
    }
}

TEST_F(EmitterTest, AForegroundEmitterGoesOnlyToTheForegroundListAndOnlyInALevel)
{
    ERLevel level;
    TestEmitter source(EVec3(1.0f));
    // kDestroyWhenEmpty keeps the instance from destroying the emitter when the test ends.
    source.e.nFlags |= Emitter::kForeground | pemitter::kDestroyWhenEmpty;
    source.e.pTex = Shader(0x1200, 0);
    Emitter emitter(&source.e);

    // Not added to a level yet, so even a visible emitter has nowhere to go.
    emitter.Draw(level.m_dd);
    EXPECT_EQ(level.m_DOFForegroundItems, nullptr) << "outside a level nothing is inserted";

    ASSERT_TRUE(level.AddInstanceToLevel(&emitter));
    emitter.Draw(level.m_dd);
    EXPECT_EQ(level.m_orderTable.entries, 0);
    const auto foreground = Entries(level.m_DOFForegroundItems);
    ASSERT_EQ(foreground.size(), 1u);
    // The foreground list has a mode of its own; the shader's 0x1200 is not used.
    EXPECT_EQ(foreground[0]->sortMode, 0x8000);
    EXPECT_EQ(foreground[0]->pInstance, &emitter);

    Emitter empty(nullptr);
    ASSERT_TRUE(level.AddInstanceToLevel(&empty));
    empty.Draw(level.m_dd);
    EXPECT_EQ(Entries(level.m_DOFForegroundItems).size(), 1u) << "an instance without an emitter draws nothing";
    EXPECT_EQ(level.m_orderTable.entries, 0);
}

// Global because the callback is a plain function pointer, and a lambda that captures cannot
// become one.
int s_preProcessCalls = 0;

TEST_F(EmitterTest, TheOrderTableSubmitsTheParticlesForTheGameFrameTimeAndForgetsTheDrawingState)
{
    ERLevel level;
    TestEmitter source(EVec3(1.0f));
    source.e.nFlags |= pemitter::kDestroyWhenEmpty;
    TStoredRecord<PEmitterInfoLayout> info;
    source.e.pInfo = info.Bytes();
    source.e.pPreProcessCB = [](void*) { ++s_preProcessCalls; };
    particle p{};
    p.Pos.w = 10.0f;
    // A list of one: head and tail are the same node.
    source.particles.pHead = source.particles.pTail = &p.node;
    source.particles.nNumElements = 1;
    Emitter emitter(&source.e);
    ASSERT_TRUE(level.AddInstanceToLevel(&emitter));

    // The frame time is global. No assertion that could leave the test early stands between here
    // and the line that restores it.
    const float savedDt = _gamedt;
    _gamedt = 0.25f;
    s_preProcessCalls = 0;
    const EMat4 someMatrix{};
    // Stale values in the drawing state. They must be gone after the submit, or the next draw
    // could take the matrix and shader for still being set.
    level.m_dd.m_pmCurrModelMatrix = &someMatrix;
    level.m_dd.m_pCurrShader = 0x40;
    // This only files the entry; the particles are submitted when DrawOrderTable calls back.
    emitter.Draw(level.m_dd);
    level.DrawOrderTable();
    _gamedt = savedDt;

    EXPECT_EQ(s_preProcessCalls, 1);
    // Vel.w holds the particle's age: it starts at 0 and gains one frame of 0.25.
    EXPECT_FLOAT_EQ(p.Vel.w, 0.25f) << "the particle aged by the game's frame time";
    EXPECT_EQ(level.m_dd.m_pmCurrModelMatrix, nullptr);
    EXPECT_EQ(level.m_dd.m_pCurrShader, 0u);
    EXPECT_EQ(level.m_dd.m_plCurrLights, nullptr);
}

TEST_F(EmitterTest, ItDestroysItsEmitterUnlessTheEmitterGoesWhenEmpty)
{
    for (const bool selfDestroying : {false, true}) {
        TestEmitter source(EVec3(0.0f));
        if (selfDestroying) source.e.nFlags |= pemitter::kDestroyWhenEmpty;
        {
            // The inner scope ends the instance first, so the checks below see what its destructor
            // did to the source.
            Emitter emitter(&source.e);
            E3DWindow win;
            EXPECT_EQ(emitter.VisibilityTest(win), 0u) << "always in view";
        }
        // Destroying an emitter overwrites its name and clears its list pointer. One that goes
        // when empty keeps both, as its end is not the instance's business.
        EXPECT_STREQ(source.e.sName, selfDestroying ? "spray" : "DELETED");
        EXPECT_EQ(source.e.pLL == nullptr, !selfDestroying);
    }
}

TEST_F(EmitterTest, ItIsNamedByItsShaderResourceAsAnEmitter)
{
    TestEmitter source(EVec3(0.0f));
    source.e.nFlags |= pemitter::kDestroyWhenEmpty;
    Emitter emitter(&source.e);
    // Starts as another kind, so the check shows that the call sets it.
    EInstance::InstType kind = EInstance::kInstUnnamed;
    EXPECT_STREQ(emitter.GetInstName(kind), "Unnamed Emitter");
    EXPECT_EQ(kind, EInstance::kInstEmitter);
    // The name is looked up on each call, so a shader given later changes it.
    source.e.pTex = Shader(0, 0);
    EXPECT_STREQ(emitter.GetInstName(kind), source.e.pTex->GetResName());
}

}  // namespace
