#include "target/game/probes/LotPictureProbe.h"

#include "common/base/core/EVec.h"
#include "common/base/stdio/DbgTrace.h"
#include "common/engine/core/EApp.h"
#include "common/engine/graphics/E3DWindow.h"
#include "platform/vi/VIFrameSink.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/app/ELiveMode.h"
#include "target/game/camera/EVoksCam.h"
#include "target/game/hub/GameData.h"
#include "target/game/interactor/InteractorManager.h"
#include "target/game/level/EHouse.h"
#include "target/game/level/EIObjectMan.h"
#include "target/game/level/IVokInstance.h"
#include "target/game/simulator/core/GameTime.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/simulator/object/cFixedWorld.h"
#include "target/game/simulator/object/cXObject.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/weather/WeatherManager.h"

#include <cstdint>
#include <set>

namespace {

// Frames after live play's start at which each view is set and, a while
// later, printed: long enough for the camera, the light and the rain to
// settle.
constexpr uint32_t kHutViewAt = 30;
constexpr uint32_t kHutPictureAt = 60;
constexpr uint32_t kSkyPictureAt = 90;
constexpr uint32_t kObjectsPictureAt = 120;
constexpr uint32_t kRainPictureAt = 180;
constexpr uint32_t kNightPictureAt = 210;
constexpr float kEyeUp = 10.0f;
constexpr float kEyeBack = 8.0f;
constexpr float kWallHeight = 1.5f;
// Inside the far wall's inner face, in the lot's x.
constexpr float kWallInset = 0.3f;
constexpr int32_t kGroundTilesOut = 5;

struct Probe {
    bool checked = false;
    bool on = false;
    bool live = false;
    uint32_t liveFrames = 0;
    // The indoor tiles' bounds on the grid, [x0, x1) × [y0, y1).
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // The view held, from its frame on.
    EVec3 eye{0.0f};
    EVec3 at{0.0f};
};

Probe& TheProbe()
{
    static Probe probe;
    return probe;
}

bool FindRoomRect(Probe& p)
{
    const cFixedWorld* const world = cFixedWorld::GetTheWorld();
    if (!world) return false;
    bool any = false;
    for (int32_t x = 0; x < world->GetXSize(); ++x) {
        for (int32_t y = 0; y < world->GetYSize(); ++y) {
            const CTilePt t(x, y, 0);
            if (world->GetRoom(t) == 0 || world->IsOutside(t)) continue;
            if (!any) p.x0 = p.x1 = x, p.y0 = p.y1 = y;
            any = true;
            p.x0 = x < p.x0 ? x : p.x0;
            p.y0 = y < p.y0 ? y : p.y0;
            p.x1 = x + 1 > p.x1 ? x + 1 : p.x1;
            p.y1 = y + 1 > p.y1 ? y + 1 : p.y1;
        }
    }
    return any;
}

// The lot point of grid (gx, gy) at height z: the lot's x runs along the
// grid's y.
EVec3 LotPoint(float gx, float gy, float z) { return EVec3(gy, gx, z); }

EVec3 HutCentre(const Probe& p) { return LotPoint(float(p.x0 + p.x1) / 2.0f, float(p.y0 + p.y1) / 2.0f, 0.0f); }

// The view stays put every frame: the camera's eye, which the fades look
// from, and the tool's place, which they look at, go with it, so the
// building's roof fades as it does under a player looking in.
void Hold(const EVec3& eye, const EVec3& at)
{
    EVoksCam* const camera = GameData::GetPlayerCamera();
    if (!camera) return;
    if (camera->GetMode() != EVoksCam::CAM_MODE_STATIC) camera->SetMode(EVoksCam::CAM_MODE_STATIC);
    camera->UpdateStaticCamera(eye, at);
    camera->SetPos(eye, at, EVec3(0.0f, 0.0f, 1.0f));
    if (InteractorModule::InteractorManager* const tools = InteractorModule::InteractorManager::GetSingleton()) {
        if (InteractorModule::Interactor* const tool = tools->GetPlayerInteractor(0, -1)) tool->SnapToPos(at);
    }
}

void LookAtHut(Probe& p)
{
    p.at = HutCentre(p);
    p.eye = p.at + EVec3(kEyeBack, 0.0f, kEyeUp);
}

// From the same eye, straight ahead at its own height.
void LookLevel(Probe& p) { p.at = p.eye - EVec3(100.0f, 0.0f, 0.0f); }

// (-1, -1) for a point behind the camera.
EVec2 OnScreen(const EVec3& at)
{
    EVoksCam* const camera = GameData::GetPlayerCamera();
    EVec2 s(-1.0f, -1.0f);
    if (!camera || !camera->GetWin()->TransformToScreen(at, s)) return EVec2(-1.0f, -1.0f);
    return s;
}

void PrintPoint(const char* name, const EVec3& at)
{
    const EVec2 s = OnScreen(at);
    ULMDbgTrace("lot pictures: %s at %.4f,%.4f\n", name, s.x, s.y);
}

void PrintShown(const char* view)
{
    ULMDbgTrace("lot pictures: %s view shown as frame %u\n", view, VIGetFramesShownForHost());
}

// One object of each type of the lot: the nearest to the camera whose
// centre is on the screen.
void PrintObjects(const Probe& p)
{
    const EHouse* const house = EGlobal::GetHouse();
    if (!house || !house->m_pObjectMan) return;
    const EVec3 eye = p.eye;
    TNodeList<IVokInstance*> drawables(false);
    house->m_pObjectMan->GetObjects(drawables);
    std::set<int32_t> guids;
    for (auto d = drawables.Head(); d; d = drawables.Next(d)) {
        const IVokInstance* const inst = drawables.GetData(d);
        if (!inst->GetIsPerson() && inst->GetXOb()) guids.insert(inst->GetXOb()->GetGUID());
    }
    for (const int32_t guid : guids) {
        EVec3 best(0.0f);
        float bestDistance = -1.0f;
        for (auto d = drawables.Head(); d; d = drawables.Next(d)) {
            const IVokInstance* const inst = drawables.GetData(d);
            if (inst->GetIsPerson() || !inst->GetXOb() || inst->GetXOb()->GetGUID() != guid) continue;
            const EVec3 at = inst->GetXOb()->GetLocation().ToWorldSpace3() + EVec3(0.0f, 0.0f, 0.4f);
            const EVec2 s = OnScreen(at);
            if (s.x < 0.05f || s.x > 0.95f || s.y < 0.05f || s.y > 0.95f) continue;
            const float distance = (at - eye).Mag();
            if (bestDistance >= 0.0f && distance >= bestDistance) continue;
            best = at;
            bestDistance = distance;
        }
        if (bestDistance < 0.0f) continue;
        const EVec2 s = OnScreen(best);
        ULMDbgTrace("lot pictures: object %08X at %.4f,%.4f\n", uint32_t(guid), s.x, s.y);
    }
}

// The object nearest the building, from 10 up and 8 back as well: the
// building hides the lot's objects beyond it.
void LookAtObjects(Probe& p)
{
    const EHouse* const house = EGlobal::GetHouse();
    if (!house || !house->m_pObjectMan) return;
    const EVec3 centre = HutCentre(p);
    TNodeList<IVokInstance*> drawables(false);
    house->m_pObjectMan->GetObjects(drawables);
    float best = -1.0f;
    for (auto d = drawables.Head(); d; d = drawables.Next(d)) {
        const IVokInstance* const inst = drawables.GetData(d);
        if (inst->GetIsPerson() || !inst->GetXOb()) continue;
        const EVec3 at = inst->GetXOb()->GetLocation().ToWorldSpace3();
        const float distance = (at - centre).Mag();
        if (best >= 0.0f && distance >= best) continue;
        best = distance;
        p.at = at;
    }
    p.eye = p.at + EVec3(kEyeBack, 0.0f, kEyeUp);
}

void PrintHutView(const Probe& p)
{
    PrintShown("hut");
    const EVec3 centre = HutCentre(p);
    PrintPoint("floor", centre);
    PrintPoint("far wall", LotPoint(centre.y, float(p.y0) + kWallInset, kWallHeight));
    PrintPoint("ground", LotPoint(centre.y, float(p.y0 - kGroundTilesOut), 0.0f));
}

void SetHour(int16_t hour)
{
    cSimulator* const sim = GetSimulator();
    if (!sim) return;
    int16_t year, month, day, h, minute, second;
    GameTime::Now().GetTimeParts(year, month, day, h, minute, second);
    sim->SetGameTime(year, month, day, hour, 0, 0);
}

}  // namespace

void UpdateLotPictureProbe()
{
    Probe& p = TheProbe();
    if (!p.checked) {
        p.checked = true;
        p.on = _pApp && _pApp->GetArg("-lotpictures");
    }
    if (!p.on) return;
    const ELiveMode* const live = GetGameData()->m_pLiveMode;
    if (!p.live) {
        if (!live || !live->IsInitialized()) return;
        p.live = FindRoomRect(p);
        if (!p.live) {
            ULMDbgTrace("lot pictures: no building on the lot\n");
            p.on = false;
            return;
        }
    }
    const uint32_t f = ++p.liveFrames;
    if (f == kHutViewAt) LookAtHut(p);
    if (f == kHutPictureAt) {
        PrintHutView(p);
        LookLevel(p);
    }
    if (f == kSkyPictureAt) {
        PrintShown("level");
        LookAtObjects(p);
    }
    if (f == kObjectsPictureAt) {
        PrintShown("objects");
        PrintObjects(p);
        LookAtHut(p);
        if (WeatherManager* const weather = GetWeatherManager()) weather->SetWeatherState("rainy", 0, true);
    }
    if (f == kRainPictureAt) {
        PrintShown("rain");
        if (WeatherManager* const weather = GetWeatherManager()) weather->SetWeatherState("clear", 0, true);
        SetHour(22);
    }
    if (f == kNightPictureAt) PrintShown("night");
    if (f >= kHutViewAt) Hold(p.eye, p.at);
}

void HoldProbeCamera(const EVec3& eye, const EVec3& at) { Hold(eye, at); }

EVec2 ProbeScreenPoint(const EVec3& at) { return OnScreen(at); }
