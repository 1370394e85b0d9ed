// The older particle system: with no pools it refuses to create and its
// clean-up calls accept null; over pools the test makes, systems and
// emitters come and go through their pools and the processes age, kill,
// move and submit particles.
#include "common/base/core/StoredRecord.h"
#include "common/engine/effects/PSystem.h"
#include "common/engine/resource/EffectsLayout.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using PI = PEmitterInfoLayout;

// The state under test is the one before anything installs pools, which is why this is a plain
// TEST and not part of the fixture below.
TEST(PSystemWithoutPoolsTest, CreationFailsWithoutStoringAndCleanUpAcceptsNull)
{
    // This holds whatever order the tests run in, because the fixture's TearDown sets the pool
    // pointers back to null.
    ASSERT_EQ(g_pPSystemPool, nullptr);
    // The address is only compared, never read through. Starting from null would not tell "left
    // alone" apart from "set to null on failure".
    auto* const untouched = reinterpret_cast<psystem*>(uintptr_t(0x1234));
    psystem* system = untouched;
    EXPECT_EQ(PSystemCreate(&system, "general"), -1);
    EXPECT_EQ(system, untouched);
    PSystemClean(nullptr);
    PSystemIsEmpty(nullptr);
    psystem* none = nullptr;
    // Destroy takes the address of the caller's pointer, so the null case is a valid address
    // holding a null system.
    PSystemDestroy(&none);
}

// One pool per kind over a buffer the fixture owns, installed as the
// system's pools while the test runs.
class PSystemTest : public testing::Test {
protected:
    // The counts are limits the tests lean on: two systems let a third be refused, and a test that
    // loops over more cases than that must destroy its system each time round.
    void SetUp() override
    {
        Install(m_systems, g_pPSystemPool, sizeof(psystem), 2);
        Install(m_emitters, g_pPEmitterPool, sizeof(pemitter), 4);
        Install(m_particles, g_pParticlePool, sizeof(particle), 32);
        Install(m_lists, g_LLMemPool, sizeof(LL), 8);
        Install(m_nodes, g_LLNodeMemPool, sizeof(LLNode), 8);
        // The colour track has its stops at 0.5 and 0.75 of the life. The next three values are
        // reciprocals of the spans between stops: 1/0.5 = 2, 1/(0.75 - 0.5) = 4 and 1/(1 - 0.75) =
        // 4. Change a ratio and they must change with it.
        m_info.Set<PI::fClrRatio>(0.5f);
        m_info.Set<PI::fClrRatio2>(0.75f);
        m_info.Set<PI::fOOCR>(2.0f);
        m_info.Set<PI::fOOCR2MinusCR>(4.0f);
        m_info.Set<PI::fOOOneMinusCR2>(4.0f);
        // The first colour component runs 0, 100, 200, 255 at 0, 0.5, 0.75 and 1 of the life.
        m_info.SetAt<PI::IColor>(0, 0.0f);
        m_info.SetAt<PI::TColor1>(0, 100.0f);
        m_info.SetAt<PI::TColor2>(0, 200.0f);
        m_info.SetAt<PI::FColor>(0, 255.0f);
        // The scale runs 1, 2, 4 with its middle stop at half the life, so both reciprocals are
        // 1/0.5 = 2.
        m_info.Set<PI::fSclRatio>(0.5f);
        m_info.Set<PI::fOOSR>(2.0f);
        m_info.Set<PI::fOOOneMinusSR>(2.0f);
        m_info.Set<PI::fIScale>(1.0f);
        m_info.Set<PI::fTScale>(2.0f);
        m_info.Set<PI::fFScale>(4.0f);
    }
    void TearDown() override
    {
        // The pools are members and die with the fixture, so the globals must not outlive them.
        g_pPSystemPool = g_pPEmitterPool = g_pParticlePool = g_LLMemPool = g_LLNodeMemPool = nullptr;
    }

    // The pool works inside bytes, so the vector must not grow or be reassigned once Init has been
    // given its address.
    struct Pool {
        std::vector<uint8_t> bytes;
        PBlockPool pool;
    };
    static void Install(Pool& p, PBlockPool*& global, size_t size, uint32_t count)
    {
        p.bytes.assign(PBlockPool::BytesFor(size, count) + 16, 0);
        // Rounds the start up to a multiple of 16: an address ending in 8 moves on by 8 bytes. At
        // most 15 are skipped, which the 16 spare bytes cover.
        const auto at = (reinterpret_cast<uintptr_t>(p.bytes.data()) + 15) & ~uintptr_t(15);
        p.pool.Init(reinterpret_cast<void*>(at), size, count);
        global = &p.pool;
    }

    // An emitter registered in sys, as particle creation would make it.
    pemitter* AddEmitter(psystem* sys)
    {
        // Each block is constructed in place straight from Alloc, so a test has to stay within the
        // counts given in SetUp. The system's own list also comes out of the list pool.
        auto* const e = new (g_pPEmitterPool->Alloc()) pemitter{};
        e->pLL = new (g_LLMemPool->Alloc()) LL;
        e->pInfo = m_info.Bytes();
        e->nFlags = pemitter::kVisible;
        // The node takes the current tail as its previous link here, before Append makes the node
        // itself the tail.
        auto* const node = new (g_LLNodeMemPool->Alloc()) LLNode{nullptr, sys->pLL->pTail, e, 0};
        Append(sys->pLL, node);
        // These back links let an update that is handed only the emitter take it out of its
        // system's list.
        e->pParentNode = node;
        e->pParentPSystem = sys;
        return e;
    }
    // Lifetime and age travel in the w components of position and velocity. The list node is
    // embedded in the particle, so a particle uses no block of the node pool.
    static particle* AddParticle(pemitter* e, float lifetime, float age)
    {
        auto* const p = new (g_pParticlePool->Alloc()) particle{};
        p->Pos.w = lifetime;
        p->Vel.w = age;
        p->node.pPrev = e->pLL->pTail;
        Append(e->pLL, &p->node);
        return p;
    }
    // Sets only the forward link, the ends and the count. The caller must have set the node's
    // previous link already.
    static void Append(LL* list, LLNode* node)
    {
        if (list->pTail) list->pTail->pNext = node;
        else list->pHead = node;
        list->pTail = node;
        ++list->nNumElements;
    }

    TStoredRecord<PEmitterInfoLayout> m_info;
    Pool m_systems, m_emitters, m_particles, m_lists, m_nodes;
};

struct Submitted {
    float x, colour, scale, angle;
};
// The callback is a plain function with no link to the test, so its records go here and the test
// has to clear them first.
std::vector<Submitted> g_psystemSubmitted;
void RecordSubmit(particle*, const PVector4* pos, const PVector4* colour, void*, float angle, float scale)
{
    // The callback receives angle before scale, while Submitted holds scale before angle.
    g_psystemSubmitted.push_back({pos->x, colour->x, scale, angle});
}

TEST_F(PSystemTest, ASystemTakesItsBlocksAndCleaningAndDestroyingGiveThemAllBack)
{
    psystem* sys = nullptr;
    ASSERT_EQ(PSystemCreate(&sys, "general"), 0);
    ASSERT_NE(sys, nullptr);
    EXPECT_STREQ(sys->pLL->sName, "general");
    pemitter* const a = AddEmitter(sys);
    AddEmitter(sys);
    AddParticle(a, 1.0f, 0.0f);
    AddParticle(a, 1.0f, 0.0f);
    EXPECT_EQ(g_pParticlePool->GetNumUsed(), 2);
    PSystemIsEmpty(sys);
    PSystemClean(sys);
    EXPECT_EQ(sys->pLL->nNumElements, 0);
    EXPECT_EQ(g_pPEmitterPool->GetNumUsed(), 0);
    EXPECT_EQ(g_pParticlePool->GetNumUsed(), 0);
    EXPECT_EQ(g_LLNodeMemPool->GetNumUsed(), 0);
    // The block is back in its pool but its memory still belongs to the fixture, so the mark can
    // be read. This has to come before the next AddEmitter, which may reuse the block.
    EXPECT_STREQ(a->sName, "DELETED");
    // Gives Destroy an emitter of its own to release, since Clean has just emptied the system.
    AddEmitter(sys);
    PSystemDestroy(&sys);
    EXPECT_EQ(sys, nullptr);
    for (const PBlockPool* pool : {g_pPSystemPool, g_pPEmitterPool, g_LLMemPool, g_LLNodeMemPool}) {
        EXPECT_EQ(pool->GetNumUsed(), 0);
    }
}

TEST_F(PSystemTest, AnEmptyPoolRefusesASystem)
{
    psystem* first = nullptr;
    psystem* second = nullptr;
    psystem* third = nullptr;
    ASSERT_EQ(PSystemCreate(&first, "a"), 0);
    ASSERT_EQ(PSystemCreate(&second, "b"), 0);
    EXPECT_EQ(PSystemCreate(&third, "c"), -1);
    EXPECT_EQ(third, nullptr);
    EXPECT_EQ(g_LLMemPool->GetNumUsed(), 2) << "no list taken for the refused system";
}

TEST_F(PSystemTest, AParticleReachingItsLifetimeIsRemovedInThatUpdate)
{
    psystem* sys = nullptr;
    ASSERT_EQ(PSystemCreate(&sys, "s"), 0);
    pemitter* const e = AddEmitter(sys);
    // 0.25 + 0.25 lands exactly on the lifetime of 0.5, so equality already counts as expired. The
    // second particle reaches 0.5 of 0.75 and stays.
    AddParticle(e, 0.5f, 0.25f);
    particle* const survivor = AddParticle(e, 0.75f, 0.25f);
    PEmitterSubmitParticles(e, 0.25f);
    EXPECT_EQ(e->pLL->nNumElements, 1);
    EXPECT_EQ(e->pLL->pHead, &survivor->node);
    EXPECT_EQ(g_pParticlePool->GetNumUsed(), 1);
}

TEST_F(PSystemTest, APausedEmitterStillAgesUnderType2Only)
{
    const struct {
        uint32_t process;
        float age;
    } cases[] = {{0x100000, 0.5f}, {0x80000, 0.25f}, {0, 0.25f}};
    for (const auto& c : cases) {
        // The process flags are set before the emitter is made from m_info.
        m_info.Set<PI::nFlags>(c.process);
        psystem* sys = nullptr;
        ASSERT_EQ(PSystemCreate(&sys, "s"), 0);
        pemitter* const e = AddEmitter(sys);
        e->nFlags |= pemitter::kPaused;
        particle* const p = AddParticle(e, 2.0f, 0.25f);
        PEmitterSubmitParticles(e, 0.25f);
        EXPECT_EQ(p->Vel.w, c.age) << std::hex << c.process;
        // Three cases share a pool of two systems, so each must hand its system back.
        PSystemDestroy(&sys);
    }
}

TEST_F(PSystemTest, TheSubmittedColourScaleAndPositionFollowTheParticlesLife)
{
    g_psystemSubmitted.clear();
    m_info.Set<PI::nFlags>(0x80000);  // Type 1: closed form
    m_info.Set<PI::fRot>(0.5f);
    psystem* sys = nullptr;
    ASSERT_EQ(PSystemCreate(&sys, "s"), 0);
    pemitter* const e = AddEmitter(sys);
    e->pSubmitCB = RecordSubmit;
    // With a lifetime of 4, the running ages 1, 2.5 and 3.75 give the life fractions noted below.
    particle* const p = AddParticle(e, 4.0f, 0.0f);
    p->Pos.x = 1.0f;
    p->Vel.x = 2.0f;
    p->PrevPos.w = 0.25f;  // spin
    PEmitterSubmitParticles(e, 1.0f);   // t = 0.25
    PEmitterSubmitParticles(e, 1.5f);   // t = 0.625
    PEmitterSubmitParticles(e, 1.25f);  // t = 0.9375
    e->iCullStatus = 1;
    // The age becomes 3.875, still short of 4, so the missing submission is due to culling and not
    // to the particle's death.
    PEmitterSubmitParticles(e, 0.125f);
    ASSERT_EQ(g_psystemSubmitted.size(), 3u) << "a culled emitter submits nothing";
    // Birth position plus velocity times age: 1 + 2 * 1 = 3.
    EXPECT_FLOAT_EQ(g_psystemSubmitted[0].x, 3.0f);
    // A quarter of the life is halfway to the first stop at 0.5: halfway from 0 to 100, and from 1
    // to 2 for the scale.
    EXPECT_FLOAT_EQ(g_psystemSubmitted[0].colour, 50.0f);
    EXPECT_FLOAT_EQ(g_psystemSubmitted[0].scale, 1.5f);
    EXPECT_FLOAT_EQ(g_psystemSubmitted[0].angle, 0.25f * 2.0f + 0.5f);
    // (0.625 - 0.5) * 4 = 0.5, halfway from 100 to 200. The scale is (0.625 - 0.5) * 2 = 0.25 of
    // the way from 2 to 4.
    EXPECT_FLOAT_EQ(g_psystemSubmitted[1].colour, 150.0f);
    EXPECT_FLOAT_EQ(g_psystemSubmitted[1].scale, 2.5f);
    // (0.9375 - 0.75) * 4 = 0.75 of the last span, from 200 to 255.
    EXPECT_FLOAT_EQ(g_psystemSubmitted[2].colour, 200.0f + 55.0f * 0.75f);
    EXPECT_FLOAT_EQ(p->Pos.x, 1.0f) << "Type 1 keeps the birth position";
}

TEST_F(PSystemTest, Type0IntegratesInStepsOfAtMostAFifteenthOfASecond)
{
    // With drag -1 each step of h scales the velocity by 1 - h, so the
    // distance covered shows the steps taken.
    m_info.Set<PI::fDrag>(-1.0f);
    // 0.1 splits into a full step and the rest, covering about 0.0923 where a single step would
    // cover 0.09. In the last case the remaining 0.00028 is dropped, though 0.0005 on its own is
    // still stepped.
    const struct {
        float dt;
        std::vector<float> steps;
    } cases[] = {{0.0005f, {0.0005f}}, {0.05f, {0.05f}}, {0.1f, {0.06666f, 0.1f - 0.06666f}},
                 {0.1336f, {0.06666f, 0.06666f}}};
    for (const auto& c : cases) {
        psystem* sys = nullptr;
        ASSERT_EQ(PSystemCreate(&sys, "s"), 0);
        pemitter* const e = AddEmitter(sys);
        particle* const p = AddParticle(e, 10.0f, 0.0f);
        p->Vel.x = 1.0f;
        PEmitterSubmitParticles(e, c.dt);
        float x = 0.0f, v = 1.0f;
        for (const float h : c.steps) {
            // Velocity is updated first and the new value moves the particle. For h = 0.05 that
            // gives v = 0.95 and x = 0.0475; the other order would give x = 0.05.
            v -= v * h;
            x += v * h;
        }
        EXPECT_FLOAT_EQ(p->Pos.x, x) << c.dt;
        EXPECT_FLOAT_EQ(p->Vel.x, v) << c.dt;
        PSystemDestroy(&sys);
    }
}

TEST_F(PSystemTest, AnEmitterDestroyedWhenEmptyWaitsOutItsTimer)
{
    psystem* sys = nullptr;
    ASSERT_EQ(PSystemCreate(&sys, "s"), 0);
    pemitter* const e = AddEmitter(sys);
    e->nFlags |= pemitter::kDestroyWhenEmpty;
    // The emitter has no particles from the start, so only the timer keeps it: the first update
    // leaves it in place and the second releases it.
    e->fDeferDeleteTimer = 2;
    PEmitterSubmitParticles(e, 0.1f);
    EXPECT_EQ(g_pPEmitterPool->GetNumUsed(), 1);
    PEmitterSubmitParticles(e, 0.1f);
    EXPECT_EQ(g_pPEmitterPool->GetNumUsed(), 0);
    // The update has also unlinked the emitter, so destroying the system afterwards does not meet
    // it again. From here on e must not be used.
    EXPECT_EQ(sys->pLL->nNumElements, 0);
    PSystemDestroy(&sys);
}

}  // namespace
