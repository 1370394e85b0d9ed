/*
 * Drives live play from a screen pointer, mostly through state that the command handlers set and
 * Update consumes later. The handlers record stick values, the panning key and a pending accept;
 * Update casts the ray, feeds stick 0 to the cursor tracker, moves the camera, and then the
 * selected person's step acts on the accept. UpdateObjectHighlights is a separate entry that marks
 * drawables with a cursor highlight, and the menu gathers its objects by that mark. OnStart opens
 * the input session and takes a cursor visibility reference; OnStop gives both back.
 */
#include "target/game/interactor/RayInteractor.h"

#include "common/base/core/EMat4.h"
#include "common/base/core/NodeList.h"
#include "common/engine/core/FrameGlobals.h"
#include "common/engine/utility/InterestFades.h"
#include "target/game/animation/EVok.h"
#include "target/game/camera/CameraManager.h"
#include "target/game/camera/EVoksCam.h"
#include "target/game/camera/VoksCameraParameters.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/interactor/FlashPiMenu.h"
#include "target/game/interactor/InteractorGeometry.h"
#include "target/game/interactor/InteractorManager.h"
#include "target/game/interactor/InteractorSessionTables.h"
#include "target/game/interactor/InteractorStandIns.h"
#include "target/game/interactor/InteractorUtils.h"
#include "target/game/interactor/ToolHub.h"
#include "target/game/level/EHouse.h"
#include "target/game/level/EIObjectMan.h"
#include "target/game/level/EIWallPart.h"
#include "target/game/level/IVokInstance.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/Slots.h"
#include "target/game/simulator/object/cFixedWorld.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/ui/core/UIAUDIO.h"
#include "target/game/ui/core/UISimulatorSupport.h"
#include "target/game/ui/targets/ActionMenu.h"
#include "target/game/ui/targets/CURTarget.h"
#include "target/game/ui/targets/H2DTarget.h"
#include "target/game/ui/targets/HUDTarget.h"

#include <cmath>
#include <iterator>
#include <limits>

namespace InteractorModule {

using IIM = InteractorInputManager;

namespace {

// The person's motive that holds the sleep state.
constexpr int32_t kSleepStateMotive = 11;
// Starting distance handed to the lot box test in CastRay; the object test starts from the largest
// float instead.
constexpr float kLotRayStart = 1000.0f;

// Null in gives null out, so callers can pass an unchecked selection or lookup result.
IVokInstance* DrawableOf(cXObject* obj)
{
    return obj ? obj->TreeZad::GetIVokInstance() : nullptr;
}

// The drawable of what the person holds in slot 0, when it holds something.
IVokInstance* CarriedDrawable(cXPerson* person)
{
    // An object ID of 0 marks an empty slot, so nobody selected, no slot and empty hands all end
    // in null.
    ObjectSlot* const slot = person ? person->GetObjectSlot(0) : nullptr;
    if (!slot || slot->GetObjectID() == 0) return nullptr;
    const ObjectModule* const module = GetObjectModule();
    return module ? DrawableOf(module->GetObjectFromID(slot->GetObjectID())) : nullptr;
}

// Null while there is no current house, which callers must check.
EIObjectMan* HouseObjects()
{
    const EHouse* const house = GetULMGlobals()->_pCurHouse;
    return house ? house->m_pObjectMan : nullptr;
}

// Takes the first three elements of a matrix row and drops the fourth.
EVec3 Row(const EMat4& m, int row)
{
    return EVec3(m[row][0], m[row][1], m[row][2]);
}

// The row keeps its shortened length once z is dropped: (0, 0.6, 0.8) becomes (0, 0.6, 0), of
// length 0.6. Camera panning along a tilted axis is slower by that same factor.
EVec3 GroundRow(const EMat4& m, int row)
{
    EVec3 v = Row(m, row);
    v.z = 0.0f;
    return v;
}

}  // namespace

// Compared for exact equality, so assign this constant itself to mark a position as unset. Its
// negative x and y also make GetInteractorInfo report nothing.
const EVec3 RayInteractor::s_invalidPos{-1000.0f, -1000.0f, -1000.0f};

RayInteractor::RayInteractor()
{
    // Registered from construction on; OnStart registers again because OnStop clears the pointer.
    m_SingletonRayInteractor = this;
    m_interestFade = PyramidFade::kInterestFade_NonInteractableObjects;
    ResetCursor();
    m_RayPicker.SetMultisamplingOn(true);
}

RayInteractor::~RayInteractor()
{
    // The switcher lives in the hub and would stay active there if it were still open when this
    // object goes.
    if (m_vokSwitcherMode)
        if (H2DTarget* const hub = Hub()) hub->DeactivateVokSwitcher();
    // Another instance may have registered itself since, and its pointer must survive this
    // destructor.
    if (m_SingletonRayInteractor == this) m_SingletonRayInteractor = nullptr;
}

// ---------------------------------------------------------------- lifecycle

void RayInteractor::OnCreate()
{
    if (InteractorVisualizer* const visualizer = InteractorManager::GetVisualizer())
        visualizer->CreateResources(*this);
}

void RayInteractor::OnDestroy()
{
    if (InteractorVisualizer* const visualizer = InteractorManager::GetVisualizer())
        visualizer->DestroyResources(*this);
}

void RayInteractor::OnStart(const InteractorParams*)
{
    // The pointer belongs to the first player whoever asked.
    m_playerId = 0;
    // The session is keyed by m_playerId, so the id is set first; OnStop closes the session under
    // the same id.
    if (InteractorInputManager* const input = InteractorManager::GetInputManager())
        input->OpenSession(m_playerId, this, int32_t(std::size(SessionTables::kRayButtons)),
                           SessionTables::kRayButtons, int32_t(std::size(SessionTables::kCursorSticks)),
                           SessionTables::kCursorSticks, "RayInteractor", SessionTables::kLivePlayPriority);
    // Cleared first because SetupCamera sets it only when a camera exists. Update tries again on
    // each frame until then.
    m_bCameraSetup = false;
    SetupCamera();
    m_pos = s_invalidPos;
    ResetInputState();
    m_pHalomark = Halomark::GetHalomark();
    // While this is null the rotation point, panning, MoveToNewVok and the highlight pass return
    // early.
    m_pCamera = nullptr;
    m_lastRumbleWell = EVec3(0.0f);
    m_bSetupCutToVokWasRequested = false;
    m_bRequestedImmediateCutTo = false;
    m_bHalomarkParticlesInitialized = false;
    m_bHalomarkReturnHasStarted = false;
    m_state = FOLLOWING_VOK;
    m_time = 0.0f;
    // Paired with DelVisibilityRef in OnStop under the same reference ID; the two must stay
    // balanced.
    CURTarget::Instance()->AddVisibilityRef(m_CURRefID, "RayInteractor::OnStart");
    SetBaseCursorStateAndHighlight(kCursorState_Arrow, false);
    m_SingletonRayInteractor = this;
    m_NearestWall = nullptr;
    m_bObjectHighlighted = false;
    m_bResetArrow = false;
    m_bSquareKeyPressed = false;
    ResetCursor();
    if (H2DTarget* const hub = Hub())
        hub->TryCreateTutorialDialog(GoalUnlock::kTutorial_ClassicControl, "intro_classic_control_title",
                                     "intro_classic_control", true, true, nullptr);
}

void RayInteractor::OnStop()
{
    GetULMGlobals()->_playerInteractorType[m_playerId] = uint8_t(RAY_INTERACTOR);
    if (InteractorInputManager* const input = InteractorManager::GetInputManager()) input->CloseSession(m_playerId);
    if (m_pHalomark) m_pHalomark->SetState(HALOMARK_MOTION_MOVE_TO_TARGET);
    // A negative height means no point, the same mark the field starts with.
    m_LastSelectedRayIntersectPos.z = -1.0f;
    CURTarget::Instance()->DelVisibilityRef(m_CURRefID, "RayInteractor::OnStop");
    m_SingletonRayInteractor = nullptr;
    // The pick lists hold plain pointers to scene objects, so they are emptied rather than kept
    // while the tool is stopped.
    ClearPicks();
    m_bObjectHighlighted = false;
}

void RayInteractor::SetupCamera()
{
    EVoksCam* const camera = CameraManager::GetSingleton()->GetCamera();
    if (!camera) return;
    camera->SetMode(EVoksCam::CAM_MODE_RAY_INTERACTOR);
    m_bCameraSetup = true;
}

// The lists and the nearest wall come from one highlight pass and are dropped together, so results
// of two passes never mix. Nothing is deleted; the pointers are not owned here.
void RayInteractor::ClearPicks()
{
    m_RayHitObjectList.clear();
    m_FinalObjectsHitByRay.clear();
    m_vNearestWalls.clear();
    m_NearestWall = nullptr;
}

// ---------------------------------------------------------------- small answers

void RayInteractor::GetInteractorInfo(InteractorInfo& info)
{
    // A negative coordinate leaves info as the caller filled it, extents included.
    if (m_pos.x < 0.0f || m_pos.y < 0.0f) return;
    info.m_floorPos = EVec2(m_pos.x, m_pos.y);
    info.m_extents = m_extents;
}

float RayInteractor::GetSelectionRadius()
{
    // The radius is zero while the state follows the person, which is also the state forced while
    // the camera director is in control.
    return m_state == FOLLOWING_VOK ? 0.0f : Interactor::GetSelectionRadius();
}

bool RayInteractor::ChooseAction(Interaction* ia)
{
    return QueuePickOnPerson(ia);
}

void RayInteractor::ResetSnapTimer()
{
    // Restarts the wait from the tunable camera parameters; releasing accept comes here, while a
    // requested cut sets the timer to 0.
    m_timeToSnap = EVoksCam::s_newControlParms.m_timeToSnapBack;
    m_bHalomarkReturnHasStarted = false;
}

void RayInteractor::ResetInputState()
{
    // Beyond the base reset, this drops a pending accept and a requested camera cut.
    // ExecuteActionMenu relies on it so that one accept opens one menu.
    Interactor::ResetInputState();
    m_bAction = false;
    m_bSetupCutToVokWasRequested = false;
    m_CursorTracker.Reset();
}

void RayInteractor::ResetCursor()
{
    // Half of 640 by 448 gives pixel (320, 224). m_CursorPoint is not touched here; it is handed
    // to the tracker's next Update.
    m_CursorTracker.SetCursor(int32_t(m_ScreenWidth * 0.5f), int32_t(m_ScreenHeight * 0.5f));
    m_bResetArrow = false;
    m_CursorTracker.Reset();
}

void RayInteractor::SetNewArrowPosition(const EVec2& p)
{
    // The tracker gets whole pixels while m_CursorPoint keeps the fraction: (100.7, 50.2) is
    // stored as given but tracked as (100, 50). Setting both lets the next ray use the new point
    // at once.
    m_CursorTracker.SetCursor(int32_t(p.x), int32_t(p.y));
    m_CursorPoint = p;
}

bool RayInteractor::CurrentHitPointisValid() const
{
    const CURTarget* const cursor = CURTarget::Instance();
    // A plain arrow without highlight means there is nothing to act on; feet count even without a
    // highlight. The height test rejects the initial -1, and passes once CastRay has stored its
    // 0.05.
    const bool showsSomething = cursor->GetCursorHighlight() || cursor->GetCursorState() != kCursorState_Arrow;
    return showsSomething && m_RayIntersectPos.z >= 0.0f;
}

bool RayInteractor::IsSimulatorPaused()
{
    const cSimulator* const sim = GetSimulator();
    // Having no simulator counts as running, not as paused.
    return sim && sim->GetSpeedMultiplier() == 0.0f;
}

// ---------------------------------------------------------------- the camera

float RayInteractor::GetCameraSpeedScaledByZoom() const
{
    // With the scale factor of 2 a zoom ratio of 0 gives speed 1 and a ratio of 1 gives speed 2.
    // Without a camera the ratio is taken as 0.
    const float ratio = m_pCamera ? m_pCamera->GetCurZoomRatio() : 0.0f;
    return m_CameraSpeedScaleFactor * 0.5f * (1.0f + ratio);
}

EVec3 RayInteractor::GetPositionAlongCamZ(float distance) const
{
    // Without a window the result is the world origin, not a failure, so a caller that clamps it
    // still gets a point on the lot.
    const E3DWindow* const window = EGlobal::GetWin();
    if (!window) return EVec3(0.0f);
    // The view's back axis flattened, not made unit again: a steep camera
    // reaches less far.
    EVec3 at = window->GetLookPos() - GroundRow(window->m_mLookAtPos, 2) * distance;
    at.z = 0.0f;
    return at;
}

void RayInteractor::CalculateCameraRotationPoint()
{
    if (!m_pCamera) return;
    // The distance shrinks as the zoom ratio grows: 12 at ratio 0, 8 at 0.5 and 6 at 1. The
    // flattened axis can shorten it further.
    m_CameraRotationPoint =
        GetPositionAlongCamZ(2.0f * m_sMinimumCameraTurnRadius / (1.0f + m_pCamera->GetCurZoomRatio()));
    ClampPosToLot(m_CameraRotationPoint);
}

void RayInteractor::ClampPosToLot(EVec3& pos, const float* scale)
{
    const cFixedWorld* const world = GetFixedWorld();
    if (!world) return;
    // A null scale means the default margin of 0.1; a caller's scale replaces it for both axes.
    const float m = scale ? *scale : m_LotScaleFactor;
    const float x = float(world->GetXSize() - 1);
    const float y = float(world->GetYSize() - 1);
    const auto clamp = [](float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); };
    // World x is bounded by the grid's Y size and world y by its X size, so the two must not be
    // swapped. With a Y size of 65 and m of 0.1, y is 64 and world x stays within 7.4 and 57.6.
    pos.x = clamp(pos.x, 1.0f + m * y, y - m * y);
    pos.y = clamp(pos.y, 1.0f + m * x, x - m * x);
}

void RayInteractor::UpdateCameraPosition()
{
    const E3DWindow* const window = EGlobal::GetWin();
    if (!window || !m_pCamera) return;
    // Scaling by the frame time keeps the pan speed independent of the frame rate. At zoom ratio
    // 0, a delta of 1 held for 0.1 seconds moves 10 * 0.1 * 1 = 1 unit along a level axis.
    const float k = m_sCameraPanningSpeed * _dt;
    const float s = GetCameraSpeedScaledByZoom();
    // Row 0 is the view's sideways axis and row 2 its back axis, hence the minus sign: a positive
    // y delta moves the target forward.
    const EVec3 offset = GroundRow(window->m_mLookAtPos, 0) * (s * k * m_CameraDelta.x) +
                         GroundRow(window->m_mLookAtPos, 2) * -(s * k * m_CameraDelta.y);
    EVec3 target = m_pCamera->GetTarget().m_vLookAt + offset;
    ClampPosToLot(target);
    // The camera's own stick handling moves it while only stick 1 is pushed.
    if (m_bStickCentered[0] && !m_bStickCentered[1]) return;
    m_pCamera->SetTarget(target);
}

void RayInteractor::MoveToNewVok(const EVec3& pos)
{
    if (!m_pCamera) return;
    // Clamped in a copy because the caller's position is const.
    EVec3 target = pos;
    ClampPosToLot(target);
    m_pCamera->SetTarget(target);
    // The scene shifts under the pointer, so the cursor goes back to the screen's centre at the
    // start of the next Update.
    m_bResetArrow = true;
}

// ---------------------------------------------------------------- the ray

void RayInteractor::CastRay()
{
    // A point the window cannot turn into a direction leaves the last one.
    EGlobal::TransformToWorld(EVec2(m_CursorPoint.x / float(m_ScreenWidth), m_CursorPoint.y / float(m_ScreenHeight)),
                              m_RayDirectionLast);
    const E3DWindow* const window = EGlobal::GetWin();
    const cFixedWorld* const world = GetFixedWorld();
    if (!window || !world) return;
    const float x = float(world->GetXSize() - 1);
    const float y = float(world->GetYSize() - 1);
    // The box has the grid's Y size along world x and its X size along world y, matching
    // ClampPosToLot. Its height reuses the Y size.
    const EBound3 lot(EVec3(0.0f), EVec3(y, x, y));
    float distance = kLotRayStart;
    EVec3 hit;
    if (!RayPicker::IntersectRayAABB(window->GetLookPos(), m_RayDirectionLast, lot, distance, hit)) {
        // Pointing off the lot: the last ground point stays, as no ground.
        m_bCursorPointsToGround = false;
        return;
    }
    // Must be read before the height is overwritten below. A ray leaving through the floor meets
    // it near 0 and counts as ground; one that meets a side of the box at height 12 does not,
    // though its point is still stored.
    m_bCursorPointsToGround = hit.z <= kGroundHeight;
    // Any hit is brought to one height just above the floor, so readers get a floor point and a
    // non-negative z as the sign of a valid hit.
    hit.z = kHitHeight;
    m_RayIntersectPos = hit;
}

void RayInteractor::UpdateInteractorOnFloorPosition()
{
    // Follows the last stored hit, so the position holds still while the pointer is off the lot.
    m_pos = EVec3(m_RayIntersectPos.x, m_RayIntersectPos.y, 0.0f);
}

void RayInteractor::UpdateObjectHighlights(EIObjectMan* objects)
{
    RaySceneObjectsIntersectTest(objects);
}

bool RayInteractor::CandidateBox(IVokInstance* drawable, EBound3& box) const
{
    // A person's box comes from PersonTestBox, which may refuse; the person then takes no part in
    // the pass. Other drawables use their own bounds.
    if (drawable->GetIsPerson()) {
        if (!PersonTestBox(*drawable, box)) return false;
    } else {
        box = *drawable->GetBounds();
    }
    // Small things are hard to point at: every box is at least a sphere of
    // 1, larger ones a fifth larger.
    const EVec3 centre = (box.vMin + box.vMax) * 0.5f;
    // Half the box's diagonal is the radius of the sphere around it. A 2 x 2 x 1 box has diagonal
    // 3 and radius 1.5, enlarged to 1.8, so the tested cube is 3.6 wide. A radius of 0.9 is raised
    // to 1.
    float radius = (box.vMax - box.vMin).Mag() * 0.5f;
    radius = radius < 1.0f ? 1.0f : radius * 1.2f;
    box = EBound3(centre - EVec3(radius), centre + EVec3(radius));
    return true;
}

void RayInteractor::RaySceneObjectsIntersectTest(EIObjectMan* objects)
{
    // From 0 the counter runs 1, 2, 3, 4, 0, so the fifth call does the work. It is static and so
    // shared between instances; between passes the last picks and highlights stand.
    s_highlightCallCount = (s_highlightCallCount + 1) % kHighlightPeriod;
    if (s_highlightCallCount != 0) return;
    if (UISimulatorSupport::SelectedVokIsPet()) {
        SetBaseCursorStateAndHighlight(kCursorState_Disabled, false);
        return;
    }
    // Computed again because the tracker may have moved the cursor since CastRay used it earlier.
    EGlobal::TransformToWorld(EVec2(m_CursorPoint.x / float(m_ScreenWidth), m_CursorPoint.y / float(m_ScreenHeight)),
                              m_RayDirectionLast);
    const E3DWindow* const window = EGlobal::GetWin();
    if (!window || !m_pCamera) return;
    ClearPicks();
    const EVec3 origin = window->GetLookPos();

    cXPerson* const person = EGlobal::GetSelectedPerson();
    IVokInstance* const own = DrawableOf(person);
    TNodeList<IVokInstance*> drawables(false);
    if (objects) objects->GetObjects(drawables);
    const float fadeTop = g_pyramidFade.GetExcludeFromFadeHeight();
    for (ENodeList::Iterator it = drawables.Head(); it; it = ENodeList::Next(it)) {
        IVokInstance* const drawable = TNodeList<IVokInstance*>::GetData(it);
        if (!drawable) continue;
        // The selected person is left out of picking unless the sleep motive is negative, so the
        // person does not get in the way of what lies behind. person cannot be null here: a
        // drawable equal to own implies there is one.
        if (drawable == own && person->GetMotive(kSleepStateMotive) >= 0.0f) {
            drawable->SetHighlight(IVokInstance::kCursorHighlight, false);
            continue;
        }
        EBound3 box;
        if (!CandidateBox(drawable, box)) continue;
        float distance = std::numeric_limits<float>::max();
        EVec3 hit;
        const bool met = RayPicker::IntersectRayAABB(origin, m_RayDirectionLast, box, distance, hit);
        // Cleared before the rejections below, so something lit by the last pass goes dark when
        // the ray now misses it. The lighting at the end starts from this clean state.
        drawable->SetHighlight(IVokInstance::kCursorHighlight, false);
        // Drops hits at or before the near plane, hidden drawables and those at half alpha or
        // fainter, so the pointer reaches through what is faded out.
        if (!met || distance == 0.0f || drawable->IsHidden() || distance <= m_pCamera->GetNearPlane() ||
            drawable->GetInstAlpha() <= 0.5f)
            continue;
        const cXObject* const obj = drawable->GetXOb();
        // The true top is compared here, not the enlarged test box. A drawable without an object
        // behind it counts as having an extent.
        const bool belowFade = drawable->GetBounds()->vMax.z < fadeTop && !(obj && obj->HasZeroExtent());
        // Something below the fade height enters even without interactions, which is why the
        // lighting loop tests HasInteractions again. Above it, having interactions is required.
        if (belowFade || drawable->HasInteractions()) m_RayHitObjectList.push_back(drawable);
    }

    // Cut to whole pixels: 100.7 becomes 100.
    const float px = float(int32_t(m_CursorPoint.x));
    const float py = float(int32_t(m_CursorPoint.y));
    float wallDistance = -1.0f;
    // Has to run before the multisampled test, which takes the wall list handed over here. The
    // cast leaves m_NearestWall null when the closest hit is not a wall part.
    m_NearestWall = dynamic_cast<EIWallPart*>(
        m_RayPicker.FindClosestArchitectureHit(m_pCamera, px, py, wallDistance, m_vNearestWalls, true));
    bool mostlyFloor = false;
    // Narrows the box hits to the final list using the walls and the cursor's pixel; a box hit
    // alone is not enough to be lit.
    bool unused = false;
    m_RayPicker.CreateImageMultiSampled(m_RayHitObjectList, px, py, m_vNearestWalls, m_FinalObjectsHitByRay,
                                        mostlyFloor, unused);

    // Feet need both answers: the lot ray ended on the ground and the sampled image is mostly
    // floor. Either one alone leaves the arrow.
    CursorState shape = m_bCursorPointsToGround && mostlyFloor ? kCursorState_Feet : kCursorState_Arrow;
    m_bObjectHighlighted = false;
    if (m_FinalObjectsHitByRay.empty()) {
        SetBaseCursorStateAndHighlight(shape, false);
        // Pointing at nothing in the air means the person: accept opens
        // the person's own menu.
        if (shape == kCursorState_Arrow && own) {
            // The cursor itself shows no highlight here, so CurrentHitPointisValid fails;
            // m_bObjectHighlighted is what lets accept through, and the menu then finds the person
            // by this mark.
            own->SetHighlight(IVokInstance::kCursorHighlight, true);
            m_bObjectHighlighted = true;
        }
        return;
    }
    bool cursorHighlight = false;
    const ActionMenu* const menu = HubMenu();
    // While a menu is open for an object, that object alone is lit and the pointer's picks are
    // ignored, so the highlight does not wander.
    if (cXObject* const menuObject = menu ? menu->GetSelectedObject() : nullptr) {
        if (IVokInstance* const drawable = DrawableOf(menuObject))
            drawable->SetHighlight(IVokInstance::kCursorHighlight, true);
    } else {
        for (IVokInstance* const drawable : m_FinalObjectsHitByRay) {
            if (!drawable || !drawable->HasInteractions()) {
                m_bObjectHighlighted = false;
                continue;
            }
            drawable->SetHighlight(IVokInstance::kCursorHighlight, true);
            // Each interactive drawable in the list is lit, so one menu can cover several. The
            // first one turns feet back into the arrow and switches the cursor's highlight on.
            if (!cursorHighlight) {
                shape = kCursorState_Arrow;
                m_bObjectHighlighted = true;
                cursorHighlight = true;
            }
        }
    }
    SetBaseCursorStateAndHighlight(shape, cursorHighlight);
}

// ---------------------------------------------------------------- the menu

void RayInteractor::ExecuteActionMenu()
{
    // A refused menu also drops the accept; otherwise the request would be tried and the sound
    // played again on the next frame.
    const HUDTarget* const hud = GetGameData()->m_pHUDTarget;
    if (!hud || !hud->IsMenuAvailable()) {
        UIAUDIO::Instance()->PlaySound(kMenuRefusedSound);
        m_bAction = false;
        return;
    }
    TNodeList<IVokInstance*> list(false);
    // Collects by highlight mark, not from m_FinalObjectsHitByRay, so it also finds the person or
    // menu object lit without being picked. With no house the list stays empty.
    if (const EIObjectMan* const objects = HouseObjects())
        objects->GetObjectsWithCursorHighlight(IVokInstance::kCursorHighlight, list);
    // What the person carries goes to the front, but only if it is lit: A, B, carried becomes
    // carried, A, B.
    if (!list.IsEmpty())
        if (IVokInstance* const carried = CarriedDrawable(EGlobal::GetSelectedPerson()))
            if (const auto it = list.Search(carried)) {
                list.Remove(it);
                list.AddHead(carried);
            }
    FlashPiMenu* const menu = GameData::GetPlayerPiMenu();
    // The sound plays only when the menu was really built; the input reset below happens either
    // way.
    if (menu && menu->CreateObjectMenuFromObjList(list)) UIAUDIO::Instance()->PlaySound(kMenuOpenedSound);
    ResetInputState();
}

// ---------------------------------------------------------------- the frame

void RayInteractor::ParseControls()
{
    // A stick is centred only when both axes are strictly inside the threshold, so pushing one
    // axis is enough to count as moved.
    const float threshold = EVoksCam::s_newControlParms.m_cursorOffVokThreshold;
    for (int32_t i = 0; i < 2; ++i) {
        const EVec2& s = m_StickInputValueRead[i];
        m_bStickCentered[i] = std::fabs(s.x) < threshold && std::fabs(s.y) < threshold;
    }
    // Moving the cursor stick takes back a requested cut to the person, which would otherwise
    // recentre the camera on each frame.
    if (!m_bStickCentered[0]) m_bSetupCutToVokWasRequested = false;
}

void RayInteractor::Update(float dt)
{
    // While player 0 has the direct interactor, this tool stands still, its switcher countdown
    // included.
    if (InteractorManager::GetSingleton()->GetPlayerInteractor(0, DIRECT_INTERACTOR)) return;
    // Done before the tracker's update further down, so that update starts from the centre.
    if (m_bResetArrow) ResetCursor();
    if (!m_bCameraSetup) SetupCamera();
    // Uses the cursor point of the previous frame, since the tracker moves it later in this
    // method.
    CastRay();
    CalculateCameraRotationPoint();
    Interactor::Update(dt);
    // Comes before UpdateCameraPosition and UpdateSelectedPerson, which both read the centred
    // flags set here.
    ParseControls();
    // A held panning key is forgotten while the switcher is open or the game is paused; it must be
    // pressed again.
    if (m_vokSwitcherMode || IsSimulatorPaused()) m_bSquareKeyPressed = false;

    if (!BlockInteractorUpdate() && !m_vokSwitcherMode) {
        m_CursorTracker.Update(m_StickInputValueRead[0], &m_CursorPoint, &m_CameraDelta, m_bSquareKeyPressed,
                               m_ControllerCursorPosition);
        CURTarget::Instance()->SetCursorState(m_bSquareKeyPressed ? kCursorState_Panning : m_BaseCursorState);
    } else {
        // Without this the last pan would go on while input is blocked, since UpdateCameraPosition
        // still runs.
        m_CameraDelta = EVec2(0.0f, 0.0f);
    }
    UpdateCameraPosition();
    UpdateInteractorOnFloorPosition();
    // Stops growing once it reaches 1000, so the total stays bounded however long the tool runs.
    if (m_time < 1000.0f) m_time += dt;

    UpdateSwitcher();
    UpdateSelectedPerson();
}

void RayInteractor::UpdateSwitcher()
{
    H2DTarget* const hub = Hub();
    if (!m_vokSwitcherMode || !hub) return;
    cXPerson* const shown = hub->GetVokSwitcherPlayer();
    // The switcher's choice is applied at once: the person it shows becomes the selected one and
    // the camera moves there, at floor height.
    if (shown && shown != EGlobal::GetSelectedPerson()) {
        EGlobal::SetSelectedPerson(shown);
        EVec3 at = shown->GetLocation().ToWorldSpace3();
        at.z = 0.0f;
        MoveToNewVok(at);
    }
    if (!EGlobal::GetSelectedPerson() || GetGameData()->m_VokSwitcherLockout) {
        CloseSwitcher();
        return;
    }
    // Counts updates, not seconds. A press sets 30, so without repeats the switcher closes on the
    // 30th update; repeats of a held button keep it from running out.
    if (m_vokSwitcherCountDown > 0 && --m_vokSwitcherCountDown == 0) CloseSwitcher();
}

void RayInteractor::CloseSwitcher()
{
    // Clearing the count along with the mode keeps a later opening from inheriting an old
    // countdown.
    m_vokSwitcherCountDown = 0;
    m_vokSwitcherMode = false;
    if (H2DTarget* const hub = Hub()) hub->DeactivateVokSwitcher();
}

void RayInteractor::UpdateSelectedPerson()
{
    cXPerson* const person = EGlobal::GetSelectedPerson();
    if (!person) return;
    EVec3 p(0.0f);
    GetPersonPosition(&p, person, false, true);
    // Tried on each frame until the person stands on a tile inside the lot and a marker exists,
    // then not again until the next OnStart.
    if (!m_bHalomarkParticlesInitialized) {
        const FTilePt& lot = person->GetLocation();
        const CTilePt tile(lot.x.Integer(), lot.y.Integer(), 0);
        const cFixedWorld* const world = GetFixedWorld();
        if (world && !world->OutOfBounds(tile) && m_pHalomark) {
            m_bHalomarkParticlesInitialized = true;
            if (m_pos == s_invalidPos) m_pos = EVec3(p.x, p.y, 0.0f);
        }
    }
    if (m_pos == s_invalidPos) m_pos = EVec3(1.0f, 1.0f, 0.0f);
    if (m_pHalomark) m_pHalomark->ClearFrameUpdateCount();

    // The states advance only while this tool has the camera. A snap takes the frame for itself;
    // following turns into free move one frame later; in free move an accept opens the menu, and a
    // push of stick 0 leaves the menu wait.
    if (m_pCamera && !IsCameraDirectorInControl()) {
        if (m_bSnapTo) {
            m_bSnapTo = false;
            m_pos = m_snapPos;
        } else if (m_state == FOLLOWING_VOK) {
            m_state = FREE_MOVE;
        } else if (m_state == FREE_MOVE) {
            if (m_pHalomark) {
                m_pHalomark->SetState(HALOMARK_MOTION_MOVE_TO_TARGET);
                m_pHalomark->SetTargetPos(&p);
            }
            const H2DTarget* const hub = Hub();
            // An accept made before the menu is ready stays pending and is tried again on later
            // frames, until the button is released.
            if (m_bAction && hub && hub->IsActionMenuFlashReady()) {
                // Set before the menu call, so a refused menu also waits here until accept is
                // released or stick 0 moves.
                m_state = WAITING_FOR_MENU;
                ExecuteActionMenu();
                m_bAction = false;
            }
        } else if (!m_bStickCentered[0]) {
            m_state = FREE_MOVE;
        }
        // Not consumed here: the camera follows the person until stick 0
        // moves or the input is reset.
        if (m_bSetupCutToVokWasRequested) {
            m_timeToSnap = 0.0f;
            MoveToNewVok(p);
        }
    }
    // While the director has the camera the state is put back to following on each frame, so play
    // resumes through free move once the director lets go.
    if (IsCameraDirectorInControl()) ReturnHalomarkToVok(m_pHalomark, p);
    if (m_pHalomark) {
        m_pHalomark->Update(m_playerId);
        // The extents read here are what GetInteractorInfo later reports.
        m_pHalomark->GetExtents(m_extents);
    }
}

// ---------------------------------------------------------------- commands

void RayInteractor::OnCommandPressed(InteractorCommand command, float)
{
    // Changing the tool with the switcher open would leave the switcher without its owner's
    // updates.
    if (m_vokSwitcherMode && command == IIM::EICMD_CHANGE_CONTROL_MODE) return;
    cXPerson* const person = EGlobal::GetSelectedPerson();
    if (!person) return;
    // These commands do nothing for a person in social mode; panning with accept 3 still works.
    const bool socialBlocked = command == IIM::EICMD_ACCEPT_1 || command == IIM::EICMD_CHANGE_CONTROL_MODE ||
                               command == IIM::EICMD_SWITCH_VOK_NEXT || command == IIM::EICMD_SWITCH_VOK_PREV;
    if (socialBlocked && person->IsInSocialMode()) return;
    switch (command) {
    case IIM::EICMD_ACCEPT_1:
        if (person->IsPet() && !PetsSelectable()) break;
        // Records the request only. UpdateSelectedPerson opens the menu during Update, so a
        // release that comes first cancels it.
        if (CurrentHitPointisValid() || m_bObjectHighlighted) m_bAction = true;
        break;
    case IIM::EICMD_ACCEPT_3:
        m_bSquareKeyPressed = true;
        break;
    case IIM::EICMD_CHANGE_CONTROL_MODE: {
        if (GetGameData()->m_pPAZTarget) break;
        InteractorParams params;
        // The cheat flag selects the other tool; the actions below are cancelled only on a change
        // to direct control.
        params.type = GetULMGlobals()->Cheats.m_enableAllInteractors ? VOK_INTERACTOR : DIRECT_INTERACTOR;
        params.iPlayerID = m_playerId;
        InteractorManager::GetSingleton()->ChangeActiveInteractor(&params);
        if (HUDTarget* const hud = GetGameData()->m_pHUDTarget) hud->CloseMenu(false);
        if (params.type == DIRECT_INTERACTOR && (!person->IsPet() || PetsSelectable())) {
            // A sleeping person keeps the last action in the queue, while anyone else loses them
            // all.
            if (person->IsSleeping())
                person->CancelAllButLastActions();
            else
                person->CancelAllActions();
        }
        break;
    }
    case IIM::EICMD_SWITCH_VOK_PREV: {
        // If the camera director will not let go, the switcher does not open and no cut is
        // requested.
        if (!ReleaseCameraDirector()) return;
        H2DTarget* const hub = Hub();
        if (hub && !GetGameData()->m_VokSwitcherLockout && !m_vokSwitcherMode) {
            // Makes the camera centre on the selected person during the next Update, before
            // another one is chosen.
            m_bSetupCutToVokWasRequested = true;
            m_vokSwitcherMode = true;
            m_vokSwitcherCountDown = kSwitcherPressFrames;
            hub->ActivateVokSwitcher();
        }
        break;
    }
    default:
        break;
    }
}

void RayInteractor::OnCommandRepeated(InteractorCommand command, float)
{
    if (m_vokSwitcherMode && command == IIM::EICMD_CHANGE_CONTROL_MODE) return;
    cXPerson* const person = EGlobal::GetSelectedPerson();
    const bool socialBlocked = command == IIM::EICMD_ACCEPT_1 || command == IIM::EICMD_CHANGE_CONTROL_MODE ||
                               command == IIM::EICMD_SWITCH_VOK_NEXT || command == IIM::EICMD_SWITCH_VOK_PREV;
    // Unlike the press handler, this one lets pets through even in social mode.
    if (socialBlocked && person && !person->IsPet() && person->IsInSocialMode()) return;
    // Keeps a repeat from shortening the press's count of 30. After 21 updates the count is 9, and
    // from then on repeats lift it back to 10, so the switcher stays open while the button is
    // held.
    if (command != IIM::EICMD_SWITCH_VOK_PREV || m_vokSwitcherCountDown >= kSwitcherRepeatFrames) return;
    m_vokSwitcherCountDown = kSwitcherRepeatFrames;
    if (!ReleaseCameraDirector()) return;
    H2DTarget* const hub = Hub();
    // Opens the switcher when the press did not, for example because of a lockout that has since
    // ended. No camera cut is requested on this path.
    if (!m_vokSwitcherMode && person && !GetGameData()->m_VokSwitcherLockout && hub) {
        m_vokSwitcherMode = true;
        hub->ActivateVokSwitcher();
    }
}

void RayInteractor::OnCommandReleased(InteractorCommand command)
{
    switch (command) {
    case IIM::EICMD_ACCEPT_1:
        // Withdraws an accept that Update has not acted on yet and ends the wait for the menu.
        m_bAction = false;
        if (m_state == WAITING_FOR_MENU) m_state = FREE_MOVE;
        ResetSnapTimer();
        break;
    case IIM::EICMD_ACCEPT_3:
        m_bSquareKeyPressed = false;
        break;
    case IIM::EICMD_CURSOR_TRANSLATE_X:
        // Each axis is zeroed by itself, so letting go of one does not stop the other. Stick 0
        // moves the cursor and stick 1 the camera.
        m_StickInputValueRead[0].x = 0.0f;
        break;
    case IIM::EICMD_CURSOR_TRANSLATE_Y:
        m_StickInputValueRead[0].y = 0.0f;
        break;
    case IIM::EICMD_CAMERA_TRANSLATE_X:
        m_StickInputValueRead[1].x = 0.0f;
        break;
    case IIM::EICMD_CAMERA_TRANSLATE_Y:
        m_StickInputValueRead[1].y = 0.0f;
        break;
    case IIM::EICMD_SWITCH_VOK_PREV:
        if (m_vokSwitcherMode && Hub()) CloseSwitcher();
        break;
    default:
        break;
    }
}

void RayInteractor::OnCommandUpdate(InteractorCommand command, float value)
{
    // Commands that are not stick axes have no storage and are ignored here; for the rest the
    // value stays until the next update or release.
    if (float* const stored = StickCommandValue(command)) *stored = value;
}

}  // namespace InteractorModule
