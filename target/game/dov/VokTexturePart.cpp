/*
 * Makes, fills and releases the texture of one skin quadrant. Init has to come first, because
 * Create and Composite reach the appearance record through the model. Create registers a new
 * texture under an id not yet loaded, and Composite then paints it at the resolution Create was
 * given. Neither reports failure: after a Create that could not finish, GetTexture gives null and
 * Composite does nothing.
 */
#include "target/game/dov/VokTexturePart.h"

#include "common/base/stdio/Sprintf.h"
#include "common/engine/graphics/EGraphics.h"
#include "common/engine/graphics/ETexture.h"
#include "common/engine/resource/ERTexture.h"
#include "common/engine/resource/KindManagers.h"
#include "target/game/dov/DovUtils.h"
#include "target/game/dov/DovVokDescription.h"
#include "target/game/dov/SkinCompositor.h"
#include "target/game/dov/VokModelMorvo.h"
#include "target/game/dov/VokPartsMapSize.h"

#include <new>

VokTexturePart::~VokTexturePart()
{
    Deallocate();
}

void VokTexturePart::Init(VokModelMorvo* model, eVokPartsMapLocation location, const char* quadrantName)
{
    if (model == nullptr) return;
    m_pVokModel = model;
    m_strQuadrantName = quadrantName;
    m_nQuadrantNumber = uint8_t(location);
}

// Tries the base name with 2 to 99 appended: base "skin" gives "skin2", then "skin3". On failure
// id and name keep the values they came in with, so the caller has to look at the result.
bool VokTexturePart::FindFreeName(uint32_t& id, EString& name) const
{
    // The number follows the base name, not the quadrant's full name, so the
    // four quadrants of a second person take 2, 3, 4 and 5 in turn.
    for (int32_t round = 0; round < 2; ++round) {
        // Unreferenced textures are dropped only after all the numbers were found taken; the
        // second round then looks for ids this has freed.
        if (round == 1) _textureman.FreeUnreferencedResources();
        for (int32_t n = kFirstNameNumber; n <= kLastNameNumber; ++n) {
            char numbered[256];
            Snprintf(numbered, int(sizeof numbered), "%s%i", m_strBaseName.c_str(), int(n));
            const uint32_t candidate = EResourceManager::CalcId(numbered);
            if (!_textureman.IsLoaded(candidate)) {
                id = candidate;
                name = numbered;
                return true;
            }
        }
    }
    return false;
}

void VokTexturePart::Create(const char* szBaseName, bool bHighRes)
{
    // The old reference goes first, so a repeated Create does not lose it and every early return
    // below leaves m_pTexture null.
    Deallocate();
    ETextureDef def;
    GetSkinTextureDef(def, bHighRes);
    m_bHighRes = bHighRes;
    m_strBaseName = szBaseName != nullptr ? szBaseName : "";
    const DovVokDescription* const description = m_pVokModel != nullptr ? m_pVokModel->GetVokDescription() : nullptr;
    if (description == nullptr || _pGfx == nullptr) return;

    const auto location = eVokPartsMapLocation(m_nQuadrantNumber);
    uint32_t id = description->GetCompositeTextureID(m_strBaseName, location);
    m_strCompositeTextureName = description->GetCompositeTextureName(m_strBaseName, location);
    // The search runs only when the plain id is taken. It replaces id and name together, so the
    // stored name keeps matching the id registered below.
    if (_textureman.IsLoaded(id) && !FindFreeName(id, m_strCompositeTextureName)) {
        m_strCompositeTextureName = "";
        return;
    }

    // The device texture keeps the name's pointer, and a swap hands the
    // texture to another quadrant whose name goes with the changing set:
    // it carries a name that lives as long as it does, the resource id the
    // quadrant's own.
    def.name = kDeviceTextureName;
    ETexture* const texture = _pGfx->CreateTexture(def);
    if (texture == nullptr) return;
    auto* const resource = new (std::nothrow) ERTexture;
    if (resource == nullptr) {
        // Not yet owned by a resource, the texture must be destroyed here, after a flush if the
        // device asks for one.
        if (_pGfx->NeedFlushToDestroy(texture)) _pGfx->Flush();
        _pGfx->Destroy(texture);
        return;
    }
    resource->Attach(texture);
    // Texels plus palette, in bytes: a side of 256 gives 65536 + 1024 = 66560, a side of 128 gives
    // 16384 + 1024 = 17408.
    resource->SetResSize(uint32_t(def.xsize) * def.ysize * def.bitsPerImagePixel / 8 +
                         uint32_t(def.paletteSize) * def.bitsPerPaletteEntry / 8);
    if (!_textureman.AddResource(resource, id)) {
        delete resource;
        return;
    }
    // Stored only once registered, so Composite never paints a texture the manager refused.
    m_pTexture = resource;
}

void VokTexturePart::Composite()
{
    DovVokDescription* const description = m_pVokModel != nullptr ? m_pVokModel->GetVokDescription() : nullptr;
    if (description == nullptr || m_pTexture == nullptr) return;
    SkinCompositor compositor;
    if (description->GetFlag(DovVokDescription::kFlagPrecompositedSkin)) {
        const uint32_t id = DovUtils::GetGameStateTextureID(m_strCompositeTextureName, !m_bHighRes);
        // A precomposited texture that cannot be used is no error: control falls through and the
        // skin is composited from the record.
        if (compositor.CreateSkinQuadrantPrecomposited(m_pTexture, id, m_bHighRes)) return;
    }
    if (m_bHighRes)
        compositor.CreateSkinQuadrantHiRes(m_pTexture, m_nQuadrantNumber, *description);
    else
        compositor.CreateSkinQuadrantLoRes(m_pTexture, m_nQuadrantNumber, *description);
}

void VokTexturePart::Deallocate()
{
    if (m_pTexture != nullptr) m_pTexture->DelRef();
    m_pTexture = nullptr;
}

// Exchanges bare pointers without touching a reference count: the caller takes over the reference
// returned and gives up the one passed in. The names and m_bHighRes stay behind, and Composite
// will use them with the new texture.
ERTexture* VokTexturePart::SwapChangingData(ERTexture* texture)
{
    ERTexture* const held = m_pTexture;
    m_pTexture = texture;
    return held;
}
