/*
 * Turns one sub-model of a loaded model into a digest, one entry per shader with its display list,
 * and draws from that digest. Reading an instance drops the old model, takes in the ids and
 * bounds, and then builds the digest through SetupModel. Draw picks its path by the flags of the
 * first entry and, where the sub-model has quadtrees, narrows the entries to those they find in
 * view. The index list Draw leaves behind is an input to the shadow pass. Entries that need
 * sorting go to the order table with their display list and shader packed in the record, which the
 * callbacks unpack later.
 */
#include "target/game/level/EIStaticSubModel.h"

#include "common/base/core/FileOperators.h"
#include "common/base/core/StreamOperators.h"
#include "common/engine/graphics/E3DWindow.h"
#include "common/engine/graphics/EGraphics.h"
#include "common/engine/graphics/EOrderTableData.h"
#include "common/engine/graphics/EQuadTree.h"
#include "common/engine/graphics/ERC.h"
#include "common/engine/graphics/EShader.h"
#include "common/engine/graphics/ESubModel.h"
#include "common/engine/resource/ERModel.h"
#include "common/engine/resource/ERShader.h"
#include "common/engine/resource/KindManagers.h"
#include "target/game/level/ELevelDrawData.h"
#include "target/game/level/ERLevel.h"

#include <new>

ESTORABLE_DEFINE(EIStaticSubModel)

const EVec3 EIStaticSubModel::s_vDistantPointToForceSkySortOrder(1000000.0f, 1000000.0f, 1000000.0f);

EIStaticSubModel::~EIStaticSubModel()
{
    Deallocate();
    m_pLevel = nullptr;
}

void EIStaticSubModel::DeallocateModel() { m_instanceData.ReleaseModel(); }

// Both ids must be set beforehand: m_modelId picks the resource here, and m_subModelId picks the
// part of it that BuildDigests uses.
void EIStaticSubModel::SetupModel()
{
    DeallocateModel();
    m_instanceData.m_pModel = _modelman.AddRef(m_instanceData.m_modelId);
    BuildDigests();
}

ESubModel* EIStaticSubModel::GetSubModel() const
{
    ERModel* const model = m_instanceData.m_pModel;
    // The id is unsigned, so one compare catches every bad value: with 3 sub-models, 0 to 2 pass
    // and anything from 3 up gives null.
    if (!model || m_subModelId >= uint32_t(model->m_subModels.GetSize())) return nullptr;
    return &model->m_subModels[int32_t(m_subModelId)];
}

// Expects that no digest is held, since the new array is stored straight over m_pDigest. Without a
// sub-model or shaders the digest fields are left alone.
void EIStaticSubModel::BuildDigests()
{
    ERModel* const model = m_instanceData.m_pModel;
    ESubModel* const sub = GetSubModel();
    // A file's sub-model id is not trusted: one beyond the model builds nothing.
    if (!sub) return;
    const int32_t count = sub->GetShaderCount();
    // A colour set through ModifyColor is lost here, also when RebuildShaders is the caller.
    m_instanceData.m_materialColorOverride = 0;
    if (count > 0) {
        DigestGeomShaderPtr* const digest = new (std::nothrow) DigestGeomShaderPtr[size_t(count)];
        // A failed allocation leaves before the array and count are stored, and also skips the
        // fade and cull flags below.
        if (!digest) return;
        m_instanceData.m_pDigest = digest;
        m_instanceData.m_nDigest = count;
        for (int32_t i = 0; i < count; ++i) {
            const ESubModelShader& sms = sub->m_subModelShaders[i];
            DigestGeomShaderPtr& e = digest[i];
            e.m_pDL = sms.GetDisplayList();
            e.m_nNode = int16_t(sub->GetNode());
            e.m_nNodeStateFlags = 0;
            e.m_pShader = _shaderman.AddRef(sms.m_shaderId);
            // Entry i stands for sub-model shader i. The quadtrees' index lists are used directly
            // as digest positions, so this order must be kept.
            e.m_nSource = i;
            bool unused = false;
            e.UpdateShaderFlags(unused);
        }
    }
    // These flags are cleared here but not set, so one that is already 0 stays 0 whatever the
    // model says.
    if (model->DontFrontPlaneFade()) m_shouldFrontPlaneFade = 0;
    if (model->DontInterestFade()) m_shouldInterestFade = 0;
    if (model->DontCull()) m_shouldCull = 0;
}

// Keeps the model and remakes the digest alone. The release must come first, or BuildDigests would
// overwrite the pointer to the old array.
void EIStaticSubModel::RebuildShaders()
{
    m_instanceData.ReleaseDigest();
    BuildDigests();
}

// ReadFields takes these values back in exactly this order, after the base class's part, so the
// two must change together.
void EIStaticSubModel::Write(EStream& s) const
{
    EInstance::Write(s);
    const EBoundSphere& b = m_instanceData.m_boundSphere;
    s << m_instanceData.m_modelId << m_subModelId << b.vCenter.x << b.vCenter.y << b.vCenter.z << b.radius;
}

template <class Source>
void EIStaticSubModel::ReadFields(Source& s)
{
    // Another version leaves the ids and bounds as they were, and the callers still go on to
    // SetupModel with them.
    if (m_typeInfo.GetReadVersion() != 0) return;
    EBoundSphere& b = m_instanceData.m_boundSphere;
    s >> m_instanceData.m_modelId >> m_subModelId >> b.vCenter.x >> b.vCenter.y >> b.vCenter.z >> b.radius;
}

// The old model goes before its id is overwritten, and the new one is set up once all fields are
// in.
void EIStaticSubModel::Read(EStream& s)
{
    Deallocate();
    EInstance::Read(s);
    ReadFields(s);
    SetupModel();
}

void EIStaticSubModel::Load(EFile& f)
{
    Deallocate();
    EInstance::Load(f);
    ReadFields(f);
    SetupModel();
}

uint32_t EIStaticSubModel::VisibilityTest(E3DWindow& w) { return uint32_t(w.Test(m_bPos)); }

bool EIStaticSubModel::IsLevel() const
{
    const ESubModel* const sub = GetSubModel();
    return sub && sub->m_quadTreeMap.Head() != nullptr;
}

void EIStaticSubModel::GetSubModelShaderIndexList(TArray<uint32_t>& out, E3DWindow* w) const
{
    // Emptied without giving the block back: the list is rebuilt every frame.
    out.SetSize(0, out.GetAllocSize());
    const ESubModel* const sub = GetSubModel();
    if (!sub) return;
    for (auto it = sub->m_quadTreeMap.Head(); it; it = sub->m_quadTreeMap.Next(it))
        if (const EQuadTree* tree = sub->m_quadTreeMap.GetValue(it)) tree->GetSMSListForFrustumVisibility(w, out);
}

// Does the same walk, passing second and points on to each quadtree's query. The list in out must
// not be the same array as second, because it is emptied before second is read.
void EIStaticSubModel::GetSubModelShaderIndexList(TArray<uint32_t>& out, const TArray<uint32_t>& second, E3DWindow* w,
                                                  TArray<EVec3>& points) const
{
    out.SetSize(0, out.GetAllocSize());
    const ESubModel* const sub = GetSubModel();
    if (!sub) return;
    for (auto it = sub->m_quadTreeMap.Head(); it; it = sub->m_quadTreeMap.Next(it))
        if (const EQuadTree* tree = sub->m_quadTreeMap.GetValue(it))
            tree->GetSMSListForFrustumVisibility(w, out, second, points);
}

void EIStaticSubModel::Draw(ELevelDrawData& dd)
{
    ERModel* const model = m_instanceData.m_pModel;
    if (!model || m_instanceData.m_nDigest <= 0) return;
    // Either condition sends entries through the order table even if their own flags would let
    // them draw at once. The floor path ignores it.
    const bool force = GetInstAlpha() < 1.0f || m_instanceData.m_fadeAsWall;
    EOrderTableData rec;
    rec.pInstance = this;
    // The grid hands out its light sets read-only; the context only reads them.
    rec.pLights = m_pLevel ? const_cast<ELights*>(&m_pLevel->m_lightGrid.GetOuterLotLights()) : nullptr;
    rec.pvPos = &m_instanceData.m_boundSphere.vCenter;
    rec.pmOrient = model->GetScaleMatrix();
    rec.pfnCallback = &OrderTableCallback;
    dd.Lights(rec.pLights);

    const bool level = IsLevel();
    if (level) GetSubModelShaderIndexList(m_levelSmsVisArray, dd.pWin);
    const int32_t count = level ? m_levelSmsVisArray.GetSize() : m_instanceData.m_nDigest;
    const DigestGeomShaderPtr* const digest = m_instanceData.m_pDigest;
    // Maps a loop position to a digest entry. With quadtrees it goes through the visible list: for
    // a list of 0, 4, 7 and a digest of 6, positions 0 and 1 give entries 0 and 4, and position 2
    // gives null, which the loops skip.
    auto entryAt = [&](int32_t i) -> const DigestGeomShaderPtr* {
        if (!level) return &digest[i];
        const uint32_t ix = m_levelSmsVisArray[i];
        return ix < uint32_t(m_instanceData.m_nDigest) ? &digest[ix] : nullptr;
    };

    // Entry 0 decides for the whole sub-model, even when it is not itself in view. The count check
    // at the top guarantees that it exists.
    const uint32_t pathFlags = digest[0].m_nShaderFlags;
    if (pathFlags & kSkyShader) {
        rec.pLights = m_pLevel ? &m_pLevel->m_skydomeLights : nullptr;
        dd.Lights(rec.pLights);
        rec.pfnCallback = &SkyOrderTableCallback;
        rec.pmOrient = &dd.m_mSkyDome;
        rec.pvPos = &s_vDistantPointToForceSkySortOrder;
        for (int32_t i = 0; i < count; ++i)
            if (const DigestGeomShaderPtr* e = entryAt(i)) DrawBeforeLevel(dd, rec, *e, force);
    } else if (pathFlags & kFloorShader) {
        // One matrix serves all floor entries, which are drawn in digest or list order and do not
        // enter the order table.
        dd.ModelMatrix(rec.pmOrient);
        for (int32_t i = 0; i < count; ++i) {
            const DigestGeomShaderPtr* const e = entryAt(i);
            if (!e) continue;
            dd.ChangeShader(e->m_pShader, GetModifiableColor());
            if (dd.prc) dd.prc->DisplayList(e->m_pDL);
        }
    } else {
        for (int32_t i = 0; i < count; ++i)
            if (const DigestGeomShaderPtr* e = entryAt(i)) DrawNormal(dd, rec, *e, force);
    }
}

namespace {

int32_t SortOffsetOf(const ERShader* shader)
{
    const EShader* const def = shader ? shader->GetShader() : nullptr;
    return def ? def->GetShaderDef().sortOffset : 0;
}

}  // namespace

void EIStaticSubModel::DrawBeforeLevel(ELevelDrawData& dd, EOrderTableData& rec, const DigestGeomShaderPtr& entry,
                                       bool force)
{
    if (force || (entry.m_nShaderFlags & DigestGeomShaderPtr::kDrawThroughOrderTable)) {
        rec.callbackParam1 = reinterpret_cast<uintptr_t>(entry.m_pDL);
        rec.callbackParam2 = 0;
        rec.callbackParam3 = reinterpret_cast<uintptr_t>(entry.m_pShader);
        rec.sortMode = int32_t(entry.m_nShaderFlags);
        rec.sortOffset = SortOffsetOf(entry.m_pShader);
        InsertInOrderTable(rec);
        return;
    }
    dd.ModelMatrix(rec.pmOrient);
    dd.ChangeShader(entry.m_pShader, 0);
    if (dd.prc) dd.prc->DisplayList(entry.m_pDL);
}

void EIStaticSubModel::DrawNormal(ELevelDrawData& dd, EOrderTableData& rec, const DigestGeomShaderPtr& entry,
                                  bool force)
{
    ERShader* shader = entry.m_pShader;
    // A current shader set on the resource takes the place of the entry's own for drawing, while
    // the sort offset below still comes from the entry's own.
    if (shader && shader->GetCurrentShader()) shader = shader->GetCurrentShader();
    rec.callbackParam1 = reinterpret_cast<uintptr_t>(entry.m_pDL);
    rec.callbackParam2 = 0;
    rec.callbackParam3 = reinterpret_cast<uintptr_t>(shader);
    rec.sortMode = int32_t(entry.m_nShaderFlags);
    // The record is reused for the whole loop, so the callback is chosen anew each time; otherwise
    // a camera-facing entry would pass its callback on to the next one.
    rec.pfnCallback = (entry.m_nShaderFlags & kFacesCamera) ? &FaceOrderTableCallback : &OrderTableCallback;
    const bool sort =
        (force || (entry.m_nShaderFlags & DigestGeomShaderPtr::kDrawThroughOrderTable)) && dd.IsSortEnabled();
    if (sort) {
        rec.sortOffset = SortOffsetOf(entry.m_pShader);
        InsertInOrderTable(rec);
        return;
    }
    // The direct path runs the same callback as the order table, so an entry draws alike both
    // ways. The matrix must be set first, as OrderTableCallback does not set one.
    dd.ModelMatrix(rec.pmOrient);
    rec.pfnCallback(dd, &rec);
}

void EIStaticSubModel::OrderTableCallback(ELevelDrawData& dd, EOrderTableData* e)
{
    auto* const self = static_cast<EIStaticSubModel*>(e->pInstance);
    dd.ChangeShader(reinterpret_cast<ERShader*>(e->callbackParam3), self ? self->GetModifiableColor() : 0);
    if (dd.prc) dd.prc->DisplayList(reinterpret_cast<EDL*>(e->callbackParam1));
}

// Turns the geometry about the sort point to face the view: scale, move the point to the origin,
// rotate, move back. A scaled vertex lying at the point p becomes p - p = 0, stays 0 under the
// rotation and ends at p again.
void EIStaticSubModel::FaceOrderTableCallback(ELevelDrawData& dd, EOrderTableData* e)
{
    auto* const self = static_cast<EIStaticSubModel*>(e->pInstance);
    ERModel* const model = self ? self->m_instanceData.m_pModel : nullptr;
    EMat4 m;
    m.Id();
    if (model)
        if (const EMat4* scale = model->GetScaleMatrix()) m = *scale;
    const EVec3 p = e->pvPos ? *e->pvPos : EVec3(0.0f);
    m.PostTranslate(-p.x, -p.y, -p.z);
    EMat4 r;
    r.Id();
    // Transposing inverts the rotation part of the look-at matrix. It also moves the translation
    // row into the fourth column, which is why those three cells are cleared. Without a window no
    // turn is made.
    if (dd.pWin) r.Transpose(dd.pWin->m_mLookAt);
    r[0][3] = 0.0f;
    r[1][3] = 0.0f;
    r[2][3] = 0.0f;
    m = m * r;
    m.PostTranslate(p);
    dd.ForceModelMatrix(&m);
    dd.DirtyModelMatrix();
    OrderTableCallback(dd, e);
}

void EIStaticSubModel::DrawWithShadow(ELevelDrawData& dd, EMat4& shadowMatrix, float alpha)
{
    DrawWithShadow(dd, shadowMatrix, dd.pWin, alpha);
}

// Draws the geometry again with the shadow map on texture stage 0, its coordinates made from
// vertex positions through shadowMatrix. No shader is chosen here.
void EIStaticSubModel::DrawWithShadow(ELevelDrawData& dd, EMat4& shadowMatrix, E3DWindow* shadowWin, float)
{
    ERModel* const model = m_instanceData.m_pModel;
    if (!model) return;
    if (m_pLevel) dd.Lights(const_cast<ELights*>(&m_pLevel->m_lightGrid.GetOuterLotLights()));
    dd.ModelMatrix(model->GetScaleMatrix());
    if (!dd.prc) return;
    dd.prc->Texture(_pGfx ? _pGfx->GetShadowMapTexture() : nullptr, 0);
    dd.prc->TextureMatrix(&shadowMatrix, E_TCSRC_POSITION, false, false, 0);
    if (IsLevel()) {
        TArray<uint32_t> visible;
        TArray<EVec3> points;
        // The second list is what the last Draw found in view, so Draw should have run for this
        // frame before.
        GetSubModelShaderIndexList(visible, m_levelSmsVisArray, shadowWin, points);
        for (int32_t i = 0; i < visible.GetSize(); ++i)
            if (visible[i] < uint32_t(m_instanceData.m_nDigest))
                dd.prc->DisplayList(m_instanceData.m_pDigest[visible[i]].m_pDL);
        return;
    }
    for (int32_t i = 0; i < m_instanceData.m_nDigest; ++i) dd.prc->DisplayList(m_instanceData.m_pDigest[i].m_pDL);
}

void EIStaticSubModel::DrawWireFrame(ERC* rc)
{
    rc->ModelMatrixId();
    if (const ESubModel* sub = GetSubModel()) sub->DrawWireFrame(rc);
}

const char* EIStaticSubModel::GetInstName(InstType& kind)
{
    kind = kInstStaticSubModel;
    return m_instanceData.m_pModel ? m_instanceData.m_pModel->GetResName() : "Unnamed Model";
}
