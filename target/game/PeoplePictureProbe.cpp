/*
 * Prints, for two chosen frames of live play, where each person's pelvis falls on the screen, so
 * the numbers can be matched with the kept pictures. UpdatePeoplePictureProbe runs a small state
 * machine held in one static PeopleProbe: read the argument, wait for live mode, choose two frame
 * numbers, then call PrintPeople as each comes up.
 */
#include "target/game/PeoplePictureProbe.h"

#include "common/base/core/EVec.h"
#include "common/base/stdio/DbgTrace.h"
#include "common/engine/core/EApp.h"
#include "platform/vi/VIFrameSink.h"
#include "target/game/EGlobal.h"
#include "target/game/ELiveMode.h"
#include "target/game/GameData.h"
#include "target/game/LotPictureProbe.h"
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
constexpr uint32_t kPeopleFirstPicture = 60;
constexpr uint32_t kPeopleApart = 10;

struct PeopleProbe {
    bool checked = false;
    bool on = false;
    // Zero means the frames are not chosen yet; a chosen number is at least 61.
    uint32_t firstFrame = 0;
    bool done = false;
};

PeopleProbe& ThePeopleProbe()
{
    static PeopleProbe probe;
    return probe;
}

// The frame line comes out even when there is no house, so the frame number is still reported.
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
    }
}

}  // namespace

void UpdatePeoplePictureProbe()
{
    PeopleProbe& p = ThePeopleProbe();
    if (!p.checked) {
        // Set before the lookup, so the argument is looked up once; if _pApp is null then, the
        // probe stays off.
        p.checked = true;
        p.on = _pApp && _pApp->GetArg("-peoplepictures");
    }
    if (!p.on || p.done) return;
    const ELiveMode* const live = GetGameData()->m_pLiveMode;
    if (!live || !live->IsInitialized()) return;
    // The frame about to be drawn is one past those shown. With 100 shown, next is 101, so the
    // pictures are frames 161 and 171.
    const uint32_t next = VIGetFramesShownForHost() + 1;
    if (p.firstFrame == 0) {
        p.firstFrame = next + kPeopleFirstPicture;
        VIKeepFrameForHost(p.firstFrame);
        VIKeepFrameForHost(p.firstFrame + kPeopleApart);
    } else if (next == p.firstFrame) {
        // The match is exact, so this must run for every shown frame; a skipped number would print
        // nothing.
        PrintPeople(next);
    } else if (next == p.firstFrame + kPeopleApart) {
        PrintPeople(next);
        p.done = true;
    }
}
