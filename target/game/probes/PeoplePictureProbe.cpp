#include "target/game/probes/PeoplePictureProbe.h"

#include "common/base/core/EVec.h"
#include "common/base/stdio/DbgTrace.h"
#include "common/engine/core/EApp.h"
#include "platform/vi/VIFrameSink.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/app/ELiveMode.h"
#include "target/game/camera/EVoksCam.h"
#include "target/game/hub/GameData.h"
#include "target/game/probes/LotPictureProbe.h"
#include "target/game/animation/EVok.h"
#include "target/game/animation/SAnimator2.h"
#include "target/game/level/EHouse.h"
#include "target/game/level/EIObjectMan.h"
#include "target/game/simulator/object/cXPerson.h"

#include <cstdint>

namespace {

// Live frames to the first picture, and between the two: long enough for
// the visitors to be on their way to the objects they chose, short enough
// that they are still near the camera.
constexpr uint32_t kPeopleFirstPicture = 70;
constexpr uint32_t kPeopleApart = 10;

struct PeopleProbe {
    bool checked = false;
    bool on = false;
    uint32_t firstFrame = 0;
    bool done = false;
};

PeopleProbe& ThePeopleProbe()
{
    static PeopleProbe probe;
    return probe;
}

// Sideways from the camera's view on the ground: inside the selected
// person's shadow, clear of the body; and well out of it, on both sides.
constexpr float kBesideFeet = 0.25f;
constexpr float kClearOfShadow = 1.5f;

// Where the ground beside the selected person's feet falls on the screen,
// and the ground clear of the shadow on both sides, so the test finds the
// shadow's patch by its darkness.
void PrintShadowPoints(const EVok& vok, int personId)
{
    EVoksCam* const cam = GameData::GetPlayerCamera();
    if (!cam) return;
    EVec3 lookAt, eye;
    float zoom = 0.0f, rot = 0.0f, tilt = 0.0f;
    cam->GetActualParams(lookAt, eye, zoom, rot, tilt);
    const EMat4& orient = vok.GetOrient();
    const EVec3 feet(orient[3][0], orient[3][1], orient[3][2]);
    EVec3 side(eye.y - lookAt.y, lookAt.x - eye.x, 0.0f);
    if (side * side == 0.0f) return;
    side.Normalize();
    const EVec2 beside = ProbeScreenPoint(feet + side * kBesideFeet);
    const EVec2 left = ProbeScreenPoint(feet - side * kClearOfShadow);
    const EVec2 right = ProbeScreenPoint(feet + side * kClearOfShadow);
    ULMDbgTrace("people pictures: selected %d ground beside at %.4f,%.4f clear at %.4f,%.4f and %.4f,%.4f\n", personId,
                beside.x, beside.y, left.x, left.y, right.x, right.y);
}

void PrintPeople(uint32_t frame)
{
    ULMDbgTrace("people pictures: frame %u\n", frame);
    const EHouse* const house = EGlobal::GetHouse();
    if (!house || !house->m_pObjectMan) return;
    TNodeList<IVokInstance*> drawables(false);
    house->m_pObjectMan->GetObjects(drawables);
    for (auto d = drawables.Head(); d; d = drawables.Next(d)) {
        const EVok* const vok = dynamic_cast<const EVok*>(drawables.GetData(d));
        cXPerson* const person = vok ? vok->GetPerson() : nullptr;
        SAnimator2* const animator = person ? person->GetSAnimator() : nullptr;
        if (!animator) continue;
        EVec3 pelvis(0.0f);
        animator->GetBonePos(SAnimator2::kPelvisBoneID, pelvis);
        const EVec2 at = ProbeScreenPoint(pelvis);
        ULMDbgTrace("people pictures: person %d %s %s pelvis at %.4f,%.4f\n", int(person->GetID()),
                    person->IsMale() ? "male" : "female", animator->IsRouting() ? "walking" : "standing", at.x, at.y);
        if (person == GetULMGlobals()->_pSelectedVok) PrintShadowPoints(*vok, int(person->GetID()));
    }
}

}  // namespace

void UpdatePeoplePictureProbe()
{
    PeopleProbe& p = ThePeopleProbe();
    if (!p.checked) {
        p.checked = true;
        p.on = _pApp && _pApp->GetArg("-peoplepictures");
    }
    if (!p.on || p.done) return;
    const ELiveMode* const live = GetGameData()->m_pLiveMode;
    if (!live || !live->IsInitialized()) return;
    const uint32_t next = VIGetFramesShownForHost() + 1;
    if (p.firstFrame == 0) {
        p.firstFrame = next + kPeopleFirstPicture;
        VIKeepFrameForHost(p.firstFrame);
        VIKeepFrameForHost(p.firstFrame + kPeopleApart);
    } else if (next == p.firstFrame) {
        PrintPeople(next);
    } else if (next == p.firstFrame + kPeopleApart) {
        PrintPeople(next);
        p.done = true;
    }
}
