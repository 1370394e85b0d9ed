// What the animator adds to a walking person's frame. 64 adults of the demo
// world walk square routes with corners, the animator smoothing each route at
// its start, on a lot of their own, the demo's locomotion clips (global table
// 150) on their controllers. One iteration is one frame of all 64: the
// routing state's call (which starts the next square when one is walked)
// and the animator's update, which moves the person, chooses and blends the
// tracks and runs the controller's Update and Compute ("walking" counts the
// people in a walk's middle phase, on average). The peer is the same 64
// controllers' Update and Compute alone, on the tracks the walks give them.
// The ratio is the first row's time over the second's; the target is at most
// 1.3.
#include "bench/BenchRatios.h"
#include "common/base/core/EMemoryFile.h"
#include "common/engine/core/FrameGlobals.h"
#include "common/engine/resource/Anim.h"
#include "common/engine/resource/Character.h"
#include "common/engine/resource/KindManagers.h"
#include "target/game/animation/AdultVokAnimator.h"
#include "target/game/animation/EVok.h"
#include "target/game/simulator/core/SkillLookup.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/cFixedWorld.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"
#include "tools/CharacterWriter.h"
#include "tools/DemoLocomotion.h"
#include "tools/DemoWorld.h"
#include "tools/ResourceTreeWriter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int32_t kPeople = 64;
constexpr int32_t kLotSide = 64;
constexpr uint32_t kSkeleton = 0x5E1E;
constexpr int32_t kAdultNodes = 58;
// Each person walks a square of this many tiles a side, one square of the
// lot's 8 x 8 grid of them.
constexpr int32_t kSquare = 4;
constexpr int32_t kCell = 7;
// Frames walked before either row is timed, so the peer's controllers hold
// the tracks of a walk, not the empty ones they start with.
constexpr int32_t kWarmFrames = 60;

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "bench_animators: %s\n", what);
    std::abort();
}

template <class R, class Manager>
void MapLoaded(Manager& manager, const std::vector<uint8_t>& entry, uint32_t id)
{
    auto* const r = new R;
    EMemoryFile file(entry.data(), uint32_t(entry.size()));
    if (!r->Load(file, uint32_t(entry.size())) || !manager.AddResource(r, id)) Fail("a resource did not load");
}

// The adult skeleton as a chain of nodes, each hanging from the one before.
void MapSkeleton()
{
    CharacterFields f;
    f.nodes.resize(size_t(kAdultNodes));
    for (int32_t i = 0; i < kAdultNodes; ++i) {
        f.nodes[size_t(i)].parent = i - 1;
        if (i + 1 < kAdultNodes) f.nodes[size_t(i)].children = {i + 1};
    }
    f.radius = 1.0f;
    std::vector<uint8_t> entry;
    if (!BuildCharacterEntry("skeleton", f, entry).Ok()) Fail("the skeleton could not be written");
    MapLoaded<ERCharacter>(_characterman, entry, kSkeleton);
}

void MapLocomotionClips()
{
    std::vector<ResourceEntry> entries;
    if (!AddDemoLocomotionClips(entries).Ok()) Fail("the locomotion clips could not be written");
    for (const ResourceEntry& e : entries) MapLoaded<ERAnim>(_animman, e.payload, ResourceEntryId(e));
}

FTilePt Tile(int32_t x, int32_t y)
{
    FTilePt p(x, y);
    p.CenterOnTile();
    return p;
}

struct Walker {
    cXPerson* person = nullptr;
    SAnimator2* animator = nullptr;
    EAnimController* ac = nullptr;
    int32_t x0 = 0, y0 = 0;
    bool clockwise = true;
};

class World {
public:
    World() : m_data(DemoWorldSize{1, 0})
    {
        if (!m_data.Ok()) Fail("the demo data set could not be entered");
        _animman.Init("animations");
        _characterman.Init("characters");
        _framecount = 100;
        _dt = 1.0f / 60.0f;
        Globs::Startup();
        GetFixedWorld()->SetSize(kLotSide, kLotSide, false);
        AdultVokAnimator::InitStaticAnimationElements();
        MapSkeleton();
        MapLocomotionClips();
        InitSkillLookup();
        GetSimulator()->SetGlobal(cSimulator::kGlobalPauseFlags, 0);
        GetSimulator()->SetSpeedForDOVandCAP();
        ObjSelector* const sel = GetObjectFolder()->GetSelectorByGUID(demo_world::kFirstPersonGUID);
        if (!sel) Fail("the demo person type is missing");
        for (int32_t i = 0; i < kPeople; ++i) m_walkers.push_back(MakeWalker(sel, i));
        for (int32_t f = 0; f < kWarmFrames; ++f) AnimatorFrame();
    }

    void AnimatorFrame()
    {
        NextFrame();
        for (Walker& w : m_walkers) {
            if (w.animator->FollowOneStep() != kEngaged) StartSquare(w);
            // As the selected person is: computed whatever the views.
            w.animator->m_bMustComputeAnimationThisFrame = true;
            w.animator->Update();
        }
    }

    void ControllerFrame()
    {
        NextFrame();
        for (Walker& w : m_walkers) {
            w.ac->Update(nullptr, nullptr, EVec3(1.0f, 1.0f, 1.0f));
            w.ac->Compute(w.animator->m_Orient);
        }
    }

    int32_t Walking() const
    {
        int32_t n = 0;
        for (const Walker& w : m_walkers) n += w.animator->m_FollowMode == SAnimator2::kFollowMiddle;
        return n;
    }

private:
    static void NextFrame()
    {
        ++_framecount;
        _evenodd = int32_t(_framecount & 1);
    }

    Walker MakeWalker(ObjSelector* sel, int32_t i)
    {
        Walker w;
        auto* const person = new cXPerson(sel, GetObjectModule());
        if (GetObjectModule()->AddObject(person, 0, true) == 0) Fail("a person could not be added");
        person->Initialize();
        EVok* const vok = person->GetEVok();
        if (!vok) Fail("a person has no drawable");
        vok->m_AC.Init(kSkeleton, E_AC_VOK_TYPE, 0);
        SAnimator2* const animator = person->GetSAnimator();
        if (!animator) Fail("a person has no animator");
        // Again, now that the controller has its skeleton.
        animator->Initialize(person);
        // A person may stand on floor and on grass, at any height.
        person->SetData(42, 0x3);
        person->SetData(4, -1);
        w.person = person;
        w.animator = animator;
        w.ac = &vok->m_AC;
        w.x0 = 2 + (i % 8) * kCell;
        w.y0 = 2 + (i / 8) * kCell;
        w.clockwise = (i & 1) != 0;
        person->SetLocation(Tile(w.x0, w.y0), 1);
        StartSquare(w);
        return w;
    }

    // Round the square from the corner the person stands nearest, one way
    // or the other by person, with a node at each corner.
    static void StartSquare(Walker& w)
    {
        w.animator->EndFollow();
        const FTilePt at = w.person->GetLocation();
        const int32_t cx = at.x.Integer() > w.x0 + kSquare / 2 ? w.x0 + kSquare : w.x0;
        const int32_t cy = at.y.Integer() > w.y0 + kSquare / 2 ? w.y0 + kSquare : w.y0;
        const int32_t corners[4][2] = {
            {w.x0, w.y0}, {w.x0 + kSquare, w.y0}, {w.x0 + kSquare, w.y0 + kSquare}, {w.x0, w.y0 + kSquare}};
        int32_t first = 0;
        for (int32_t c = 0; c < 4; ++c)
            if (corners[c][0] == cx && corners[c][1] == cy) first = c;
        TileList& route = w.person->fDestList;
        route.clear();
        route.push_back(at);
        for (int32_t k = 1; k <= 4; ++k) {
            const int32_t c = w.clockwise ? (first + k) % 4 : (first + 4 - k) % 4;
            route.push_back(Tile(corners[c][0], corners[c][1]));
        }
        if (!w.animator->BeginFollow(float(4 * kSquare * 16))) Fail("a walk did not begin");
    }

    DemoDataSet m_data;
    std::vector<Walker> m_walkers;
};

World& TheWorld()
{
    static World* const world = new World;
    return *world;
}

// Both rows run the same frames, an animator frame and then a controller
// frame, and each times its own half: the controllers alone then pose the
// same mix of walks, turns and blends the animators do, which a run of
// controller frames alone would not (the turns and blends end, and the
// controllers idle on what the animators last left them).
double Seconds(Clock::time_point from)
{
    return std::chrono::duration<double>(Clock::now() - from).count();
}

void BM_AnimatorFrame(benchmark::State& state)
{
    World& world = TheWorld();
    int32_t walking = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        world.AnimatorFrame();
        state.SetIterationTime(Seconds(start));
        walking += world.Walking();
        world.ControllerFrame();
    }
    state.SetItemsProcessed(state.iterations() * kPeople);
    state.counters["walking"] = double(walking) / double(state.iterations() ? state.iterations() : 1);
}
BENCHMARK(BM_AnimatorFrame)->UseManualTime();

void BM_ControllersAlone(benchmark::State& state)
{
    World& world = TheWorld();
    for (auto _ : state) {
        world.AnimatorFrame();
        const Clock::time_point start = Clock::now();
        world.ControllerFrame();
        state.SetIterationTime(Seconds(start));
    }
    state.SetItemsProcessed(state.iterations() * kPeople);
}
BENCHMARK(BM_ControllersAlone)->UseManualTime();

std::vector<RatioOf> Peers(const std::string& row)
{
    if (row.rfind("BM_AnimatorFrame", 0) == 0) return {RatioOf("BM_ControllersAlone/manual_time", 1.3)};
    return {};
}

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithRatios(argc, argv, Peers, "animator frames to their controllers alone", true);
}
