/*
 * Holds one placed instance of a model resource and draws it, with its matrices, bounds and shader
 * list. Setup loads the model, builds a digest of its shaders and then computes the bounds; Draw
 * and the shadow pass walk that digest rather than the sub-models. Floor shaders stay out of the
 * digest and are handed to the level by RegisterFloor. Transparent or sorted entries go into an
 * order table, whose callback selects the shader and issues the display list. Shader and texture
 * changes find their digest entry by its position among the model's sub-model shaders.
 */
#include "target/game/level/EIStaticModel.h"

#include "common/base/core/EChecksum.h"
#include "common/base/core/StreamOperators.h"
#include "common/engine/graphics/E3DWindow.h"
#include "common/engine/graphics/EACNodeState.h"
#include "common/engine/graphics/EAnimController.h"
#include "common/engine/graphics/EOrderTableData.h"
#include "common/engine/graphics/ERC.h"
#include "common/engine/graphics/EShader.h"
#include "common/engine/graphics/ESubModel.h"
#include "common/engine/resource/ERModel.h"
#include "common/engine/resource/ERShader.h"
#include "common/engine/resource/ERTexture.h"
#include "common/engine/resource/KindManagers.h"
#include "target/game/level/ELevelDrawData.h"
#include "target/game/level/ERLevel.h"

#include <cstdio>
#include <new>

ESTORABLE_DEFINE(EIStaticModel)

EIStaticModel::EIStaticModel()
{
    m_instanceFlags |= kModelInstance;
    // Identity matrices give Setup valid axes to normalise even if no orientation has been set.
    m_mOrient.Id();
    m_mAdjOrient.Id();
    m_mNonScaledOrient.Id();
}

EIStaticModel::~EIStaticModel() { DeallocateModel(); }

// Without a model the scaler is 1, so SetupModel can divide by it on the first load.
float EIStaticModel::GetScaler() const { return GetModel() ? GetModel()->m_scaler : 1.0f; }

// Clears the portal type, so a caller that wants a portal must set it after this call. The id is
// only stored here; Setup does the loading.
void EIStaticModel::SetModel(uint32_t modelId, bool fadeAsWall, EInstance* shadowOwner, EAnimController* ac)
{
    m_instanceData.m_modelId = modelId;
    m_instanceData.m_fadeAsWall = fadeAsWall ? 1 : 0;
    m_portalType = ePortalNone;
    Setup(shadowOwner, ac);
}

// Takes m_mOrient as it stands and derives the rest from it. The model comes before the bounds,
// which are computed from it.
void EIStaticModel::Setup(EInstance* shadowOwner, EAnimController* ac)
{
    m_mNonScaledOrient = m_mOrient;
    // Normalising the three axis rows strips the scale but keeps the rotation: a row (0, 2, 0)
    // becomes (0, 1, 0). The fourth row, the position, is copied unchanged.
    for (int r = 0; r < 3; ++r) {
        float* const row = m_mNonScaledOrient[r];
        EVec3 axis(row[0], row[1], row[2]);
        axis.Normalize();
        row[0] = axis.x;
        row[1] = axis.y;
        row[2] = axis.z;
        row[3] = 0.0f;
    }
    SetupModel(shadowOwner, ac);
    SetupBounds();
}

// Swaps the held model for the one named by m_modelId; an id of 0 just drops the old one.
void EIStaticModel::SetupModel(EInstance* shadowOwner, EAnimController* ac)
{
    ERModel* held = GetModel();
    // With the right model already held nothing is reloaded, and the shadow owner and controller
    // stay as they were.
    if (held && held->GetResId() == m_instanceData.m_modelId) return;
    // Must be read before DeallocateModel, because GetScaler asks the model that is about to be
    // released.
    const float oldScaler = GetScaler();
    m_shadowOwner = shadowOwner;
    m_AC = ac;
    DeallocateModel();
    if (m_instanceData.m_modelId != 0) {
        ERModel* const model = _modelman.AddRef(m_instanceData.m_modelId);
        if (!model) return;
        // Lattices deform the model's vertices: this instance needs its own copy.
        if (model->GetNumLattices() > 0) model->Detach();
        m_instanceData.m_pModel = model;
        BuildDigests();
    }
    const float newScaler = GetScaler();
    // The matrix already carries the old model's scale, so only the ratio is applied: going from 2
    // to 3 scales by 1.5.
    if (newScaler != oldScaler) m_mOrient.PreScale(newScaler / oldScaler);
    if (GetModel() && GetModel()->HasModifiableColor()) m_instanceData.m_materialColorOverride = 0;
}

void EIStaticModel::DeallocateModel() { m_instanceData.ReleaseModel(); }

// Builds one entry for each shader of the model that is not a floor shader, each holding a
// reference to its shader. Rebuilding starts from the ids stored in the sub-model shaders.
void EIStaticModel::BuildDigests()
{
    ERModel* const model = GetModel();
    if (!model) return;
    int32_t count = model->GetShaderCount();
    m_instanceFlags &= ~kRegistersFloor;
    // Stays 0 if the allocation below fails, so the loops over the digest do nothing.
    m_instanceData.m_nDigest = 0;
    if (count > 0) {
        DigestGeomShaderPtr* const digest = new (std::nothrow) DigestGeomShaderPtr[size_t(count)];
        if (!digest) return;
        m_instanceData.m_pDigest = digest;
        m_bMatsInDL = model->AreMatsInDLs() ? 1 : 0;
        int32_t next = 0;
        // Counts every sub-model shader, floor ones included, while next counts kept entries. With
        // a floor shader second of three, the entries get sources 0 and 2, and EntryOf finds
        // nothing for 1.
        int32_t source = 0;
        for (int32_t s = 0; s < model->m_subModels.GetSize(); ++s) {
            ESubModel& sub = model->m_subModels[s];
            for (int32_t h = 0; h < sub.m_subModelShaders.GetSize() && next < count; ++h, ++source) {
                ESubModelShader& sms = sub.m_subModelShaders[h];
                sms.m_pParent = &sub;
                DigestGeomShaderPtr& e = digest[next];
                e.m_pShader = _shaderman.AddRef(sms.m_shaderId);
                bool unused = false;
                e.UpdateShaderFlags(unused);
                // The flags are known only once the shader is loaded, so a floor shader gives its
                // reference back, its slot is cleared for the next shader and the expected count
                // drops by one.
                if (e.m_nShaderFlags & kFloorShader) {
                    _shaderman.DelRef(sms.m_shaderId, ENABLE_CACHING);
                    e = DigestGeomShaderPtr();
                    --count;
                    m_instanceFlags |= kRegistersFloor;
                    continue;
                }
                e.m_nNode = int16_t(sub.GetNode());
                e.m_nNodeStateFlags = 0;
                e.m_pDL = sms.GetDisplayList();
                e.m_nSource = source;
                ++next;
            }
        }
        m_instanceData.m_nDigest = next;
    }
    // The model can only switch these off; they are not switched on again here.
    if (model->DontFrontPlaneFade()) m_shouldFrontPlaneFade = 0;
    if (model->DontInterestFade()) m_shouldInterestFade = 0;
    if (model->DontCull()) m_shouldCull = 0;
}

// The sphere follows the model alone, while the box is widened for shadows and for anything but
// walls.
void EIStaticModel::SetupBounds()
{
    const ERModel* const model = GetModel();
    if (!model) return;
    model->CalcOrientedBoundSphere(m_mOrient, m_instanceData.m_boundSphere);
    EBound3 box;
    model->CalcOrientedBoundBox(m_mOrient, box);
    // A shadow can fall well away from its model, so its box is centred at ground height and
    // reaches five times the largest dimension each way: a 1 by 2 by 3 box becomes 30 by 30, from
    // -1 to 1 in height.
    if (IsShadow()) {
        EVec3 c = box.Center();
        c.z = 0.0f;
        const EVec3 size = box.vMax - box.vMin;
        float s = size.x > size.y ? size.x : size.y;
        if (size.z > s) s = size.z;
        const EVec3 half(5.0f * s, 5.0f * s, 1.0f);
        box = EBound3(c - half, c + half);
    }
    // Half a unit of margin on each side, in the ground plane only; walls keep their exact box.
    if (!IsWall()) {
        box.vMin.x -= 0.5f;
        box.vMin.y -= 0.5f;
        box.vMax.x += 0.5f;
        box.vMax.y += 0.5f;
    }
    SetBounds(box);
}

// Expects a matrix without the model's scale: it is kept as given in m_mNonScaledOrient, and the
// scaler is applied to the drawing copy.
void EIStaticModel::SetOrient(const EMat4& m)
{
    m_mNonScaledOrient = m;
    m_mOrient = m;
    const float scaler = GetScaler();
    if (scaler != 1.0f) m_mOrient.PreScale(scaler);
    SetupBounds();
}

// Stores both matrices as given. No scaler is applied and the bounds are not recomputed, so draw
// must already be scaled.
void EIStaticModel::SlamOrient(const EMat4& draw, const EMat4& nonScaled)
{
    m_mOrient = draw;
    m_mNonScaledOrient = nonScaled;
}

// Only the first digest entry decides; an instance with no digest is not a skydome.
bool EIStaticModel::IsSkydome() const
{
    return m_instanceData.m_pDigest && m_instanceData.m_nDigest > 0 &&
           (m_instanceData.m_pDigest[0].m_nShaderFlags & kSkydomeShader) != 0;
}

uint32_t EIStaticModel::VisibilityTest(E3DWindow& w) { return uint32_t(w.Test(*GetBounds())); }

// Packs the controller and a flag into one word: an aligned address has its lowest bit free.
// Whoever unpacks the word must mask that bit off first. Without a controller the word is 0,
// whatever the flag.
uintptr_t EIStaticModel::ControllerWord(bool matsInDL) const
{
    if (!m_AC) return 0;
    return reinterpret_cast<uintptr_t>(m_AC) | (matsInDL ? 1u : 0u);
}

// Opaque entries are drawn at once, the others queued in the order table. Each entry is judged
// separately, so one model can do both.
void EIStaticModel::Draw(ELevelDrawData& dd)
{
    if (!GetModel()) return;
    // Wall-fading instances are not drawn at all while the level's walls are down.
    if (m_instanceData.m_fadeAsWall && m_pLevel && int32_t(m_pLevel->WallFadeState()) == kWallDown) return;
    const bool transparent = GetInstAlpha() < 1.0f;
    const EMat4* const m = &m_mOrient;
    dd.ModelMatrix(m);
    ELights* lights = nullptr;
    // A shadow keeps null lights, both for direct drawing and in its queued entries.
    if (!IsShadow()) {
        CalcLights(m_instanceData.m_boundSphere.vCenter, m_instanceData.m_lights, false, false);
        lights = &m_instanceData.m_lights;
        dd.Lights(lights);
    }
    // The fields set here are the same for each shader; the loop fills in the rest. They point
    // into this instance instead of copying its matrix, lights and centre.
    EOrderTableData entry;
    entry.pmOrient = m;
    entry.pLights = lights;
    entry.pvPos = &m_instanceData.m_boundSphere.vCenter;
    entry.pInstance = this;
    entry.pfnCallback = &AnimOrderTableCallback;
    bool poseSet = false;
    for (int32_t i = 0; i < m_instanceData.m_nDigest; ++i) {
        const DigestGeomShaderPtr& d = m_instanceData.m_pDigest[i];
        if (transparent || (d.m_nShaderFlags & DigestGeomShaderPtr::kDrawThroughOrderTable)) {
            const EShader* const def = d.m_pShader ? d.m_pShader->GetShader() : nullptr;
            entry.callbackParam1 = reinterpret_cast<uintptr_t>(d.m_pDL);
            entry.callbackParam2 = ControllerWord(m_bMatsInDL != 0);
            entry.callbackParam3 = reinterpret_cast<uintptr_t>(d.m_pShader);
            entry.sortOffset = def ? def->GetShaderDef().sortOffset : 0;
            entry.sortMode = int32_t(d.m_nShaderFlags & 0x7E00);
            InsertInOrderTable(entry);
            continue;
        }
        // Pose and lights are set just before the first entry drawn directly, so a model that is
        // wholly queued skips this.
        if (!poseSet) {
            dd.Lights(lights);
            if (m_AC)
                dd.AnimController(m_AC, m_bMatsInDL);
            else
                dd.ModelMatrix(m);
            poseSet = true;
        }
        dd.ChangeShader(d.m_pShader, 0);
        if (dd.prc) dd.prc->DisplayList(d.m_pDL);
    }
}

// Unpacks what Draw or RegisterFloor stored: parameter 3 is the shader, parameter 1 the display
// list. It sets neither matrix nor lights, so those must be in place when it is called.
void EIStaticModel::AnimOrderTableCallback(ELevelDrawData& dd, EOrderTableData* e)
{
    auto* const self = static_cast<EIStaticModel*>(e->pInstance);
    const uint32_t color = self ? self->GetModifiableColor() : 0;
    dd.ChangeShader(reinterpret_cast<ERShader*>(e->callbackParam3), color);
    if (dd.prc) dd.prc->DisplayList(reinterpret_cast<EDL*>(e->callbackParam1));
}

// A controller that is disabled or has no node matrices cannot supply a pose, so the instance's
// own matrix is used.
void EIStaticModel::SelectPose(ELevelDrawData& dd)
{
    if (m_AC && m_AC->GetNodeMatrices() && m_AC->IsEnabled())
        dd.AnimController(m_AC, m_bMatsInDL);
    else
        dd.ModelMatrix(&m_mOrient);
}

// Chooses the view that flattens the model, then leaves the drawing to DrawAsShadow. A negative
// group casts no shadow, group 0 uses the ready-made shadow view, and others get a projection from
// their own light.
void EIStaticModel::DrawShadow(ELevelDrawData& dd)
{
    if (!GetModel()) return;
    SelectPose(dd);
    int16_t roomId = 0;
    int16_t group = 0;
    GetLocationId(roomId, group);
    if (group < 0) return;
    if (group == 0) {
        dd.ViewMatrix(&dd.m_mShadowView);
    } else {
        EVec3 l(0.0f, 0.0f, -1.0f);
        CalcShadowLight(l, group);
        // A light along the ground projects nowhere.
        if (l.z == 0.0f) return;
        EMat4 s;
        s.Id();
        // Slides each point along the light until it meets the ground. With light (0.5, 0, -1) the
        // entry is 0.5, so a point at height 2 moves 1 unit in x; light from straight above moves
        // nothing.
        s[2][0] = -l.x / l.z;
        s[2][1] = -l.y / l.z;
        s[2][2] = 0.0f;
        // The flattening comes first and the camera second; the other way round would flatten
        // along the camera's axis.
        if (dd.pWin) s = s * dd.pWin->m_mLookAt;
        if (dd.prc) dd.prc->ViewMatrix(&s, 0, 0.0f);
        // The matrix went to prc directly, past dd, so dd must be told that its view matrix no
        // longer holds.
        dd.DirtyViewMatrix();
    }
    DrawAsShadow(dd);
}

// Relies on the caller for the view matrix. Floor shaders, shaders marked as casting no shadow and
// hidden nodes are left out.
void EIStaticModel::DrawAsShadow(ELevelDrawData& dd)
{
    if (!GetModel() || IsHidden()) return;
    SelectPose(dd);
    for (int32_t i = 0; i < m_instanceData.m_nDigest; ++i) {
        const DigestGeomShaderPtr& d = m_instanceData.m_pDigest[i];
        if (d.m_nShaderFlags & (kFloorShader | kNoShadowShader)) continue;
        if (d.m_nNodeStateFlags & DigestGeomShaderPtr::kNodeHidden) continue;
        dd.ChangeShaderShadow(d.m_pShader);
        if (dd.prc) dd.prc->DisplayList(d.m_pDL);
    }
}

// Walks the sub-models because the digest has no floor entries.
void EIStaticModel::RegisterFloor()
{
    ERModel* const model = GetModel();
    if (!model || !m_pLevel) return;
    EOrderTableData entry;
    entry.pInstance = this;
    entry.pfnCallback = &AnimOrderTableCallback;
    entry.pLights = &m_instanceData.m_lights;
    // An animated model passes its controller in parameter 2 and leaves the entry's matrix unset;
    // a still one does the reverse.
    if (m_AC && m_AC->GetNodeCount() > 0) {
        entry.callbackParam2 = ControllerWord(model->AreMatsInDLs());
    } else {
        entry.pmOrient = &m_mOrient;
        entry.callbackParam2 = 0;
    }
    for (int32_t s = 0; s < model->m_subModels.GetSize(); ++s) {
        ESubModel& sub = model->m_subModels[s];
        for (int32_t h = 0; h < sub.m_subModelShaders.GetSize(); ++h) {
            ESubModelShader& sms = sub.m_subModelShaders[h];
            // The reference is taken once and kept in the sub-model shader, so later calls add
            // none.
            if (!sms.m_pRShader) sms.m_pRShader = _shaderman.AddRef(sms.m_shaderId);
            const EShader* const def = sms.m_pRShader ? sms.m_pRShader->GetShader() : nullptr;
            if (!def || !(def->GetShaderDef().shaderFlags & kFloorShader)) continue;
            entry.callbackParam1 = reinterpret_cast<uintptr_t>(sms.GetDisplayList());
            entry.callbackParam3 = reinterpret_cast<uintptr_t>(sms.m_pRShader);
            entry.sortMode = int32_t(def->GetShaderDef().shaderFlags);
            m_pLevel->RegisterFloor(entry);
        }
    }
}

// Null for a floor shader, which has no entry, and for an index outside the model; callers must
// check.
DigestGeomShaderPtr* EIStaticModel::EntryOf(int32_t subModelShaderIndex) const
{
    for (int32_t i = 0; i < m_instanceData.m_nDigest; ++i)
        if (m_instanceData.m_pDigest[i].m_nSource == subModelShaderIndex) return &m_instanceData.m_pDigest[i];
    return nullptr;
}

// Changes only this instance's digest. The match is on the sub-model's own id, which stays the
// same, so after changing A to B a change to C must still name A.
void EIStaticModel::ChangeShader(uint32_t oldShaderId, uint32_t newShaderId)
{
    ERModel* const model = GetModel();
    if (!model) return;
    int32_t source = 0;
    for (int32_t s = 0; s < model->m_subModels.GetSize(); ++s) {
        const ESubModel& sub = model->m_subModels[s];
        for (int32_t h = 0; h < sub.m_subModelShaders.GetSize(); ++h, ++source) {
            if (sub.m_subModelShaders[h].m_shaderId != oldShaderId) continue;
            DigestGeomShaderPtr* const e = EntryOf(source);
            if (!e) continue;
            if (e->m_pShader) e->m_pShader->DelRef();
            e->m_pShader = _shaderman.AddRef(newShaderId);
        }
    }
}

// Loads the shaders afresh from the sub-model ids. That undoes ChangeShader but keeps the clones
// of ReplaceBaseTexture, which stores their ids there.
void EIStaticModel::RebuildShaders()
{
    m_instanceData.ReleaseDigest();
    BuildDigests();
}

// Tries the names clone1, clone2 and so on, each hashed together with the shader's id, and returns
// the first id not loaded. If all are taken it frees unreferenced resources and tries once more; 0
// means none is left.
uint32_t EIStaticModel::FreeCloneId(uint32_t shaderId)
{
    for (int run = 0; run < 2; ++run) {
        if (run == 1) _shaderman.FreeUnreferencedResources();
        for (int32_t n = 1; n <= kMaxCloneNumber; ++n) {
            char name[12];
            std::snprintf(name, sizeof name, "clone%i", int(n));
            const uint32_t id = EChecksum::ComputeSymbol(name, shaderId);
            if (!_shaderman.IsLoaded(id)) return id;
        }
    }
    return 0;
}

// Works on a clone of each shader, so other users of the original keep their texture. Shaders of
// specialShaderId take specialTex, or are left alone when it is null.
void EIStaticModel::ReplaceBaseTexture(ERTexture* tex, uint32_t specialShaderId, ERTexture* specialTex,
                                       ERenderPassReplaceTexture passes)
{
    ERModel* const model = GetModel();
    if (!model || !tex || !m_instanceData.m_pDigest) return;
    int32_t source = 0;
    for (int32_t s = 0; s < model->m_subModels.GetSize(); ++s) {
        ESubModel& sub = model->m_subModels[s];
        for (int32_t h = 0; h < sub.m_subModelShaders.GetSize(); ++h, ++source) {
            ESubModelShader& sms = sub.m_subModelShaders[h];
            DigestGeomShaderPtr* const e = EntryOf(source);
            if (!e) continue;
            ERShader* const shader = e->m_pShader;
            ERTexture* const apply = sms.m_shaderId == specialShaderId ? specialTex : tex;
            if (!shader || !apply || shader->IsMultiShader() || shader->IsMultiTextureShader()) continue;
            const ERTexture* const first = shader->GetRTextureCount() > 0 ? shader->GetRTextureForRenderPass(0) : nullptr;
            // A shader that already shows this texture is skipped, so repeating the call makes no
            // further clones.
            if (first && first->GetResId() == apply->GetResId()) continue;
            const uint32_t id = FreeCloneId(shader->GetResId());
            if (id == 0) return;
            ERShader* const clone = shader->Clone(id);
            if (!clone) continue;
            if (!_shaderman.AddResource(clone, id)) {
                clone->SafeDelete();
                continue;
            }
            // The manager's first reference is the digest entry's; this one the sub-model shader's.
            clone->AddRef();
            // The sub-model shader and the digest entry each held their own reference to the old
            // shader, so each gives one back.
            if (sms.m_pRShader) sms.m_pRShader->DelRef();
            sms.m_pRShader = clone;
            sms.m_shaderId = id;
            shader->DelRef();
            e->m_pShader = clone;
            // Each test rules out the one value that names the other pass, so any value but those
            // two replaces both.
            if (passes != kReplaceSecondPassTexture) clone->ReplaceTexture(apply, 0);
            if (passes != kReplaceFirstPassTexture) clone->ReplaceTexture(apply, 1);
        }
    }
}

bool EIStaticModel::HasModifiableColor() { return GetModel() && GetModel()->HasModifiableColor(); }

namespace {

// Whether the sub-model's node is hidden in the controller's current pose.
bool NodeHidden(const ESubModel& sub, EAnimController* ac)
{
    // Without node states, or with a node the controller does not have, the sub-model counts as
    // visible.
    const EACNodeState* const states = ac ? ac->GetNodeStates() : nullptr;
    const int32_t node = sub.GetNode();
    if (!states || node < 0 || node >= ac->GetNodeCount()) return false;
    return states[node].IsHidden();
}

}  // namespace

// Walks the sub-models, not the digest, so floor shaders are drawn too and a ChangeShader has no
// effect here. A sub-model shader with nothing loaded draws with whatever shader is already
// selected.
void EIStaticModel::DrawImmediate(ERC* rc, EAnimController* ac)
{
    ERModel* const model = GetModel();
    if (!model || IsHidden()) return;
    for (int32_t s = 0; s < model->m_subModels.GetSize(); ++s) {
        const ESubModel& sub = model->m_subModels[s];
        if (NodeHidden(sub, ac)) continue;
        for (int32_t h = 0; h < sub.m_subModelShaders.GetSize(); ++h) {
            const ESubModelShader& sms = sub.m_subModelShaders[h];
            if (!sms.GetDisplayList()) continue;
            if (sms.m_pRShader) sms.m_pRShader->Select(rc, GetModifiableColor());
            sms.DrawGeometry(rc);
        }
    }
}

// Draws bare geometry; the caller selects the shader beforehand.
void EIStaticModel::DrawImmediateNoShader(ERC* rc, EAnimController* ac)
{
    ERModel* const model = GetModel();
    if (!model || IsHidden()) return;
    for (int32_t s = 0; s < model->m_subModels.GetSize(); ++s) {
        const ESubModel& sub = model->m_subModels[s];
        if (NodeHidden(sub, ac)) continue;
        for (int32_t h = 0; h < sub.m_subModelShaders.GetSize(); ++h) sub.m_subModelShaders[h].DrawGeometry(rc);
    }
}

const char* EIStaticModel::GetInstName(InstType& kind)
{
    kind = kInstStaticModel;
    return GetModel() ? GetModel()->GetResName() : "Unnamed Model";
}

void EIStaticModel::Write(EStream& s) const
{
    EInstance::Write(s);
    // Read takes these back in the same order. The controller and shadow owner are not stored.
    s << m_instanceData.m_modelId << m_mOrient;
}

void EIStaticModel::Read(EStream& s)
{
    EInstance::Read(s);
    // Only version 0 data is read into these fields; otherwise Setup works with the values they
    // already hold.
    if (m_typeInfo.GetReadVersion() == 0) s >> m_instanceData.m_modelId >> m_mOrient;
    Setup(nullptr, nullptr);
}
