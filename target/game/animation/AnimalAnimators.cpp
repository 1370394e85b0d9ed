/*
 * Animates the chimp and the boar over the shared base animator. Both classes forward to the same
 * free helpers for speed, turning, foot height and carrying, and differ in the bone numbers, node
 * tables and speeds they pass in. InitStaticAnimationElements must fill the carry tables before a
 * carry hands them on, since they start as zeros. The chimp adds a sitting cycle: selectRandomIdle
 * decides when to sit or stand, the clip on the executing track tells which of them is happening,
 * and TryAnimate holds requests back until the standing up has ended.
 */
#include "target/game/animation/AnimalAnimators.h"

#include "common/base/core/Rand.h"
#include "common/engine/graphics/EAnimController.h"
#include "common/engine/resource/KindManagers.h"
#include "target/game/animation/AnimationTweaks.h"
#include "target/game/animation/SkeletonNumbers.h"
#include "target/game/animation/ik/IKData.h"
#include "target/game/simulator/object/Interaction.h"
#include "target/game/simulator/object/cXPerson.h"

#include <algorithm>
#include <new>

namespace {

constexpr int32_t kAnimalRootBone = 1;
// The carry behaviour that blends its track in and out, and over how long.
constexpr int32_t kCarryBlendedBehavior = 5;
constexpr float kAnimalCarryBlendTime = 0.6f;
constexpr float kSnapTimeMultiplier = 2.0f;

constexpr uint32_t kChimpSelfMirrored[] = {1, 39, 12, 13, 14, 25, 26, 27};
// Two runs with constant offsets: 2 to 6 pair with the number five higher, 15 to 24 with the
// number 31 higher. The hind left chain {2, 3, 4} so maps to the hind right {7, 8, 9}, and the
// front left {16, 17, 18} to {47, 48, 49}.
constexpr std::pair<uint32_t, uint32_t> kChimpMirrorPairs[] = {
    {2, 7},   {3, 8},   {4, 9},   {5, 10},  {6, 11},  {15, 46}, {16, 47}, {17, 48},
    {18, 49}, {19, 50}, {20, 51}, {21, 52}, {22, 53}, {23, 54}, {24, 55}};
// Chains by eIKBones: front left, hind left, front right, hind right.
const SkeletonNumbers kChimpNumbers = {
    kAnimalRootBone, 50, 19, 27, 12, 13, 10, 5, {{16, 17, 18}, {2, 3, 4}, {47, 48, 49}, {7, 8, 9}},
    kChimpSelfMirrored, kChimpMirrorPairs};

constexpr uint32_t kBoarSelfMirrored[] = {1, 31, 14, 15, 16, 23, 24, 25};
constexpr std::pair<uint32_t, uint32_t> kBoarMirrorPairs[] = {
    {8, 2},   {10, 4},  {11, 5},  {12, 6},  {13, 7},  {27, 26}, {39, 18},
    {41, 20}, {40, 19}, {42, 21}, {43, 22}, {34, 33}, {36, 35}};
const SkeletonNumbers kBoarNumbers = {
    kAnimalRootBone, 43, 22, 25, 14, 15, 11, 5, {{18, 19, 20}, {3, 4, 5}, {39, 40, 41}, {9, 10, 11}},
    kBoarSelfMirrored, kBoarMirrorPairs};

// The array's size is deduced, so each table is filled exactly to its own end. Both bounds are
// inclusive: 46 to 50 in the chimp's 57 nodes gives five nodes the factor 1 and the other 52 the
// factor 0.
template <int32_t kNodes>
void FillCarryTable(float (&table)[kNodes], int32_t first, int32_t last)
{
    for (int32_t i = 0; i < kNodes; ++i) table[i] = i >= first && i <= last ? 1.0f : 0.0f;
}

// The animator owns its limbs. The pointers are cleared as they are freed, because the base
// destructor runs after the animal's own and must not find freed limbs.
void DeleteLimbs(SAnimator2& a)
{
    for (IKData*& ik : a.m_pikData) {
        delete ik;
        ik = nullptr;
    }
}

// The walk, run and free-move run speeds, the rest shared by both animals.
struct AnimalSpeeds {
    float walk, run, freeMoveRun;
};

// A style without a case of its own gets the walk speed. The tired and bladder-low speeds come
// from the animator's fields, so they can differ between two animals of a kind, while the styles
// just before and after a sidestep stand still.
float SpeedOfStyle(const SAnimator2& a, SAnimator2::eWalkRunStyle style, const AnimalSpeeds& s)
{
    switch (style) {
    case SAnimator2::kRunningStyle:
    case SAnimator2::kImmediateRunStyle: return s.run;
    case SAnimator2::kFreeMoveRunStyle: return s.freeMoveRun;
    case SAnimator2::kTiredWalkStyle: return a.m_TiredWalkVelocity;
    case SAnimator2::kBladderLowWalkStyle: return a.m_BladderLowWalkVelocity;
    case SAnimator2::kPreSidestepStyle:
    case SAnimator2::kPostSidestepStyle: return 0.0f;
    case SAnimator2::kSidestepStyle: return DirectControlTweakTool::kRoutingSidestepVelocity;
    default: return s.walk;
    }
}

// An animal turns through its shuffle clip when one plays, else at its turn
// rate; a fast clock always finishes the turn at once.
bool RotateAnimal(SAnimator2& a, float dt, float desired, float delta)
{
    const SAnimator2::eAnimState state = a.GetAnimState();
    const bool shuffle = state == SAnimator2::kAnimStateSMStartShuffle || state == SAnimator2::kAnimStateSMEndShuffle;
    EAnimController* const ac = a.GetAnimController();
    bool done = false;
    // The clip turns the animal only in a shuffle state, outside portal walking and with a shuffle
    // track executing; if one of these fails, StepTurn does the work. While the clip plays m_Dir
    // stays as it was, then takes the desired angle in one step when the clip completes.
    if (shuffle && a.m_PortalWalkMode == 0 && ac && (ac->ExecutingFlags() & E_AC_SHUFFLE_TRACK) != 0) {
        if (ac->IsTrackAnimComplete(E_AC_SHUFFLE_TRACK)) {
            done = true;
            a.m_Dir = desired;
            // Only the end shuffle passes the new direction on to the person; after a start
            // shuffle m_Dir alone has it.
            if (state == SAnimator2::kAnimStateSMEndShuffle) a.setPersonDirection(desired);
        }
        a.m_bMustComputeAnimationThisFrame = true;
    } else {
        done = a.StepTurn(dt, desired, delta);
    }
    // The product counts, not either factor: 3 with a pause multiplier of 0.5 gives 1.5 and keeps
    // turning, 3 with 1 gives 3 and snaps both m_Dir and the person to the desired angle, even in
    // the middle of a shuffle clip.
    if (a.m_TimeMultiplier * a.m_pauseMultiplier >= kSnapTimeMultiplier) {
        a.m_Dir = desired;
        a.setPersonDirection(desired);
        done = true;
    }
    return done;
}

// Keeps m_Dir above minus pi and up to pi inclusive, so that a heading has one value only: 1.5 pi
// becomes -0.5 pi, and minus pi becomes pi.
void SetAnimalDirection(SAnimator2& a, float rot)
{
    while (rot > SAnimator2::kPi) rot -= 2.0f * SAnimator2::kPi;
    while (rot <= -SAnimator2::kPi) rot += 2.0f * SAnimator2::kPi;
    a.m_Dir = rot;
}

// Four legs: the side and the end that stand higher are lifted.
void AdjustAnimalTarget(SAnimator2& a, IKData* ik, EMat4& target)
{
    if (!ik) return;
    float h = a.GetSocialModeDelta();
    const bool leftLower = a.IsLeftBoneLower();
    // A left leg gets the side delta when the left is not the lower side, a right leg when it is.
    if (ik->IsLeft() ? !leftLower : leftLower) h += a.GetIKLeftRightDelta();
    const bool frontLower = a.IsFrontBoneLower();
    // The same choice between the ends, with the arms as the front legs, but only when the ground
    // differs from front to back. Both deltas can add up: with the right side and the back lower,
    // the front left leg gets the two together.
    if (a.IsFrontBackLower() && (ik->IsArm() ? !frontLower : frontLower)) h += a.GetIKFrontBackDelta();
    // The sum is in sixteenths of the target's unit: a height of 8 raises the target by 0.5.
    SAnimator2::RaiseIKTarget(ik, target, h / 16.0f);
}

// The controller computes matrices only while a track executes.
void ComputeWhileExecuting(EAnimController& ac) { ac.SetUpdateMatrixesAtAll(ac.GetExecutingTrack() != nullptr); }

// The adult's carry without its raised-hands case: the animal's own table
// goes to lockCarryArmNodes, which the boar leaves empty.
TreeReturnCode AnimalCarry(SAnimator2& a, float* table, const AnimateNewParam* param, int16_t animID,
                           const AnimRef*& anim, StackElem* elem)
{
    EAnimController* const ac = a.GetAnimController();
    if (!ac) return kTrueComplete;
    const float blend = param->GetBehavior() == kCarryBlendedBehavior ? kAnimalCarryBlendTime : 0.0f;
    // Animation 0 ends the carry: its track, if there is one, blends to weight 0 over 0.6 seconds
    // for the blended behaviour and with no blend time for the others. The flag is cleared even
    // when no track was found.
    if (animID == 0) {
        if (EACTrack* const carry = ac->FindTrack(E_AC_CARRY_TRACK)) ac->SetTrackBlendSmooth(carry, 0.0f, blend, 0.01f);
        a.m_StateFlags &= ~SAnimator2::kCarryFlag;
        ComputeWhileExecuting(*ac);
        return kTrueComplete;
    }
    bool scale = false;
    TreeReturnCode r = a.resolveSkillForPrimitive(elem, param, anim, scale);
    if (r == kTrueComplete) r = a.loadSkillAnim(anim);
    // A result other than kTrueComplete goes back to the tree unchanged. A missing reference or
    // the id 0 ends as complete without starting a track, and in both cases the carry flag keeps
    // its former value.
    if (r != kTrueComplete || !anim || anim->id == 0) {
        ComputeWhileExecuting(*ac);
        return r;
    }
    EACTrack* const track = ac->SetTrackAnim(E_AC_CARRY_TRACK, anim->id, -1, -1.0f, nullptr);
    a.UpdateTrackScale(track, scale);
    // The weight is put close to zero before the blend towards 1 is set, so the carry fades in
    // from there and not from a weight the track already had.
    ac->SetTrackIntensity(track, 0.0001f, true);
    ac->SetTrackBlendSmooth(track, 1.0f, blend, 0.01f);
    a.lockCarryArmNodes(table, track);
    const float speed = param->GetBackwards() ? -a.m_TimeMultiplier : a.m_TimeMultiplier;
    ac->SetTrackSpeed(track, speed);
    // A negative speed runs towards the start of the clip, so backward playing has to begin at its
    // end.
    if (param->GetBackwards()) ac->SetTrackPos(track, 1.0f, false);
    a.m_StateFlags |= SAnimator2::kCarryFlag;
    ComputeWhileExecuting(*ac);
    return kTrueComplete;
}

}  // namespace

const uint32_t ChimpAnimator::s_lRequiredAnimations[s_nNumRequiredAnimations] = {
    0x61A944FE, 0xF8A01544, 0xFC558845, 0x6FCBA501, 0x777E1838, 0xB2BA92FA, 0x22D816FE,
    0x635B3EF1, 0xF0C513B5, 0x66B17393, 0xC62C097E, 0x03E883BC, 0xBAD248B1, 0x5D54F2FA,
    0xBE5C96F1, 0x8DB214A5, 0x0611C8BA, 0x9F189900, 0xE81FA996, 0x767B3C35,
};
const uint32_t BoarAnimator::s_lRequiredAnimations[s_nNumRequiredAnimations] = {
    0x1C230D0C, 0x2EE1B818, 0xBD7F955C, 0xCECBB81E, 0x0B0F32DC, 0xFD966CE1,
    0x1ED17703, 0x8D4F5A47, 0xFC274A22, 0x4BFB4AF1, 0x8E3FC033, 0x37050B3E,
};

float ChimpAnimator::s_RightArmCarryIndexArray[kNumNodes];
float BoarAnimator::s_RightArmCarryIndexArray[kNumNodes];

// The range takes in the front right chain {47, 48, 49} and one node on either side of it.
void ChimpAnimator::InitStaticAnimationElements() { FillCarryTable(s_RightArmCarryIndexArray, 46, 50); }
void BoarAnimator::InitStaticAnimationElements() { FillCarryTable(s_RightArmCarryIndexArray, 39, 43); }

ChimpAnimator::~ChimpAnimator() { DeleteLimbs(*this); }
BoarAnimator::~BoarAnimator() { DeleteLimbs(*this); }

bool ChimpAnimator::Initialize(cXPerson* person)
{
    // The nothrow form hands InitializeSkeleton a null limb when memory runs out, where a plain
    // new would throw.
    return InitializeSkeleton(*this, person, kChimpNumbers, []() -> IKData* { return new (std::nothrow) IKDataChimp; });
}

bool BoarAnimator::Initialize(cXPerson* person)
{
    return InitializeSkeleton(*this, person, kBoarNumbers, []() -> IKData* { return new (std::nothrow) IKDataBoar; });
}

void ChimpAnimator::GetAllIKBoneIndices(eIKBones bone, unsigned& a, unsigned& b, unsigned& c)
{
    // The base goes first so that the chimp's own chain has the last word on the three indices.
    SAnimator2::GetAllIKBoneIndices(bone, a, b, c);
    kChimpNumbers.GetChain(bone, a, b, c);
}

void BoarAnimator::GetAllIKBoneIndices(eIKBones bone, unsigned& a, unsigned& b, unsigned& c)
{
    SAnimator2::GetAllIKBoneIndices(bone, a, b, c);
    kBoarNumbers.GetChain(bone, a, b, c);
}

float ChimpAnimator::GetMovementVelocityFromStyle(eWalkRunStyle style)
{
    // In sixteenths of a tile per second: walking covers one tile a second, both kinds of running
    // 4.5.
    return SpeedOfStyle(*this, style, {16.0f, 72.0f, 72.0f});
}

float BoarAnimator::GetMovementVelocityFromStyle(eWalkRunStyle style)
{
    // The boar's free-move run is as slow as its walk, 1.8 tiles a second; only the routed run
    // reaches 4.
    return SpeedOfStyle(*this, style, {28.8f, 64.0f, 28.8f});
}

float ChimpAnimator::GetZRotation() { return BlendedZRotation(false); }
float BoarAnimator::GetZRotation() { return BlendedZRotation(false); }

bool ChimpAnimator::rotateAnimation(float dt, float desired, float delta)
{
    return RotateAnimal(*this, dt, desired, delta);
}

bool BoarAnimator::rotateAnimation(float dt, float desired, float delta)
{
    return RotateAnimal(*this, dt, desired, delta);
}

void ChimpAnimator::UpdateVokDirection(float rot) { SetAnimalDirection(*this, rot); }
void BoarAnimator::UpdateVokDirection(float rot) { SetAnimalDirection(*this, rot); }

void ChimpAnimator::AdjustIKTargetHeight(IKData* ik, EMat4& target) { AdjustAnimalTarget(*this, ik, target); }
void BoarAnimator::AdjustIKTargetHeight(IKData* ik, EMat4& target) { AdjustAnimalTarget(*this, ik, target); }

TreeReturnCode ChimpAnimator::CarryBehavior(const AnimateNewParam* param, int16_t animID, const AnimRef*& anim,
                                            StackElem* elem)
{
    return AnimalCarry(*this, s_RightArmCarryIndexArray, param, animID, anim, elem);
}

TreeReturnCode BoarAnimator::CarryBehavior(const AnimateNewParam* param, int16_t animID, const AnimRef*& anim,
                                           StackElem* elem)
{
    return AnimalCarry(*this, s_RightArmCarryIndexArray, param, animID, anim, elem);
}

void ChimpAnimator::lockCarryArmNodes(float* factors, EACTrack* track)
{
    if (EAnimController* const ac = GetAnimController()) ac->SetTrackBlendFactors(track, factors);
}

// Names the track by its flags where the other overload takes its pointer; both do nothing without
// a controller.
void ChimpAnimator::lockCarryArmNodes(float* factors, int32_t trackFlags)
{
    if (EAnimController* const ac = GetAnimController()) ac->SetTrackBlendFactors(uint32_t(trackFlags), factors);
}

float BoarAnimator::GetXRotation()
{
    if (m_pPerson && m_pPerson->IsInSocialMode()) return 0.0f;
    return GetFootOrientation();
}

// The height follows the pitch that GetXRotation gives. A body level in social mode takes the
// lower end, a pitched one the middle: front 4 and back 2 give 2 and 3. Without a difference from
// front to back the lower side counts.
float BoarAnimator::ComputeOffset()
{
    const float* const e = m_raycast_elevation;
    const float sides = std::min(e[kRaycast_Left], e[kRaycast_Right]);
    if (!IsFrontBackLower()) return sides;
    const bool social = m_pPerson && m_pPerson->IsInSocialMode();
    return social ? std::min(e[kRaycast_Front], e[kRaycast_Back]) : (e[kRaycast_Front] + e[kRaycast_Back]) / 2.0f;
}

// ---------------------------------------------------------------------------
// The chimp's sitting.

uint32_t ChimpAnimator::StdAnimId(StdAnimIdx idx)
{
    bool scale = false;
    const AnimRef* const ref = StdAnim(idx, scale);
    return ref ? ref->id : 0u;
}

bool ChimpAnimator::IsCurrentlySitting()
{
    const EAnimController* const ac = GetAnimController();
    const EACTrack* const executing = ac ? ac->GetExecutingTrack() : nullptr;
    if (!executing || (executing->flags & E_AC_IS_IDLE_TRACK) == 0 || !executing->pRAnim) return false;
    const uint32_t id = executing->pRAnim->GetResId();
    // Needs the standard indices to stay consecutive: 61 to 64 are the sitting idles and 65 the
    // sitting down. The standing up, 66, lies just outside, so a rising chimp does not count as
    // sitting.
    for (StdAnimIdx idx = kFirstSittingIdle; idx <= kSitDown; ++idx)
        if (id == StdAnimId(idx)) return true;
    return false;
}

bool ChimpAnimator::IsInSitToStandTransition(bool& complete)
{
    // Cleared before the early returns, so a false result never leaves the caller an old value.
    complete = false;
    const EAnimController* const ac = GetAnimController();
    const EACTrack* const executing = ac ? ac->GetExecutingTrack() : nullptr;
    if (!executing || !executing->pRAnim) return false;
    if (executing->pRAnim->GetResId() != StdAnimId(kStandUp)) return false;
    complete = ac->IsTrackAnimComplete(E_AC_IS_IDLE_TRACK);
    return true;
}

bool ChimpAnimator::IsPlayingSittingAnim()
{
    bool complete = false;
    // Rising counts as sitting until its clip has ended, although that clip may still be on the
    // track afterwards.
    if (IsInSitToStandTransition(complete)) return !complete;
    return IsCurrentlySitting();
}

StdAnimIdx ChimpAnimator::SelectRandomIdleSit(bool transition)
{
    return transition ? kSitDown : kFirstSittingIdle + Rand() % kNumSittingIdles;
}

StdAnimIdx ChimpAnimator::SelectRandomIdleStand(bool transition)
{
    return transition ? kStandUp : kFirstStandingIdle + Rand() % kNumStandingIdles;
}

// The count is of idles chosen in the present posture. A transition resets it to 0 and the
// increment at the end makes it 1, so a sitting down is followed by four sitting idles (counts 1
// to 4) and then a standing up at 5; a standing up is followed by three standing idles and a
// sitting down at 4.
StdAnimIdx ChimpAnimator::selectRandomIdle()
{
    m_bIsSitting = IsCurrentlySitting();
    const Interaction* const action = m_pPerson ? m_pPerson->GetCurrentAction() : nullptr;
    cXObject* const icon = action ? action->GetIconObject() : nullptr;
    // An action whose icon object is a person makes a sitting chimp rise at its next idle and
    // keeps a standing one from sitting down.
    const bool withPerson = icon && icon->GetPerson();
    StdAnimIdx choice = 0;
    if (m_bIsSitting) {
        const bool stand = m_nStandOrSitCount > 4 || withPerson;
        if (stand) {
            m_nStandOrSitCount = 0;
            // The track still shows the old clip here, so the flag is set to the posture that the
            // chosen clip leads to.
            m_bIsSitting = false;
        }
        choice = stand ? SelectRandomIdleStand(true) : SelectRandomIdleSit(false);
    } else {
        const bool sit = m_nStandOrSitCount > 3 && !withPerson;
        if (sit) {
            m_nStandOrSitCount = 0;
            m_bIsSitting = true;
        }
        choice = sit ? SelectRandomIdleSit(true) : SelectRandomIdleStand(false);
    }
    ++m_nStandOrSitCount;
    return choice;
}

void ChimpAnimator::StartStandUp()
{
    EAnimController* const ac = GetAnimController();
    bool scale = false;
    const AnimRef* const anim = StdAnim(kStandUp, scale);
    if (!ac || !anim) return;
    EACTrack* const track = ac->SetTrackAnim(E_AC_IDLE_TRACK, anim->id, -1, kStandUpBlendTime, nullptr);
    UpdateTrackScale(track, scale);
    SetSkillName(anim);
}

void ChimpAnimator::handleSitToIdleAnimation()
{
    if (IsCurrentlySitting()) StartStandUp();
}

TreeReturnCode ChimpAnimator::TryAnimate(StackElem* elem, AnimateNewParam param)
{
    // The first call starts the standing up. Later calls find that clip on the executing track, so
    // they fall to the test below and wait without restarting it; once it is complete the request
    // reaches the base.
    if (IsCurrentlySitting()) {
        StartStandUp();
        return kEngaged;
    }
    bool complete = false;
    if (IsInSitToStandTransition(complete) && !complete) return kEngaged;
    return SAnimator2::TryAnimate(elem, param);
}
