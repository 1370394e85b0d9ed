/*
 * Layers carry poses, mood poses and idle fidgets over an adult's base animation, and draws the
 * censor rectangles. Each layer is a role track of the EAnimController, confined to some bones by
 * a per-node weight table shared by all animators. InitStaticAnimationElements must fill those
 * tables before a track uses them, and CreateBoneTranslationTable must run before a male animator
 * is initialised. Clips may load asynchronously, so the carry and idle code can take several calls
 * to start one.
 */
#include "target/game/animation/AdultVokAnimator.h"

#include "common/base/core/Rand.h"
#include "common/engine/graphics/E3DWindow.h"
#include "common/engine/graphics/EAnimController.h"
#include "common/engine/graphics/EGraphics.h"
#include "common/engine/resource/KindManagers.h"
#include "target/game/animation/AnimationTweaks.h"
#include "target/game/animation/AwarenessManager.h"
#include "target/game/animation/EVok.h"
#include "target/game/animation/SkeletonNumbers.h"
#include "target/game/animation/ik/IKData.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/simulator/object/cXPerson.h"

#include <cmath>
#include <new>

namespace {

constexpr int32_t kRootBone = 1;
constexpr int32_t kMoodMotive = 3;
constexpr int16_t kNakedOutfit = 1;
// The controller holds the last frame once the overlay ends.
constexpr int32_t kHoldLastFrame = 1;
constexpr float kActivatingIntensity = 0.0001f;
constexpr float kBlendThreshold = 0.01f;

// Clears the whole table, then sets each range to 1 with both ends included: {39, 43} marks five
// nodes. The ends are not checked, so last must stay below kNumNodes.
void FillTable(float* table, std::initializer_list<std::pair<int32_t, int32_t>> ranges)
{
    for (int32_t i = 0; i < AdultVokAnimator::kNumNodes; ++i) table[i] = 0.0f;
    for (const auto& [first, last] : ranges)
        for (int32_t i = first; i <= last; ++i) table[i] = 1.0f;
}

// The pairs must agree with the IK chains below: left foot 4, 5, 6 pairs with right foot 8, 9, 10,
// and left hand 40, 41, 42 with right hand 48, 49, 50.
constexpr uint32_t kSelfMirroredNodes[] = {1, 2, 3, 12, 13, 14, 15, 16};
constexpr std::pair<uint32_t, uint32_t> kMirrorPairs[] = {{4, 8},   {5, 9},   {6, 10},  {7, 11}, {39, 47},
                                                          {40, 48}, {41, 49}, {42, 50}, {43, 51}};
// Chains by eIKBones: left hand, left foot, right hand, right foot.
const SkeletonNumbers kAdultNumbers = {
    kRootBone, 53, 45, 16, 2, 12, 10, 6, {{40, 41, 42}, {4, 5, 6}, {48, 49, 50}, {8, 9, 10}},
    kSelfMirroredNodes, kMirrorPairs};

// A censor rectangle: which mask bit, its centre as a blend of the
// reference points, and its half sizes in units of the scale.
struct CensorRect {
    uint32_t bit;
    float hx, hy;
};
constexpr CensorRect kCensorRects[] = {{0x1, 0.39f, 0.36f}, {0x2, 0.41f, 0.34f}, {0x4, 0.67f, 0.67f},
                                       {0x8, 0.37f, 0.37f}, {0x10, 0.37f, 0.37f}};

}  // namespace

const uint32_t AdultVokAnimator::s_lRequiredAnimations[s_nNumRequiredAnimations] = {
    0x108825C3, 0xD54CAF01, 0xD65D55EC, 0x45C378A8, 0x8A555D4D, 0x30B67474, 0xF572FEB6, 0x83784D92, 0x10E660D6,
    0xDEE7AC24, 0xFDC62B60, 0x088BF52F, 0x7F5BC43E, 0x46ED32D6, 0x0E8E4EFD, 0x5AA0C34C, 0x29DBFB90, 0xF4E342DB,
    0x6EE972F7, 0x0585B454, 0x160F8A76, 0xE153973E, 0xE62232DC, 0xD386687F, 0x3381DBD5, 0xE984B49B, 0x7A1A99DF,
    0x2E79DC2A, 0xEBBD56E8, 0xB4FF4348, 0x042C6B49, 0xFCCC90BE, 0x90C01242, 0x1C8BC25A,
};

float AdultVokAnimator::s_RightArmCarryIndexArray[kNumNodes];
float AdultVokAnimator::s_LeftArmCarryIndexArray[kNumNodes];
float AdultVokAnimator::s_DualArmCarryIndexArray[kNumNodes];
float AdultVokAnimator::s_HeadIndexArray[kNumNodes];
float AdultVokAnimator::s_FXNodeIndexArray[kNumNodes];
float AdultVokAnimator::s_UpperBodyIndexArray[kNumNodes];

uint32_t AdultMaleVokAnimator::s_BoneTranslationIds[kNumTranslatedBones];
EVec3 AdultMaleVokAnimator::s_BoneTranslationData[kNumTranslatedBones];

// The right-arm table runs on to node 54, while the dual-arm and upper-body tables stop at 51 on
// that side.
void AdultVokAnimator::InitStaticAnimationElements()
{
    FillTable(s_RightArmCarryIndexArray, {{47, 54}});
    FillTable(s_LeftArmCarryIndexArray, {{39, 43}});
    FillTable(s_DualArmCarryIndexArray, {{39, 43}, {47, 51}});
    FillTable(s_HeadIndexArray, {{16, 16}});
    FillTable(s_FXNodeIndexArray, {{57, 57}});
    FillTable(s_UpperBodyIndexArray, {{12, 16}, {39, 43}, {47, 51}});
}

// The animator owns its IKData. A slot may be null, which delete accepts, and is nulled afterwards
// so that the base destructor finds no stale pointer.
AdultVokAnimator::~AdultVokAnimator()
{
    for (IKData*& ik : m_pikData) {
        delete ik;
        ik = nullptr;
    }
}

bool AdultVokAnimator::Initialize(cXPerson* person)
{
    return InitializeSkeleton(*this, person, kAdultNumbers, [] { return new (std::nothrow) IKData; });
}

// The base runs first, so whatever the adult chain writes to a, b and c stands.
void AdultVokAnimator::GetAllIKBoneIndices(eIKBones bone, unsigned& a, unsigned& b, unsigned& c)
{
    SAnimator2::GetAllIKBoneIndices(bone, a, b, c);
    kAdultNumbers.GetChain(bone, a, b, c);
}

// The styles before and after a sidestep answer 0, so the person does not travel during them. A
// style outside the list moves at walking speed.
float AdultVokAnimator::GetMovementVelocityFromStyle(eWalkRunStyle style)
{
    switch (style) {
    case kWalkingStyle: return MiscTweakTool::kVokMoveWalkVelocity;
    case kRunningStyle:
    case kImmediateRunStyle: return MiscTweakTool::kVokMoveRunVelocity;
    case kTiredWalkStyle: return m_TiredWalkVelocity;
    case kBladderLowWalkStyle: return m_BladderLowWalkVelocity;
    case kPreSidestepStyle:
    case kPostSidestepStyle: return 0.0f;
    case kSidestepStyle: return DirectControlTweakTool::kRoutingSidestepVelocity;
    case kFreeMoveWalkStyle: return DirectControlTweakTool::kFreeMoveWalkVelocity;
    case kFreeMoveRunStyle: return DirectControlTweakTool::kFreeMoveRunVelocity;
    }
    return MiscTweakTool::kVokMoveWalkVelocity;
}

// Reaches the carry track by its role rather than by pointer, and lets it move both arms.
void AdultVokAnimator::lockHandsUpCarryNodes()
{
    if (EAnimController* const ac = GetAnimController()) ac->SetTrackBlendFactors(E_AC_CARRY_TRACK, s_DualArmCarryIndexArray);
}

void AdultVokAnimator::lockCarryArmNodes(float* factors, EACTrack* track)
{
    if (EAnimController* const ac = GetAnimController()) ac->SetTrackBlendFactors(track, factors);
}

void AdultVokAnimator::lockCarryArmNodes(float* factors, int32_t trackFlags)
{
    if (EAnimController* const ac = GetAnimController()) ac->SetTrackBlendFactors(uint32_t(trackFlags), factors);
}

// Starts the carry pose, or ends it when animID is 0. While the clip is unresolved or not loaded,
// the code from that step goes back to the caller with the carry track and kCarryFlag untouched;
// the flag goes up only once the pose is set.
TreeReturnCode AdultVokAnimator::CarryBehavior(const AnimateNewParam* param, int16_t animID, const AnimRef*& anim,
                                               StackElem* elem)
{
    EAnimController* const ac = GetAnimController();
    if (!ac) return kTrueComplete;
    // Only the blended behaviour fades; any other uses a blend time of 0.
    const float blend = param->GetBehavior() == kCarryBlendedBehavior ? BlendingTweakTool::kCarryBlendTime : 0.0f;
    if (animID == 0) {
        if (EACTrack* const carry = ac->FindTrack(E_AC_CARRY_TRACK)) ac->SetTrackBlendSmooth(carry, 0.0f, blend, 0.01f);
        m_StateFlags &= ~kCarryFlag;
        UpdateAnimationValidity();
        return kTrueComplete;
    }
    bool scale = false;
    TreeReturnCode r = resolveSkillForPrimitive(elem, param, anim, scale);
    if (r == kTrueComplete) r = loadSkillAnim(anim);
    if (r != kTrueComplete || !anim || anim->id == 0) {
        UpdateAnimationValidity();
        return r;
    }
    EACTrack* const track = ac->SetTrackAnim(E_AC_CARRY_TRACK, anim->id, -1, -1.0f, nullptr);
    UpdateTrackScale(track, scale);
    // The activating weight must come before the node factors and speed below, as the controller
    // ignores them on a weightless role track. The smooth blend then raises it to 1.
    ac->SetTrackIntensity(track, 0.0001f, true);
    ac->SetTrackBlendSmooth(track, 1.0f, blend, 0.01f);
    if (anim->id == kHandsUpCarryAnimId) lockHandsUpCarryNodes();
    else lockCarryArmNodes(s_RightArmCarryIndexArray, track);
    if (param->GetBackwards()) {
        // Played backwards, the clip starts at its end, position 1, and runs at negative speed
        // towards its start.
        ac->SetTrackSpeed(track, -m_TimeMultiplier);
        ac->SetTrackPos(track, 1.0f, false);
    } else {
        ac->SetTrackSpeed(track, m_TimeMultiplier);
    }
    m_StateFlags |= kCarryFlag;
    UpdateAnimationValidity();
    return kTrueComplete;
}

void AdultVokAnimator::SetFXNodeArrayBlendFactor(EACTrack* track)
{
    if (EAnimController* const ac = GetAnimController()) ac->SetTrackBlendFactors(track, s_FXNodeIndexArray);
}

// Turns the mood motive into a pose and a weight. A magnitude of 0.75 gives v = 0.5, the happy
// pose at half weight; 0.25 gives -0.5, the sad pose at half weight; 0.5 gives weight 0.
void AdultVokAnimator::handleMoodAnimations()
{
    EAnimController* const ac = GetAnimController();
    if (!ac || !m_pPerson) return;
    float v = 2.0f * GetMotiveMag(m_pPerson->GetMotive(kMoodMotive)) - 1.0f;
    uint32_t anim = kHappyAnimId;
    if (v < 0.0f) {
        anim = kSadAnimId;
        v = -v;
    }
    // The track is rebuilt only when the mood changes side; otherwise just the weight at the end
    // is refreshed.
    if (int32_t(anim) != m_LastHappySadAnimId) {
        m_LastHappySadAnimId = int32_t(anim);
        ac->StopTrack(E_AC_HAPPY_SAD_TRACK);
        if (EACTrack* const track = ac->SetTrackAnim(E_AC_HAPPY_SAD_TRACK, anim, -1, -1.0f, nullptr)) {
            // The controller ignores a role track's settings until it has a
            // weight; without one the pose would play and cover the body.
            ac->SetTrackIntensity(track, kActivatingIntensity, true);
            // One held pose: the mood shows by its weight alone.
            ac->SetTrackPos(track, 0.0f, false);
            ac->SetTrackSpeed(track, 0.0f);
            ac->SetTrackBlendFactors(track, s_HeadIndexArray);
        }
    }
    if (EACTrack* const track = ac->FindTrack(E_AC_HAPPY_SAD_TRACK)) ac->SetTrackIntensity(track, v, true);
}

// Must add up the same weights as ChooseIdleOverlay, because the caller takes its random number
// modulo this sum. The sum must not be 0.
int32_t AdultVokAnimator::IdleOverlayWeightSum(bool carrying)
{
    return MiscTweakTool::kIdleOverlayOneChance + (carrying ? 0 : MiscTweakTool::kIdleOverlayTwoChance) +
           MiscTweakTool::kIdleOverlayThreeChance + MiscTweakTool::kIdleOverlayFourChance +
           MiscTweakTool::kIdleOverlayFiveChance;
}

// Walks the running total and answers the first fidget, 1 to 5, whose total reaches r. With
// weights 10, 0, 10 at the front, r = 10 gives 1 and r = 11 gives 3: a zero weight leaves the
// total unchanged, so the second fidget cannot be chosen while carrying.
int32_t AdultVokAnimator::ChooseIdleOverlay(int32_t r, bool carrying)
{
    // A carried object is in the hand the second fidget waves.
    const int32_t weights[5] = {MiscTweakTool::kIdleOverlayOneChance,
                                carrying ? 0 : MiscTweakTool::kIdleOverlayTwoChance,
                                MiscTweakTool::kIdleOverlayThreeChance, MiscTweakTool::kIdleOverlayFourChance,
                                MiscTweakTool::kIdleOverlayFiveChance};
    int32_t limit = 0;
    for (int32_t k = 0; k < 5; ++k) {
        limit += weights[k];
        if (r <= limit) return k + 1;
    }
    return 5;
}

// Either starts a fidget whose clip was still loading, or rolls for a new one. The conditions at
// the top hold back both, so a loaded overlay waits until they clear.
void AdultVokAnimator::selectIdleOverlay()
{
    if ((m_StateFlags & (kNoIdleOverlayFlag | kLongIdlePlayingFlag)) != 0) return;
    if (m_AnimState == kAnimStateAWMiddle || shouldUseLowMotiveIdle() != 0) return;
    if (m_locomotion_state == SANIMATOR2_LOCOMOTION_WATER || !m_pPerson) return;

    const AnimRef* ref = nullptr;
    bool scale = false;
    // Must come before the playing test below: that flag is already up while a clip loads, so in
    // the other order the pending overlay would never start.
    if ((m_PendingStateFlags & kPendingIdleOverlay) != 0) {
        // The overlay asked for earlier starts once it has loaded.
        if (!GetStdAnimRef(m_pPerson, m_pendingIdleOverlay, ref, scale) || !ref || !_animman.IsLoaded(ref->id)) return;
        m_pendingIdleOverlay = 0;
        m_PendingStateFlags &= ~kPendingIdleOverlay;
        StartIdleOverlay(ref);
        return;
    }
    if ((m_StateFlags & kIdleOverlayPlayingFlag) != 0) return;
    // With a chance of 5, the values 0 to 4 pass, so 5 calls in 100 go on.
    if (Rand() % 100 >= MiscTweakTool::kIdleOverlayChance) return;
    m_StateFlags |= kIdleOverlayPlayingFlag;

    const bool carrying =
        m_pPerson->IsCarrying() || (m_pAwarenessManager && m_pAwarenessManager->IsAutoCarryActive());
    const int32_t k = ChooseIdleOverlay(Rand() % IdleOverlayWeightSum(carrying), carrying);
    const StdAnimIdx overlay = kIdleOverlayFidgets[k - 1];
    if (!GetStdAnimRef(m_pPerson, overlay, ref, scale) || !ref || ref->id == 0) return;
    if (_animman.IsLoaded(ref->id)) {
        // StartIdleOverlay gives up one reference, so one is taken here; on the other path
        // AddRefAsync takes it.
        _animman.AddRef(ref->id);
        StartIdleOverlay(ref);
        return;
    }
    _animman.AddRefAsync(ref->id);
    // Kept in a byte, so the fidget indices must fit in 0 to 255.
    m_pendingIdleOverlay = uint8_t(overlay);
    m_PendingStateFlags |= kPendingIdleOverlay;
}

// The caller must hold one reference to the clip, which this uses up even when no track can be
// had. It is released only after SetTrackAnim, so the clip stays referenced until the track has
// it.
void AdultVokAnimator::StartIdleOverlay(const AnimRef* ref)
{
    EAnimController* const ac = GetAnimController();
    EACTrack* const track = ac ? ac->SetTrackAnim(E_AC_IDLE_OVERLAY_TRACK, ref->id, -1, -1.0f, nullptr) : nullptr;
    // The track holds its own reference to the clip.
    _animman.DelRef(ref->id, ENABLE_CACHING);
    if (!track) return;
    ac->SetTrackIntensity(track, kActivatingIntensity, true);
    ac->SetTrackBlendFactors(track, s_UpperBodyIndexArray);
    ac->SetTrackBlendSmooth(track, 1.0f, BlendingTweakTool::kDefaultBlendTime, kBlendThreshold);
    track->animDef.endAction = uint8_t(kHoldLastFrame);
}

// Projects four points of the body to the screen and places rectangles around blends of them,
// sized by distance. Nothing is drawn while the person has a queued operation.
void AdultVokAnimator::DrawCensor(ERC* rc)
{
    if (!m_pVok || !m_pPerson || m_pVok->HasQueuedOperation() || !m_DrawCensor) return;
    E3DWindow* const window = EWindow::GetCurrent3DWindow();
    EAnimController* const ac = GetAnimController();
    if (!window || !ac || !_pGfx) return;

    const struct {
        int32_t node;
        EVec3 local;
    } refs[4] = {{14, EVec3(0.0f, 0.1f, 0.0f)},
                 {3, EVec3(-0.1f, 0.05f, 0.0f)},
                 {43, EVec3(0.0f, 0.1f, 0.0f)},
                 {51, EVec3(0.0f, 0.1f, 0.0f)}};
    EVec3 world[4];
    EVec3 screen[4];
    for (int32_t i = 0; i < 4; ++i) {
        EMat4 orient;
        ac->CalcNodeOrient(refs[i].node, orient);
        world[i] = refs[i].local * orient;
        // One point that cannot be projected cancels all the rectangles, since the blends below
        // need valid points.
        if (!window->TransformToScreen(world[i], screen[i], s_censor_rect_Z_offset)) return;
    }
    const EVec3& a = screen[0];
    const EVec3& b = screen[1];

    const EVec3 mid = (world[0] + world[1]) * 0.5f;
    const EVec4 clip = EVec4(mid.x, mid.y, mid.z, 1.0f) * window->m_mLookAtDotProjection;
    // Dividing by w shrinks the rectangles with distance: w = 10 and a viewport scale of 240 give
    // s = 26.4, and w = 20 gives 13.2. The absolute value keeps the half sizes positive if the
    // scale is negative.
    const float s = std::fabs(1.1f * (1.0f / clip.w) * window->m_vpIn.vScale.y);
    const float z = a.z < b.z ? a.z : b.z;
    const cSimulator* const sim = GetSimulator();
    const bool night = sim && sim->GetTimeOfDay() == cSimulator::kNight;

    // The 16-bit cast stops a negative value from setting higher bits: -1 becomes 0xFFFF.
    uint32_t mask = uint16_t(m_pPerson->GetPersonData(kPersonDataCensor));
    if (m_pPerson->GetPersonData(kPersonDataOutfit) == kNakedOutfit) {
        mask |= 0x1;
        if (m_pPerson->IsFemale()) mask |= 0x2;
    }
    for (const CensorRect& r : kCensorRects) {
        if ((mask & r.bit) == 0) continue;
        EVec3 centre;
        float depth = z;
        // The blend weights add up to 1. With a.y = 100 and b.y = 200, bit 0x1 lands at 195, 0x2
        // at 120 and 0x4 at 220, which is past b. The last two bits use their own point and its
        // depth instead.
        switch (r.bit) {
        case 0x1: centre = a * 0.05f + b * 0.95f; break;
        case 0x2: centre = a * 0.8f + b * 0.2f; break;
        case 0x4: centre = a * -0.2f + b * 1.2f; break;
        case 0x8: centre = screen[3]; depth = screen[3].z; break;
        default: centre = screen[2]; depth = screen[2].z; break;
        }
        // With s = 100, bit 0x1 has half sizes 39 and 36, a rectangle 78 wide and 72 high.
        const float hx = r.hx * s;
        const float hy = r.hy * s;
        _pGfx->SetCensorRect(EVec3(centre.x - hx, centre.y - hy, depth), EVec3(centre.x + hx, centre.y + hy, depth),
                             night);
    }
    _pGfx->DrawCensorRects(rc);
    window->Select(rc);
}

// Gives consecutive bones, from 22 on, the same small offset along z.
void AdultMaleVokAnimator::CreateBoneTranslationTable()
{
    for (int32_t i = 0; i < kNumTranslatedBones; ++i) {
        s_BoneTranslationIds[i] = uint32_t(22 + i);
        s_BoneTranslationData[i] = EVec3(0.0f, 0.0f, 0.005f);
    }
}

// The controller is handed pointers into the shared static table, not offsets of this animator's
// own. The flag is updated last, after bones have been added or removed.
void AdultMaleVokAnimator::UpdateTranslationBones(EAnimController& ac, bool on)
{
    if (on) {
        for (int32_t i = 0; i < kNumTranslatedBones; ++i)
            ac.AddBoneConstantTranslations(s_BoneTranslationIds[i], &s_BoneTranslationData[i]);
    } else {
        ac.RemoveTranslatableBones();
    }
    ac.UpdateEnableBoneTranslationFlag();
}

bool AdultMaleVokAnimator::Initialize(cXPerson* person)
{
    // The base goes first, as the bones are added to the controller looked up after it; with no
    // controller that step is skipped.
    AdultVokAnimator::Initialize(person);
    if (EAnimController* const ac = GetAnimController()) UpdateTranslationBones(*ac, true);
    return true;
}
