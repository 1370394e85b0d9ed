/*
 * Loads, animates and draws one showcased model. Update takes one state per call: it requests the
 * resources, waits for them, measures the model, holds until triggered and then plays. An object
 * lacking a character or animation ID is simple: it gets no controller and is drawn with its
 * orientation matrix alone. The IDs must be set before the first Update with a model ID, since the
 * requests made then are released by the same IDs in the destructor.
 */
#include "target/game/animation/CUnlockDisplayObject.h"

#include "common/base/core/EBound.h"
#include "common/engine/core/FrameGlobals.h"
#include "common/engine/graphics/EACTrack.h"
#include "common/engine/graphics/EAnimController.h"
#include "common/engine/graphics/ERC.h"
#include "common/engine/resource/ERModel.h"
#include "common/engine/resource/KindManagers.h"
#include "target/game/level/EIStaticModel.h"

#include <new>

CUnlockDisplayObject::CUnlockDisplayObject()
{
    m_staticModel = new (std::nothrow) EIStaticModel;
    m_pmOrient = new EMat4;
    if (m_pmOrient) m_pmOrient->Id();
}

CUnlockDisplayObject::~CUnlockDisplayObject()
{
    delete m_staticModel;
    // References are requested on leaving the None state, so in None there is nothing to release.
    // A model not yet fetched has its request withdrawn by ID.
    if (m_state != eUnlockDisplayStates_None) {
        if (m_pModel) _modelman.DelRef(m_pModel, ENABLE_CACHING);
        else _modelman.DelRefAsync(m_modelID, ENABLE_CACHING);
        if (!m_bSimple) _animman.DelRefAsync(m_animationID, ENABLE_CACHING);
    }
    if (m_pAC) m_pAC->Shutdown();
    delete m_pAC;
    delete m_pmOrient;
}

void CUnlockDisplayObject::SetCharacterID(uint32_t id)
{
    m_characterID = id;
    // Worked out in both setters, so the two IDs may arrive in either order.
    m_bSimple = m_characterID == 0 || m_animationID == 0;
}

void CUnlockDisplayObject::SetAnimationID(uint32_t id)
{
    m_animationID = id;
    m_bSimple = m_characterID == 0 || m_animationID == 0;
}

void CUnlockDisplayObject::SetMultiColorIndex(int32_t i)
{
    m_colorIndex = i;
    // Too early a call just leaves the index stored, and Update applies it once the object is
    // ready. After it is applied, -1 keeps it from being applied again.
    if (!m_bReady || !m_staticModel || !m_staticModel->HasModifiableColor()) return;
    m_staticModel->ModifyColor(uint32_t(i));
    m_colorIndex = -1;
}

bool CUnlockDisplayObject::ServiceDataReady()
{
    // Pointers already fetched are kept, so model and animation may arrive on different calls.
    if (!m_pModel) m_pModel = static_cast<ERModel*>(_modelman.GetRef(m_modelID));
    if (m_bSimple) return m_pModel != nullptr;
    if (!m_pAnimation) m_pAnimation = static_cast<ERAnim*>(_animman.GetRef(m_animationID));
    return m_pModel && m_pAnimation;
}

void CUnlockDisplayObject::Setup()
{
    if (!m_bSimple) {
        // If this allocation fails, m_pAC stays null and Draw uses the path for models without a
        // controller.
        m_pAC = new (std::nothrow) EAnimController;
        if (m_pAC) {
            m_pAC->Init(m_characterID, E_AC_OBJECT_TYPE, 0);
            if (m_pModel) m_pAC->SetModelScaler(m_pModel->m_scaler);
        }
    }
    if (m_staticModel) m_staticModel->SetModel(m_modelID, false, nullptr, nullptr);
}

void CUnlockDisplayObject::StartWhenReady()
{
    // Guarantees a non-null m_pModel for the measuring below.
    if (!ServiceDataReady()) return;
    Setup();
    if (m_pAC) {
        m_pAC->SetTrackAnim(E_AC_IDLE_TRACK, m_animationID, -1, -1.0f, nullptr);
        m_pAC->SetGlobalSpeed(1.0f);
        m_pAC->SetPostComputeCallback(nullptr, reinterpret_cast<uintptr_t>(this));
        m_pAC->SetTrackSpeed(E_AC_MAIN_TRACK, 1.0f);
    }
    EMat4 identity;
    identity.Id();
    EBound3 box;
    m_pModel->CalcOrientedBoundBox(identity, box);
    // This one model's own box frames it badly: the showcase uses a box
    // made from the low corner and the top.
    if (m_modelID == kSpecialBoxModelId) {
        const EVec3 lo = box.vMin, hi = box.vMax;
        // Mirrors the low corner about the origin: a low corner of (-1, -1, 0) and a top of 2 give
        // x from -0.3 to 0.3, y from -0.66 to 0.66 and z from 0 to 0.4.
        box.vMin = EVec3(0.3f * lo.x, 0.66f * lo.y, 0.0f);
        box.vMax = EVec3(-0.3f * lo.x, -0.66f * lo.y, 0.2f * hi.z);
    }
    const EVec3 diagonal = box.vMax - box.vMin;
    // Half the diagonal encloses the box: sides of 2, 2 and 1 have a diagonal of 3, so the radius
    // is 1.5 at scale 1.
    m_radius = 0.5f * diagonal.Mag() * m_pModel->m_scaler;
    const EVec3 translation = m_pmOrient ? EVec3(m_pmOrient->d[12], m_pmOrient->d[13], m_pmOrient->d[14]) : EVec3(0.0f);
    m_centerPoint = (box.vMin + box.vMax) * 0.5f * m_pModel->m_scaler + translation;
    m_state = eUnlockDisplayStates_WaitForStart;
}

void CUnlockDisplayObject::StepActive()
{
    // The added angles are per sixtieth of a second, so a frame of 1/30 second adds them twice.
    // The display reads the first object's angles to turn its camera and lights.
    m_vRot = m_vRot + m_vRotAdd * (60.0f * _dt);
    m_bDrawEnable = true;
    // Without a controller there is no clip to finish, so the object stays active and keeps
    // turning.
    if (!m_pAC) return;
    m_pAC->Update(nullptr, nullptr, EVec3(1.0f));
    if (m_pmOrient) m_pAC->Compute(*m_pmOrient);
    if (!m_pAC->IsTrackAnimComplete(E_AC_MAIN_TRACK)) return;
    // The loop count is only ever tested, never counted down: an object
    // with loops left replays for as long as it is shown.
    if (m_animationLoops != 0) m_pAC->RestartTrack(E_AC_MAIN_TRACK);
    else m_state = eUnlockDisplayStates_Done;
}

void CUnlockDisplayObject::Update()
{
    if (m_modelID == 0) return;
    switch (m_state) {
        case eUnlockDisplayStates_None:
            _modelman.AddRefAsync(m_modelID);
            if (!m_bSimple) _animman.AddRefAsync(m_animationID);
            m_state = eUnlockDisplayStates_Init;
            break;
        case eUnlockDisplayStates_Init:
            StartWhenReady();
            break;
        case eUnlockDisplayStates_WaitForStart:
            // Opens the way for SetMultiColorIndex, which does no more than store the index until
            // this is set.
            m_bReady = true;
            if (m_colorIndex >= 0) SetMultiColorIndex(m_colorIndex);
            if (m_bTrigger) m_state = eUnlockDisplayStates_Active;
            break;
        case eUnlockDisplayStates_Active:
            StepActive();
            break;
        case eUnlockDisplayStates_Done:
            m_bDone = true;
            break;
        default:
            break;
    }
}

void CUnlockDisplayObject::Draw(ERC* erc)
{
    if (!m_bDrawEnable || !erc || !m_staticModel || !m_pmOrient) return;
    ERModel* const model = m_staticModel->GetModel();
    // With no node matrices to use, the orientation goes in as the single matrix, combined with
    // the model's scale matrix if it has one.
    if (!m_pAC || !model) {
        EMat4 matrix = *m_pmOrient;
        if (model) {
            if (const EMat4* const scale = model->GetScaleMatrix()) matrix.Mult4x4(*scale, *m_pmOrient);
        }
        erc->ModelMatrices(&matrix, 1);
        m_staticModel->DrawImmediate(erc, nullptr);
    } else {
        m_pAC->Compute(*m_pmOrient);
        const EMat4* const nodes = m_pAC->GetNodeMatrices();
        if (model->AreMatsInDLs()) erc->ModelMatrixList(nodes, m_pAC->GetNodeCount());
        else erc->ModelMatrices(nodes, m_pAC->GetNodeCount());
        m_staticModel->DrawImmediate(erc, m_pAC);
    }
    m_bHasDrawn = true;
}
