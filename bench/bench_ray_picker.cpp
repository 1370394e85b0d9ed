// The colour-id pick against the frame it serves. The first sixteen object
// boxes of the demo lot stand on their tiles, one row seen lengthways by the
// player's camera with the pointer on a box in the row's middle and the rest
// of the row in view before and behind it; the row is the pick's candidate
// list, all sixteen drawn as the picker draws whatever it is given. One pick
// (RayPicker::CreateImageMultiSampled: its surface, the sixteen drawn flat
// into the 128 x 64 picture, the copy into a texture and the read-back of
// the window) is timed against drawing the same sixteen with their shaders
// into the shown 640 x 512 frame, on the same rasteriser in the same run.
// The tools pick one frame in five, so a pick may cost at most a quarter of
// that draw. First measured (release build, on a machine loaded about 56
// over its 8 cores): medians of three 0.38, 0.61 and 0.51 in three runs, and
// 0.35 counted in instructions; the target is missed. Of a pick's
// instructions about a fifth is the depth clear of the whole screen window
// that ends it and another tenth the copies of the picture out of the frame
// buffer, neither of which shrinks with the candidates.
#include "bench/BenchRatios.h"
#include "common/base/core/EMemoryFile.h"
#include "common/engine/graphics/E3DWindow.h"
#include "common/engine/graphics/EGraphics.h"
#include "common/engine/graphics/ELights.h"
#include "common/engine/graphics/ERC.h"
#include "common/engine/ngc/ENgcRenderer.h"
#include "common/engine/resource/ERModel.h"
#include "common/engine/resource/ERShader.h"
#include "common/engine/resource/KindManagers.h"
#include "common/engine/wii/ConsoleStaticObjects.h"
#include "platform/gx/GX.h"
#include "platform/gx/GXRenderMode.h"
#include "target/game/camera/EVoksCam.h"
#include "target/game/camera/VoksCameraParameters.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/interactor/RayPicker.h"
#include "target/game/level/IVokInstance.h"
#include "tools/DemoObjectModels.h"
#include "tools/ResourceTreeWriter.h"
#include "tools/ShaderWriter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int32_t kCandidates = 16;
constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 512;

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "bench_ray_picker: %s\n", what);
    std::abort();
}

void Map(EResourceManager& manager, const std::vector<uint8_t>& entry, uint32_t id)
{
    EMemoryFile file(entry.data(), uint32_t(entry.size()));
    EResource* const r = manager.AllocateAndLoadResource(&file, uint32_t(entry.size()), id);
    if (!r || !manager.AddResource(r, id)) Fail("a resource did not load");
}

class World {
public:
    World()
    {
        BuildConsoleStaticObjects();
        GXResetForHost();
        ENgcRenderStateCache::s_stackPos = 0;
        ENgcRenderStateCache::s_vpStackPos = 0;
        gNGCRenderStateCache.InitToDefaults(GX_EFB_WIDTH, GX_EFB_HEIGHT);
        ENgcRenderer::InitGXVertexFormats();
        _pNgcRend->m_renderMode = GXPal528IntDf;
        _pNgcRend->InitGX(&_pNgcRend->m_renderMode);
        _pGfx->SetScreenSize(kScreenWidth, kScreenHeight);
        MapResources();

        EVoksCam::s_params = VoksCameraParameters();
        GetULMGlobals()->_pCurCam = &m_cam;
        // Row 0 runs along world y at x 2.5: the camera looks down it from
        // beyond its far end, at the look-at height, as steep as it tilts.
        const EVec3 lookAt(2.5f, 28.5f, EVoksCam::s_params.GetLookatHeight());
        m_cam.SetPosAndReset(lookAt + EVec3(0.0f, 1.0f, 0.0f), lookAt, EVec3(0.0f, 0.0f, 1.0f));
        m_cam.m_TargetParams.m_degTiltAng = EVoksCam::s_params.GetMaxTilt();
        m_cam.m_ActualParams = m_cam.m_TargetParams;
        m_cam.UpdateWin();

        for (int32_t i = 0; i < kCandidates; ++i) {
            auto* const box = new IVokInstance;
            box->SetModel(demo_objects::kBoxModelIds[i % demo_objects::kKindCount], false, nullptr, nullptr);
            if (!box->GetModel()) Fail("a box has no model");
            // Object i of the first row: tile (2 + 2i, 2), world (2.5, 2.5 + 2i).
            EMat4 at;
            at.Id();
            at[3][0] = 2.5f;
            at[3][1] = 2.5f + 2.0f * float(i);
            box->SetOrient(at);
            box->m_mAdjOrient = box->GetDrawMatrix();
            m_boxes.push_back(box);
        }
        EVec2 screen(0.0f, 0.0f);
        if (!m_cam.GetWin()->TransformToScreen(EVec3(2.5f, 18.5f, demo_objects::kBoxHeight / 2.0f), screen))
            Fail("the row is not in view");
        m_pointer = EVec2(screen.x * m_picker.m_ScreenWidth, screen.y * m_picker.m_ScreenHeight);
        m_white.amb.vColor = EVec3(1.0f);
        m_covered = CoveredByTheDraw();
        if (m_covered <= 0.0) Fail("the boxes do not show in the frame");
    }

    // The share of the frame the boxes cover, drawn once over a cleared buffer.
    double CoveredByTheDraw()
    {
        constexpr GXColor kClear = {255, 0, 255, 255};
        GXSetCopyClear(kClear, 0xFFFFFF);
        GXSetDispCopySrc(0, 0, GX_EFB_WIDTH, GX_EFB_HEIGHT);
        GXCopyDisp(nullptr, GX_TRUE);
        Draw();
        const uint32_t* const efb = GXGetEmbeddedColorForHost();
        const uint32_t clear = uint32_t(kClear.r) << 24 | uint32_t(kClear.b) << 8 | kClear.a;
        int64_t covered = 0;
        for (int y = 0; y < kScreenHeight; ++y)
            for (int x = 0; x < kScreenWidth; ++x) covered += efb[size_t(y) * GX_EFB_WIDTH + size_t(x)] != clear;
        return double(covered) / double(kScreenWidth * kScreenHeight);
    }
    double Covered() const { return m_covered; }

    // One pick; the number of boxes it saw.
    size_t Pick()
    {
        std::vector<IVokInstance*> hits;
        bool floor = false;
        bool unused = false;
        m_picker.CreateImageMultiSampled(m_boxes, m_pointer.x, m_pointer.y, m_walls, hits, floor, unused);
        return hits.size();
    }

    // The same boxes into the shown frame, each with its shaders and lit
    // white, as the level's immediate draw does.
    void Draw()
    {
        ERC* const rc = _pGfx->Open(RC_IMMEDIATE);
        if (!rc) Fail("no render context");
        m_cam.GetWin()->Select(rc);
        rc->Lights(&m_white);
        for (IVokInstance* const box : m_boxes) {
            rc->ModelMatrix(&box->GetAdjDrawMatrix());
            box->DrawImmediate(rc, nullptr);
        }
        _pGfx->Close(rc);
        GXDrawDone();
    }

private:
    void MapResources()
    {
        std::vector<ResourceEntry> entries;
        if (!AddDemoObjectModelEntries(entries).Ok()) Fail("the demo boxes were not written");
        ShaderFields white;
        white.passes.resize(1);
        std::vector<uint8_t> bytes;
        if (!BuildShaderEntry("white", white, bytes).Ok()) Fail("the white shader was not written");
        entries.push_back({"shaders", "white", bytes, EGlobal::kWhiteShaderID});
        // What a model names must be there before it.
        const struct {
            const char* kind;
            EResourceManager& manager;
        } kinds[] = {{"textures", _textureman}, {"shaders", _shaderman}, {"models", _modelman}};
        for (const auto& k : kinds) {
            k.manager.Init(k.kind);
            for (const ResourceEntry& e : entries)
                if (e.kind == k.kind) Map(k.manager, e.payload, ResourceEntryId(e));
        }
        GetULMGlobals()->m_pWhiteShader = _shaderman.AddRef(EGlobal::kWhiteShaderID);
        if (!GetULMGlobals()->m_pWhiteShader) Fail("no white shader");
    }

    EVoksCam m_cam;
    RayPicker m_picker;
    std::vector<IVokInstance*> m_boxes;
    std::vector<EInstance*> m_walls;
    EVec2 m_pointer{0.0f, 0.0f};
    ELights m_white;
    double m_covered = 0.0;
};

World& TheWorld()
{
    static World* const world = new World;
    return *world;
}

void BM_Pick(benchmark::State& state)
{
    World& world = TheWorld();
    size_t seen = 0;
    for (auto _ : state) seen += world.Pick();
    state.counters["seen"] = double(seen) / double(state.iterations() ? state.iterations() : 1);
}
BENCHMARK(BM_Pick)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_DrawIntoTheFrame(benchmark::State& state)
{
    World& world = TheWorld();
    for (auto _ : state) world.Draw();
    state.counters["covered"] = world.Covered();
}
BENCHMARK(BM_DrawIntoTheFrame)->Repetitions(3)->ReportAggregatesOnly(true);

std::vector<RatioOf> Peers(const std::string& row)
{
    if (row.rfind("BM_Pick", 0) == 0) return {RatioOf("BM_DrawIntoTheFrame/repeats:3", 0.25)};
    return {};
}

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithRatios(argc, argv, Peers, "a pick to drawing its candidates into the frame", true);
}
