#include "target/game/animation/SAnimator2.h"

#include "common/base/core/MathUtil.h"
#include "target/game/dov/DovVokDescription.h"
#include "target/game/simulator/core/ReconBuffer.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/simulator/qdata/PropRef.h"

#include <cstddef>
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

void SAnimator2::Dress(const PropRef* prop)
{
    if (!prop || !*prop) return;
    const int32_t id = int32_t(prop->id());
    for (const PropItem& worn : m_PropItemArray)
        if (worn.id == id) return;
    m_PropItemArray.push_back(PropItem{prop->Get<PropRefLayout::showInWindow>() != 0, id});
}

bool SAnimator2::PreloadDress(const PropRef* prop) { return prop && *prop; }

void SAnimator2::Undress(const PropRef* prop)
{
    if (!prop || !*prop) return;
    const int32_t id = int32_t(prop->id());
    for (size_t i = 0; i < m_PropItemArray.size(); ++i)
        if (m_PropItemArray[i].id == id) {
            m_PropItemArray.erase(m_PropItemArray.begin() + std::ptrdiff_t(i));
            return;
        }
}

bool SAnimator2::BeginFollow(float distance)
{
    m_bFollowing = false;
    m_CurDestNode = 0;
    if (!m_pPerson || m_pPerson->fDestList.empty()) return false;
    m_FollowDistance = distance;
    m_bFollowing = true;
    return true;
}

int32_t SAnimator2::FollowOneStep()
{
    if (!m_bFollowing || !m_pPerson) return 0;
    const TileList& path = m_pPerson->fDestList;
    if (path.empty()) return 0;
    // The last point is only looked at, never walked to.
    const int32_t last = int32_t(path.size()) - 1;
    if (m_CurDestNode > last) m_CurDestNode = last;

    FTilePt at = m_pPerson->GetLocation();
    float budget = float(kFollowStep);
    while (m_CurDestNode < last && budget > 0.0f) {
        const FTilePt& to = path[size_t(m_CurDestNode)];
        const float dx = float(to.x.whole - at.x.whole);
        const float dy = float(to.y.whole - at.y.whole);
        const float dist = fastsqrtf(dx * dx + dy * dy);
        if (dist <= budget) {
            at = to;
            budget -= dist;
            ++m_CurDestNode;
        } else {
            at = FTilePt(at, to, budget / dist);
            budget = 0.0f;
        }
    }
    if (at != m_pPerson->GetLocation()) {
        m_pPerson->SetLocation(at, m_pPerson->GetLevel());
        PlaceBonesAtPerson();
    }
    if (m_CurDestNode < last) return 2;

    if (last >= 1 && path[size_t(last - 1)] != path[size_t(last)]) {
        m_pPerson->SetData(1, int16_t(path[size_t(last - 1)].GetApproximateDirection(path[size_t(last)])));
        setAnimationDirectionToPersonDirection();
    }
    return 1;
}

bool SAnimator2::EndFollow()
{
    m_bFollowing = false;
    m_CurDestNode = 0;
    return true;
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

void SAnimator2::PlaceBonesAtPerson()
{
    if (!m_pPerson) return;
    const EVec3 place = m_pPerson->GetLocation().ToWorldSpace3();
    m_HeadPos = EVec3(place.x, place.y, kHeadHeight);
    m_PelvisPos = EVec3(place.x, place.y, kPelvisHeight);
}

void SAnimator2::GetBonePos(BoneIdx bone, EVec3& out) const
{
    if (bone == kRightHandBoneID) out = m_CarryPos;
    else if (bone == kHeadBoneID) out = m_HeadPos;
    else if (bone == kPelvisBoneID) out = m_PelvisPos;
}

float SAnimator2::getPersonDirection() const
{
    if (!m_pPerson) return 0.0f;
    constexpr float kPi = 3.1415927f;
    float dir = float(m_pPerson->GetData(1) - 2) * (-kPi / 4.0f);
    if (dir < -kPi) dir += 2.0f * kPi;
    else if (dir > kPi) dir -= 2.0f * kPi;
    return dir;
}
