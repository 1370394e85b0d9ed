#include "target/game/animation/SAnimator2.h"

#include "target/game/dov/DovVokDescription.h"
#include "target/game/simulator/core/ReconBuffer.h"

#include <new>

namespace {

// What one prop costs in the stream at least: its flag and its id.
constexpr int64_t kPropBits = 5 * 8;
// The description's own layout is fixed whatever the save's version.
constexpr int32_t kDescriptionVersion = 7;
constexpr int32_t kFirstVersionWithDescription = 97;

}  // namespace

SAnimator2::~SAnimator2() { delete m_pNonCostumedVokDesc; }

void SAnimator2::ReconStream(ReconBuffer* r, int32_t version)
{
    int16_t count = int16_t(m_PropItemArray.size());
    r->Recon16(&count, 1);
    if (r->IsReading()) {
        m_PropItemArray.clear();
        if (count < 0 || count * kPropBits > r->BitsLeft()) return r->SetFailed();
        m_PropItemArray.resize(size_t(count));
    }
    for (PropItem& prop : m_PropItemArray) {
        r->ReconBool(&prop.drawInWindow);
        r->Recon32(&prop.id, 1);
    }

    bool animating = m_bAnimatePrimitiveEntered;
    float interval = m_fAnimInterval;
    int32_t position = m_iAnimDuration;
    int32_t animID = m_CurrentAnimationId;
    int32_t events = m_iAnimatePrimitiveEventCount;
    r->ReconBool(&animating);
    r->ReconFloat(&interval, 1);
    r->ReconInt(&position, 1);
    r->Recon32(&animID, 1);
    r->ReconInt(&events, 1);
    if (r->IsReading()) {
        m_SpecialOverrideAnimId = animating ? animID : 0;
        if (animating) {
            m_fAnimInterval = interval;
            m_iAnimDuration = position;
            m_bSpecialAnimOverride = true;
            m_iAnimatePrimitiveEventCount = events;
        }
    }

    if (r->IsReading() && version < kFirstVersionWithDescription) {
        m_bCheckDrawCurtain = true;
        return;
    }
    bool hasDescription = m_pNonCostumedVokDesc != nullptr;
    r->ReconBool(&hasDescription);
    if (r->IsReading()) {
        delete m_pNonCostumedVokDesc;
        m_pNonCostumedVokDesc = nullptr;
        if (hasDescription) {
            m_pNonCostumedVokDesc = new (std::nothrow) DovVokDescription(false);
            if (!m_pNonCostumedVokDesc) return r->SetFailed();
        }
        m_bCheckDrawCurtain = true;
    }
    if (hasDescription) m_pNonCostumedVokDesc->DoStream(r, kDescriptionVersion, true);
}

AnimatorFactory& AnimatorFactory::GetSingleton()
{
    static AnimatorFactory factory;
    return factory;
}

SAnimator2* AnimatorFactory::CreateAnimator(int32_t kind)
{
    switch (kind) {
    case SAnimator2::kMaleAdult:
    case SAnimator2::kFemaleAdult:
    case SAnimator2::kChimp:
    case SAnimator2::kBoar: return new (std::nothrow) SAnimator2(kind);
    default: return nullptr;
    }
}
