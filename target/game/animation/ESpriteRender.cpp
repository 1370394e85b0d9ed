/*
 * Turns an object's sprite slot into shaders, sizes and offsets, and draws them as rectangles that
 * face the camera. SetSprite reads the slot and requests the shaders, Update fetches those that
 * have finished loading, and drawing uses the pointers set by then. Each shader is a pair of id
 * and pointer: a set id with a null pointer is a request still under way, and both must be cleared
 * when it is released. With a house, DrawIntoOrderTable queues one entry whose callback runs
 * DrawDirectly.
 */
#include "target/game/animation/ESpriteRender.h"

#include "common/engine/graphics/E3DWindow.h"
#include "common/engine/graphics/EOrderTableData.h"
#include "common/engine/graphics/ERC.h"
#include "common/engine/graphics/EShader.h"
#include "common/engine/graphics/EWindow.h"
#include "common/engine/resource/ERModel.h"
#include "common/engine/resource/ERShader.h"
#include "common/engine/resource/KindManagers.h"
#include "common/base/core/Numeric.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/SpriteTables.h"
#include "target/game/animation/EVok.h"
#include "target/game/level/EHouse.h"
#include "target/game/level/ELevelDrawData.h"
#include "target/game/level/IVokInstance.h"
#include "target/game/simulator/object/Slots.h"
#include "target/game/simulator/object/cXObject.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/simulator/objectdata/ObjSelector.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"

const uint32_t gValueIndexShaders[10] = {0x7A5C0F30, 0x7A5C0F31, 0x7A5C0F32, 0x7A5C0F33, 0x7A5C0F34,
                                         0x7A5C0F35, 0x7A5C0F36, 0x7A5C0F37, 0x7A5C0F38, 0x7A5C0F39};

namespace {

const EVec3 kIconOffset(0.0f, 0.0f, 0.65f);
const EVec2 kIconSize(0.2f, 0.2f);
const EVec3 kNumberOffset(0.0f, 0.0f, 0.8f);
const EVec2 kDigitSize(0.03f, 0.0875f);
constexpr float kTowardCamera = 0.125f;
// World units toward the camera for each step of a shader's sort offset: an offset of 3 moves the
// rectangle by 0.03.
constexpr float kSortOffsetPush = 0.01f;

// Rows 0, 1 and 2 of the camera's placement are its right, up and back.
EVec3 ViewRow(const E3DWindow& window, int r)
{
    const float* const row = window.m_mLookAtPos[r];
    return EVec3(row[0], row[1], row[2]);
}

ERShader* RequestShader(uint32_t id) { return static_cast<ERShader*>(_shaderman.AddRefAsync(id)); }

// A held shader gives its reference back; one still loading has its load
// cancelled or its release queued behind it.
void ReleaseShader(uint32_t id, ERShader*& shader)
{
    // Only the pointer is cleared here. The caller must zero the id too, or a second call would
    // take the id branch and give back a reference that is already gone.
    if (shader) _shaderman.DelRef(shader, ENABLE_CACHING);
    else if (id != 0) _shaderman.DelRefAsync(id, ENABLE_CACHING);
    shader = nullptr;
}

void PickUpShader(uint32_t id, ERShader*& shader)
{
    if (id != 0 && !shader) shader = static_cast<ERShader*>(_shaderman.GetRef(id));
}

// The queue icon of a type, else of the first tile of its multi-tile
// object that has drawable data, else the default icon.
uint32_t QueueShaderOf(ObjSelector* type)
{
    if (!type) return ESpriteRender::kDefaultShaderId;
    // A type with drawable data of its own never reaches the search below, even when its queue
    // icon id is zero; it gets the default icon at once.
    if (const ResData data = type->GetResData()) {
        return data.ulmQueueShaderID() != 0 ? data.ulmQueueShaderID() : ESpriteRender::kDefaultShaderId;
    }
    ObjectFolder* const folder = type->GetFolder();
    if (!folder) return ESpriteRender::kDefaultShaderId;
    ObjSelector* const master = type->GetMasterSelector();
    for (ObjSelector* other = folder->GetNextSelector(nullptr); other; other = folder->GetNextSelector(other)) {
        if (other == type || other->GetMasterSelector() != master) continue;
        const ResData data = other->GetResData();
        // A tile whose data names no queue icon is passed over as well, so the search goes on to
        // the next tile.
        if (data && data.ulmQueueShaderID() != 0) return data.ulmQueueShaderID();
    }
    return ESpriteRender::kDefaultShaderId;
}

void SetIconPlacement(SpriteData& data)
{
    data.m_vPos = kIconOffset;
    data.m_vWH = kIconSize;
}

uint8_t ColourByte(float c) { return ConsoleFloatToU8(double(c * 255.0f)); }

}  // namespace

ESpriteRender::ESpriteRender(cXObject* obj) : m_pObj(obj)
{
    m_otd.SetDefaults();
    // The entry carries this object's address and that of m_sortPos, so the renderer must not move
    // and must outlive the entry it has queued.
    m_otd.callbackParam1 = reinterpret_cast<uintptr_t>(this);
    m_otd.pfnCallback = &SpriteRenderOrderTableCallback;
    m_otd.pvPos = &m_sortPos;
}

ESpriteRender::~ESpriteRender()
{
    ReleaseShaders();
    ReleaseSkillMeter();
}

void ESpriteRender::ReleaseShaders()
{
    ReleaseShader(m_shaderId, m_shader);
    ReleaseShader(m_shaderBackId, m_shaderBack);
    ReleaseShader(m_shaderOverlayId, m_shaderOverlay);
    ReleaseShader(uint32_t(m_shaderTensId), m_shaderTens);
    ReleaseShader(uint32_t(m_shaderOnesId), m_shaderOnes);
    m_shaderId = m_shaderBackId = m_shaderOverlayId = 0;
    m_shaderTensId = m_shaderOnesId = 0;
}

SpriteSlot* ESpriteRender::GetSlot() const { return m_pObj ? m_pObj->GetSpriteSlot() : nullptr; }

EVok* ESpriteRender::GetPersonDrawable() const
{
    return m_pObj && m_pObj->IsPerson() ? m_pObj->GetEVokPerson() : nullptr;
}

void ESpriteRender::SetSprite()
{
    // Must come before the ids are overwritten, since a load still under way is released by its
    // id. The gauge model is not touched here.
    ReleaseShaders();
    // Back to zero size, so a sprite without table properties does not keep the last one's
    // placement.
    m_foreData = SpriteData();
    m_backData = SpriteData();
    m_overlayData = SpriteData();
    if (const SpriteSlot* const slot = GetSlot()) {
        SetMainSprite();
        if (slot->GetBalloonSpriteID() != -1)
            SetSpriteFromTable(slot->GetBalloonSpriteID(), m_shaderBackId, m_shaderBack, m_backData);
        if (slot->GetOverlaySpriteID() != -1)
            SetSpriteFromTable(slot->GetOverlaySpriteID(), m_shaderOverlayId, m_shaderOverlay, m_overlayData);
    }
    bMarkedAsNew = false;
}

bool ESpriteRender::SetSpriteFromTable(int32_t id, uint32_t& shaderId, ERShader*& shader, SpriteData& data)
{
    const SpriteIdToResIdNode row = EGlobal::ConvertSpriteIdToResId(uint32_t(id));
    if (!row) return false;
    shaderId = row.shaderID();
    if (const SpriteProperties props = row.props()) {
        data.m_vPos = EVec3(props.xpos(), props.ypos(), props.zpos());
        data.m_vWH = EVec2(props.width(), props.height());
    }
    // A zero id is still a success: SetMainSprite then puts in the default icon, while a balloon
    // or overlay just stays undrawn.
    if (shaderId != 0) shader = RequestShader(shaderId);
    return true;
}

void ESpriteRender::SetMainSprite()
{
    // SetSprite has checked that there is a slot. The order of the cases below matters, because
    // the same id means different things for a gauge, a want icon and a table sprite.
    const SpriteSlot& slot = *GetSlot();
    const int32_t id = slot.GetSpriteID();
    if (slot.IsSkillMeter()) {
        EVok* const vok = GetPersonDrawable();
        if (!slot.IsActive()) {
            if (vok) vok->SetHalomarkState(0);
            return;
        }
        // Ids 0 to 9 are skill levels and those from 10 up repair levels, each in tenths: 7 fills
        // a skill gauge to 0.7, 13 a repair gauge to 0.3. When that gauge is already showing, the
        // state request returns early and just the fill changes.
        if (id < 10) {
            SetSkillmeterValue(float(id) / 10.0f);
            SetSkillMeterState(kRequestSkill);
        } else {
            SetSkillmeterValue(float(id - 10) / 10.0f);
            SetSkillMeterState(kRequestRepair);
        }
        if (vok) vok->SetHalomarkState(1);
        return;
    }
    if (slot.IsWantIcon() && id != -1) {
        // For a want icon the id is itself a shader id, with zero standing for the default. An id
        // of -1 falls through to the selector's icon further down.
        m_shaderId = id != 0 ? uint32_t(id) : kDefaultShaderId;
        SetIconPlacement(m_foreData);
        m_shader = RequestShader(m_shaderId);
        return;
    }
    if (id >= kFirstNumberSprite && id <= kLastNumberSprite) {
        // Sprite 1042 gives n = 42 and so the shaders of 4 and 2; 1007 gives 0 and 7, with the
        // leading zero shown. m_shaderId stays zero, so DrawDirectly goes on to its digits branch.
        const int32_t n = id - kFirstNumberSprite;
        m_shaderTensId = int32_t(gValueIndexShaders[n / 10]);
        m_shaderOnesId = int32_t(gValueIndexShaders[n % 10]);
        m_shaderTens = RequestShader(uint32_t(m_shaderTensId));
        m_shaderOnes = RequestShader(uint32_t(m_shaderOnesId));
        m_foreData.m_vPos = kNumberOffset;
        m_foreData.m_vWH = kDigitSize;
        return;
    }
    if (id == -1) {
        ObjSelector* const type = slot.GetSelector();
        SetIconPlacement(m_foreData);
        if (type && type->GetIsPerson()) {
            ERShader* thumbnail = nullptr;
            if (type->GetThumbnail(&thumbnail) && thumbnail) {
                m_shader = thumbnail;
                m_shaderId = thumbnail->GetResId();
                return;
            }
            m_shaderId = kDefaultShaderId;
        } else {
            m_shaderId = QueueShaderOf(type);
        }
        m_shader = RequestShader(m_shaderId);
        return;
    }
    // An id with no row leaves the main sprite empty. A row whose shader id is zero keeps its
    // placement and shows the default icon instead.
    if (!SetSpriteFromTable(id, m_shaderId, m_shader, m_foreData)) return;
    if (m_shaderId == 0) {
        m_shaderId = kDefaultShaderId;
        m_shader = RequestShader(m_shaderId);
    }
}

void ESpriteRender::Update()
{
    // A mark means the object may be gone, so nothing below may reach through m_pObj.
    if (bMarked) return;
    PickUpShader(m_shaderId, m_shader);
    PickUpShader(m_shaderBackId, m_shaderBack);
    PickUpShader(m_shaderOverlayId, m_shaderOverlay);
    PickUpShader(uint32_t(m_shaderTensId), m_shaderTens);
    PickUpShader(uint32_t(m_shaderOnesId), m_shaderOnes);
    UpdateSkillMeter();
    const SpriteSlot* const slot = GetSlot();
    EVok* const vok = GetPersonDrawable();
    if (!slot || !m_pObj->IsPerson()) return;
    if (!slot->IsActive()) {
        // Asked again in every frame the slot is inactive; SetSkillMeterState ignores repeats, so
        // the shrinking is not restarted.
        SetSkillMeterState(kRequestHide);
        if (vok) vok->SetHalomarkState(0);
    } else if (m_shaderId != 0 && vok && vok->GetHalomarkState() == 0) {
        // An icon over a person takes the marker's place.
        vok->SetHalomarkState(10);
    }
}

EVec3 ESpriteRender::GetHeadPos() const
{
    // Callers must have checked IsPerson, because the cast is unchecked. Without an animator the
    // head is taken to be at the origin.
    EVec3 head(0.0f);
    if (const SAnimator2* const animator = static_cast<cXPerson*>(m_pObj)->GetSAnimator())
        animator->GetBonePos(SAnimator2::kHeadBoneID, head);
    return head;
}

EVec3 ESpriteRender::GetAnchor() const
{
    const SpriteSlot* const slot = GetSlot();
    const float alt = slot ? slot->GetAltOffset() : 0.0f;
    EVec3 anchor(0.0f);
    if (m_pObj->IsPerson()) {
        anchor = GetHeadPos();
        anchor.z += alt;
    } else if (const IVokInstance* const drawable = m_pObj->GetIVokInstance()) {
        anchor = drawable->GetObCenter();
        // The height is replaced, not added to: a centre of (3, 4, 1) with an offset of 0.5 gives
        // (3, 4, 0.5). For a person the offset is added to the head's height.
        anchor.z = alt;
    }
    if (const E3DWindow* const window = EWindow::GetCurrent3DWindow())
        anchor += ViewRow(*window, 2) * kTowardCamera;
    return anchor;
}

void ESpriteRender::DrawIntoOrderTable()
{
    EHouse* const house = EGlobal::GetHouse();
    const SpriteSlot* const slot = GetSlot();
    if (!house || bMarked || !slot || !slot->IsActive() || !m_pObj->GetIVokInstance()) return;
    m_sortPos = GetAnchor();
    m_otd.pvPos = &m_sortPos;
    house->InsertHouseObject(&m_otd);
}

void ESpriteRender::SpriteRenderOrderTableCallback(ELevelDrawData& drawData, EOrderTableData* entry)
{
    reinterpret_cast<ESpriteRender*>(entry->callbackParam1)->DrawDirectly(drawData.prc);
    // The sprites chose their own shaders and matrices behind the level's back.
    drawData.DirtyShader();
    drawData.DirtyModelMatrix();
    drawData.DirtyViewMatrix();
}

bool ESpriteRender::DrawPushedRect(ERC* rc, const EVec3& anchor, ERShader* shader, SpriteData& data, float sx,
                                   float sy)
{
    EVec3 push(0.0f);
    const EShader* const device = shader->GetShader();
    if (const E3DWindow* const window = EWindow::GetCurrent3DWindow(); window && device)
        push = ViewRow(*window, 2) * (float(device->GetShaderDef().sortOffset) * kSortOffsetPush);
    data.m_vColor.w = GetSlot()->GetAlpha();
    shader->Select(rc, 0);
    return SetUpRect(rc, anchor + data.m_vPos + push, sx * data.m_vWH.x, sy * data.m_vWH.y, data);
}

void ESpriteRender::DrawDirectly(ERC* rc)
{
    const SpriteSlot* const slot = GetSlot();
    if (!rc || bMarked || !slot || !slot->IsActive() || !m_pObj->GetIVokInstance()) return;
    // The corners are computed in world space, so the model matrix has to be the identity.
    rc->ModelMatrixId();
    const EVec3 anchor = GetAnchor();
    const float sx = slot->GetSizeMultiplierX();
    const float sy = slot->GetSizeMultiplierY();
    // True with no balloon, so that only a balloon whose rectangle failed holds back the main
    // sprite.
    bool balloonDrawn = true;
    if (m_shaderBack) balloonDrawn = DrawPushedRect(rc, anchor, m_shaderBack, m_backData, sx, sy);
    if (m_shader) {
        if (!balloonDrawn) return;
        m_foreData.m_vColor.w = slot->GetAlpha();
        m_shader->Select(rc, 0);
        SetUpRect(rc, anchor + m_foreData.m_vPos, sx * m_foreData.m_vWH.x, sy * m_foreData.m_vWH.y, m_foreData);
        if (m_shaderOverlay) DrawPushedRect(rc, anchor, m_shaderOverlay, m_overlayData, sx, sy);
        return;
    }
    // Both digits must have loaded, or a number would show with half of it missing.
    if (m_shaderTens && m_shaderOnes) {
        m_foreData.m_vColor.w = slot->GetAlpha();
        SetUpDoubleRect(rc, anchor + m_foreData.m_vPos, sx * m_foreData.m_vWH.x, sy * m_foreData.m_vWH.y,
                        m_shaderTens, m_shaderOnes, m_foreData);
    }
}

namespace {

// Two opposite corners of one view-aligned rectangle, in the frame memory
// the sprite list reads after this returns.
bool RecordCorners(ERC* rc, const EVec3& a, const EVec3& b, const EVec4& colour)
{
    auto* const positions = static_cast<float*>(rc->Alloc(2 * 4 * int32_t(sizeof(float)), 32));
    auto* const texcoords = static_cast<float*>(rc->Alloc(2 * 2 * int32_t(sizeof(float)), 32));
    auto* const colours = static_cast<uint8_t*>(rc->Alloc(2 * 4, 32));
    if (!positions || !texcoords || !colours) return false;
    const EVec3 corners[2] = {a, b};
    for (int c = 0; c < 2; ++c) {
        positions[4 * c + 0] = corners[c].x;
        positions[4 * c + 1] = corners[c].y;
        positions[4 * c + 2] = corners[c].z;
        positions[4 * c + 3] = 0.0f;
        // The first corner, the upper right one for positive sizes, takes (1, 1) and the second
        // takes (0, 0).
        const float uv = c == 0 ? 1.0f : 0.0f;
        texcoords[2 * c + 0] = uv;
        texcoords[2 * c + 1] = uv;
        colours[4 * c + 0] = ColourByte(colour.x);
        colours[4 * c + 1] = ColourByte(colour.y);
        colours[4 * c + 2] = ColourByte(colour.z);
        colours[4 * c + 3] = ColourByte(colour.w);
    }
    rc->SpriteList(2, positions, texcoords, colours, nullptr, nullptr);
    return true;
}

}  // namespace

bool ESpriteRender::SetUpRect(ERC* rc, const EVec3& pos, float xSize, float ySize, SpriteData& data)
{
    const E3DWindow* const window = EWindow::GetCurrent3DWindow();
    if (!window) return false;
    // Half the diagonal: the sizes are half extents, so 0.2 by 0.2 covers 0.4 by 0.4 world units
    // between pos + d and pos - d.
    const EVec3 d = ViewRow(*window, 0) * xSize + ViewRow(*window, 1) * ySize;
    return RecordCorners(rc, pos + d, pos - d, data.m_vColor);
}

bool ESpriteRender::SetUpDoubleRect(ERC* rc, const EVec3& pos, float xSize, float ySize, ERShader* shaderLeft,
                                    ERShader* shaderRight, SpriteData& data)
{
    const E3DWindow* const window = EWindow::GetCurrent3DWindow();
    if (!window) return false;
    const EVec3 right = ViewRow(*window, 0);
    const EVec3 d = right * xSize + ViewRow(*window, 1) * ySize;
    // The digits sit their unscaled width apart, whatever the slot's size.
    const EVec3 apart = right * data.m_vWH.x;
    // The digits' centres lie two half widths apart, 0.06 for kDigitSize, so at a size multiplier
    // of 1 their edges meet. Each shader is selected just before its own corners are recorded, or
    // both digits would show the same figure.
    shaderLeft->Select(rc, 0);
    if (!RecordCorners(rc, pos + d - apart, pos - d - apart, data.m_vColor)) return false;
    shaderRight->Select(rc, 0);
    return RecordCorners(rc, pos + d + apart, pos - d + apart, data.m_vColor);
}
