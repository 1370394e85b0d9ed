// The interest fades of a house frame: what fades between the camera and
// the point the player looks after (the tool's place, or the selected
// person's object and the director's shot).
#include "common/engine/graphics/E3DWindow.h"
#include "common/engine/utility/InterestFades.h"
#include "target/game/camera/CameraDirector.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/app/ELiveMode.h"
#include "target/game/camera/EVoksCam.h"
#include "target/game/hub/GameData.h"
#include "target/game/interactor/InteractorManager.h"
#include "target/game/level/EHouse.h"
#include "target/game/level/ERoom.h"
#include "target/game/level/IVokInstance.h"
#include "target/game/simulator/object/Interaction.h"
#include "target/game/simulator/object/cXObject.h"
#include "target/game/simulator/object/cXPerson.h"

#include <cmath>

namespace {

using InteractorModule::InteractorManager;

// The heights and the alpha are handed to g_pyramidFade by FollowSelectedPerson, so they take
// effect only while a person is selected.
constexpr float kDirectorExcludeHeight = 0.25f;
constexpr float kPersonExcludeHeight = 1.5f;
constexpr float kPersonPyramidMinAlpha = 0.5f;
// Compared on x and y apart, so the reach is a square around the object's centre, not a circle: a
// shot 2 off on both axes still counts.
constexpr float kShotReach = 2.0f;

// The line across the view through the point of interest. p0 and p1 become the lower corners of
// the upright rectangle given to the pyramid fade, and interest.z its top.
struct InterestLine {
    EVec3 interest{0.0f};
    EVec2 side{0.0f, 0.0f};
    float halfWidth = 0.0f;
    EVec2 p0{0.0f, 0.0f};
    EVec2 p1{0.0f, 0.0f};

    // Needs side and halfWidth set beforehand and leaves interest.z alone. With side (0, -1) and
    // half width 0.5, the point (10, 5) gives p0 (10, 5.5) and p1 (10, 4.5).
    void Around(float x, float y)
    {
        interest.x = x;
        interest.y = y;
        p0 = EVec2(x - side.x * halfWidth, y - side.y * halfWidth);
        p1 = EVec2(x + side.x * halfWidth, y + side.y * halfWidth);
    }
};

// A missing director, game data or live mode counts as no reason to turn the fades off.
bool FadesOff()
{
    const EGlobal* const hub = GetULMGlobals();
    const CameraDirector* const director = hub->_pCurCameraDirector;
    if (director && director->GetLetterBox()) return true;
    const GameData* const gd = GetGameData();
    return gd && gd->m_pLiveMode && gd->m_pLiveMode->IsRunningIntroCamera();
}

IVokInstance* DrawableOf(cXObject* o) { return o ? o->GetIVokInstance() : nullptr; }

// The selected person's action object and its container stay whole; the
// director's shot may move the point of interest.
void FollowSelectedPerson(InterestLine& line, bool& pointTest)
{
    // With nobody selected the tool's line and the cleared exclusions stand, and the exclude
    // height and minimum alpha are not set.
    cXPerson* const person = EGlobal::GetSelectedPerson();
    if (!person) return;
    Interaction* const action = person->GetCurrentAction();
    // The icon object is preferred; the stack object is asked for only when the action has none.
    cXObject* object = action ? action->GetIconObject() : nullptr;
    if (!object && action) object = action->GetStackObject();
    IVokInstance* const first = DrawableOf(object);
    IVokInstance* const second = DrawableOf(object ? object->GetContainer() : nullptr);
    g_pyramidFade.m_excludeFromFade[0] = static_cast<EInstance*>(first);
    g_pyramidFade.m_excludeFromFade[1] = static_cast<EInstance*>(second);

    const CameraDirector* const director = GetULMGlobals()->_pCurCameraDirector;
    if (director && director->IsInControl()) {
        g_pyramidFade.SetExcludeFromFadeHeight(kDirectorExcludeHeight);
        if (const EMat4* const shot = director->GetOffsetMatrix()) {
            // Row 3 of the matrix holds the translation; only its ground position is used.
            const EVec2 q((*shot)[3][0], (*shot)[3][1]);
            if (first) {
                const EVec3 c3 = first->GetBounds()->Center();
                const EVec2 c(c3.x, c3.y);
                // When the shot lies farther from the object than this, it is ignored and the line
                // stays at the tool's place.
                if (std::fabs(c.x - q.x) <= kShotReach && std::fabs(c.y - q.y) <= kShotReach) {
                    pointTest = false;
                    // Projecting both points on side keeps p0 at the lower end, as in Around. With
                    // side (0, -1), an object at (10, 5) and a shot at (11, 4) project to -5 and
                    // -4, so p0 is the object, p1 the shot and the interest (10.5, 4.5).
                    const float pc = c.x * line.side.x + c.y * line.side.y;
                    const float pq = q.x * line.side.x + q.y * line.side.y;
                    line.p0 = pc < pq ? c : q;
                    line.p1 = pc < pq ? q : c;
                    line.interest.x = 0.5f * (c.x + q.x);
                    line.interest.y = 0.5f * (c.y + q.y);
                }
            } else {
                line.Around(q.x, q.y);
            }
        }
    } else {
        g_pyramidFade.SetExcludeFromFadeHeight(kPersonExcludeHeight);
    }
    g_pyramidFade.SetAlphaMin(kPersonPyramidMinAlpha);
}

}  // namespace

// The switches come first, then the wall parameters, then the line at the tool, which the selected
// person may move; the fades get their geometry last, from the finished line.
void SetupInterestFade()
{
    const bool enabled = !FadesOff();
    g_pyramidFade.SetEnabled(enabled);
    g_lineFade.SetEnabled(enabled);
    _interestFade.Enable(enabled);
    g_pyramidFade.SetInstantFade(false);

    EGlobal* const hub = GetULMGlobals();
    EVoksCam* const camera = hub->GetCam();
    if (!hub->Cheats.m_debugEnable3DWallFade || !camera) {
        // Only _interestFade is turned off here; the other two keep the switch they were given
        // above.
        _interestFade.Enable(false);
        return;
    }

    InteractorManager* const tools = InteractorManager::GetSingleton();
    // Chosen anew on each call, so a change of player 0's tool type brings its own parameter set
    // at the next one.
    ERoom::s_wallFadeParms = tools->GetPlayerInteractorType(0) == InteractorModule::DIRECT_INTERACTOR
                                 ? &ERoom::s_wallFadeParmsDC
                                 : &ERoom::s_wallFadeParmsClassic;
    WallFadeParms& p = *ERoom::s_wallFadeParms;
    // Must precede SetParms, which is given the values as Validate leaves them.
    p.Validate();
    _interestFade.SetParms(p.m_trapWidthAtEye, p.m_trapWidthAtCursor, p.m_fadeRange, p.m_fadeDistNearSideOfFadeLine,
                           p.m_fadeRecipricalRange, p.m_fadeMaxAlpha, p.m_fadeMinAlpha, p.m_fadeLowAlpha, p.m_3d, 3);
    const EVec3 eye = camera->GetEye();
    E3DWindow* const window = camera->GetWin();
    _interestFade.SetEye(eye);
    _interestFade.SetUp(EVec3(window->m_mLookAt[1][0], window->m_mLookAt[1][1], window->m_mLookAt[1][2]));

    // The tool's place stands for the interactor's floor position; a tool
    // has no extents of its own yet, so the interest is one tile wide and
    // one unit high.
    const InteractorModule::Interactor* const tool = tools->GetPlayerInteractor(0, -1);
    const EVec3 floor = tool ? tool->GetPos() : EVec3(0.0f);
    const EVec2 extents(1.0f, 1.0f);
    InterestLine line;
    line.interest = EVec3(floor.x, floor.y, extents.y);
    line.halfWidth = 0.5f * extents.x;
    const EVec3& look = window->GetLookDir();
    // The look direction's ground part turned a quarter: (0.6, 0, -0.8) gives (0, -0.6), then (0,
    // -1) once normalised. A view straight down has no ground part, so side stays zero and p0 and
    // p1 fall together.
    line.side = EVec2(look.y, -look.x);
    const float len2 = line.side.x * line.side.x + line.side.y * line.side.y;
    if (len2 > 0.0f) {
        const float len = std::sqrt(len2);
        line.side = EVec2(line.side.x / len, line.side.y / len);
    }
    line.Around(floor.x, floor.y);

    // Cleared before the person is followed, because that returns early without a person and would
    // leave an earlier call's drawables excluded.
    g_pyramidFade.m_excludeFromFade[0] = nullptr;
    g_pyramidFade.m_excludeFromFade[1] = nullptr;
    bool pointTest = true;
    FollowSelectedPerson(line, pointTest);

    g_pyramidFade.SetPointTest(pointTest);
    g_pyramidFade.SetVokPos(line.interest);
    // The corners go round the rectangle, out along the floor and back along the top; another
    // order would cross its edges.
    const EVec3 corners[4] = {EVec3(line.p0.x, line.p0.y, 0.0f), EVec3(line.p1.x, line.p1.y, 0.0f),
                              EVec3(line.p1.x, line.p1.y, line.interest.z),
                              EVec3(line.p0.x, line.p0.y, line.interest.z)};
    g_pyramidFade.Setup(eye, corners);
    g_lineFade.Setup(eye, EVec3(line.interest.x, line.interest.y, 0.5f));
    g_heightFade.Setup(eye);
    // The height fade must have this call's eye before it is asked to adjust the point.
    _interestFade.SetInterest(g_heightFade.GenerateAdjustedInterestPt(eye, line.interest));
}
