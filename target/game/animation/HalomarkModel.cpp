/*
 * Composes the marker's matrix from spin, bob, tilt, place and zoom, and draws the model with it.
 * Update must run before Draw, which uses the matrix as last built; DrawShadow makes its own from
 * the position. Swap keeps the references on both models balanced.
 */
#include "target/game/animation/HalomarkModel.h"

#include "common/base/core/MathUtil.h"
#include "common/engine/core/FrameGlobals.h"
#include "common/engine/graphics/ERC.h"
#include "common/engine/resource/ERModel.h"
#include "common/engine/resource/KindManagers.h"
#include "target/game/animation/Halomark.h"

namespace {

constexpr float kTwoPi = 6.2831855f;
// Kept as the console had it: the spin wraps within the last eighth of a
// turn, so the marker steps back an eighth about four times a second.
constexpr float kSpinLow = 5.497787f;

}  // namespace

HalomarkModel::HalomarkModel() : m_baseHeightOffset(Halomark::s_halomarkParms.m_height) { m_modelMatrix.Id(); }

HalomarkModel::~HalomarkModel()
{
    SetModel(0);
    SetShadow(0);
}

uint32_t HalomarkModel::Swap(ERModel*& held, unsigned int id)
{
    const uint32_t previous = held ? held->GetResId() : 0;
    // Returning here leaves the reference count alone. When AddRef answered null earlier, previous
    // is 0, so asking for that id again tries once more.
    if (id == previous) return previous;
    if (held) _modelman.DelRef(held, ENABLE_CACHING);
    held = id != 0 ? static_cast<ERModel*>(_modelman.AddRef(id)) : nullptr;
    return previous;
}

uint32_t HalomarkModel::SetModel(unsigned int id) { return Swap(m_pModel, id); }

uint32_t HalomarkModel::SetShadow(unsigned int id) { return Swap(m_pShadow, id); }

void HalomarkModel::Update()
{
    if (!m_pModel) return;
    const HalomarkParms& parms = Halomark::s_halomarkParms;
    m_modelMatrix.Id();
    if (m_bRotate) {
        m_bobTheta += parms.m_bobThetaScale * _dt;
        // The angle starts at 0, so the first rotating frame jumps to the top of the range and the
        // next wraps to its low end.
        if (m_bobTheta < kSpinLow) m_bobTheta = kTwoPi;
        else if (m_bobTheta > kTwoPi) m_bobTheta = kSpinLow;
        m_modelMatrix.RotateZ(m_bobTheta);
    }
    m_currentHeightOffset = m_baseHeightOffset;
    if (m_bBob) {
        m_bobTime += _dt;
        // One leg lasts 1 second at a duration of 0.5. Flipping m_bobDir swaps the two ends, so
        // the next leg starts where this one stopped. The blend factor is 0.5 * time * 2, or 0.25
        // after a quarter second.
        if (m_bobTime > 2.0f * parms.m_pi_burp_dur) {
            m_bobDir = 1 - m_bobDir;
            m_bobTime = 0.0f;
        }
        m_currentHeightOffset += BlendFloat(0.5f * m_bobTime * parms.m_recip_pi_burp_dur, parms.m_bobRange[m_bobDir],
                                            parms.m_bobRange[1 - m_bobDir]);
    }
    if (m_tilt != 0.0f) m_modelMatrix.PostRotateX(m_tilt);
    m_modelMatrix[3][0] = m_position.x;
    m_modelMatrix[3][1] = m_position.y;
    m_modelMatrix[3][2] = m_position.z;
    m_modelMatrix.PreScale(m_scale, m_scale, m_scale * m_zScale);
    // Lifts a grown marker by half its added height, so a box centred on its origin keeps its
    // lower edge in place. A scaled height of 1 at scale 2.25 rises by 0.625.
    if (m_scale > 1.0f) {
        const EBound3& box = m_pModel->m_localBoundBox;
        m_currentHeightOffset += 0.5f * (m_pModel->m_scaler * (box.vMax.z - box.vMin.z)) * (m_scale - 1.0f);
    }
    m_modelMatrix[3][2] += m_currentHeightOffset;
    m_modelMatrix.PreScale(m_pModel->m_scaler);
}

void HalomarkModel::Draw(ERC* rc)
{
    if (!m_pModel || !rc) return;
    rc->ModelMatrix(&m_modelMatrix);
    m_pModel->Draw(rc);
}

void HalomarkModel::DrawShadow(ERC* rc)
{
    if (!m_pShadow || !rc) return;
    EMat4 m;
    // Height stays 0 and neither spin nor m_scale is applied, so the shadow keeps its size and
    // lies flat under the marker.
    m.Id();
    m[3][0] = m_position.x;
    m[3][1] = m_position.y;
    m.PreScale(m_pShadow->m_scaler);
    rc->ModelMatrix(&m);
    m_pShadow->Draw(rc);
}

void HalomarkModel::GetExtents(EVec2& out) const
{
    if (!m_pModel) return;
    const EBound3& box = m_pModel->m_boundBox;
    const float d = 0.5f * box.Depth() * m_pModel->m_scaler;
    out.x = m_scale * box.Width() * m_pModel->m_scaler;
    // Leaves out the bob, so the answer does not swing with it. With base 0.62, z 0 and d 0.5,
    // scale 1 gives 1.12 and scale 2 gives 0.62 + 0.5 + 1.0 = 2.12.
    out.y = m_baseHeightOffset + m_position.z;
    if (m_scale > 1.0f) out.y += (m_scale - 1.0f) * d;
    out.y += m_zScale * d * m_scale;
}
