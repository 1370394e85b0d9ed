#include "target/game/animation/AnimalAnimators.h"

#include "target/game/animation/AnimationTweaks.h"
#include "target/game/animation/AwarenessManager.h"

#include <new>

namespace {

template <int32_t kNodes>
void FillCarryTable(float (&table)[kNodes], int32_t first, int32_t last)
{
    for (int32_t i = 0; i < kNodes; ++i) table[i] = i >= first && i <= last ? 1.0f : 0.0f;
}

// The speeds the animals share the shape of: walk, run, free-move run and
// any other style.
struct AnimalSpeeds {
    float walk, run, freeMoveRun;
};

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

bool InitializeAnimal(SAnimator2& a, cXPerson* person)
{
    delete a.m_pAwarenessManager;
    a.m_pAwarenessManager = new (std::nothrow) AwarenessManager;
    return a.SAnimator2::Initialize(person);
}

}  // namespace

float ChimpAnimator::s_RightArmCarryIndexArray[kNumNodes];
float BoarAnimator::s_RightArmCarryIndexArray[kNumNodes];

void ChimpAnimator::InitStaticAnimationElements() { FillCarryTable(s_RightArmCarryIndexArray, 46, 50); }
void BoarAnimator::InitStaticAnimationElements() { FillCarryTable(s_RightArmCarryIndexArray, 39, 43); }

bool ChimpAnimator::Initialize(cXPerson* person) { return InitializeAnimal(*this, person); }
bool BoarAnimator::Initialize(cXPerson* person) { return InitializeAnimal(*this, person); }

float ChimpAnimator::GetMovementVelocityFromStyle(eWalkRunStyle style)
{
    return SpeedOfStyle(*this, style, {16.0f, 72.0f, 72.0f});
}

float BoarAnimator::GetMovementVelocityFromStyle(eWalkRunStyle style)
{
    return SpeedOfStyle(*this, style, {28.8f, 64.0f, 28.8f});
}
