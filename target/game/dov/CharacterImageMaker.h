// CharacterImageMaker: renders a posed person off screen into a small
// texture: a 32 x 32 request is rendered at 64 x 64 and halved, the picture
// is flipped, optionally toned sepia, its magenta key colour replaced by a
// background (a texture, the catalogue colour or transparent black), and it
// is converted to 8 bits with a palette, 16 or 32 bits. One maker makes one
// picture on its caller's stack; it never owns the model. Application
// thread only (it opens a render context and flushes the graphics).
#pragma once

#include "common/base/core/EVec.h"
#include "common/engine/graphics/EAnimController.h"
#include "common/engine/graphics/ELights.h"
#include "target/game/dov/DovUtils.h"

#include <cstdint>

class EIStaticModel;
class ERC;
class ERTexture;
class EShader;
class ETexture;
class VokModelMorvo;

class CharacterImageMaker {
public:
    static const EVec4 kDefaultBackgroundColor;
    static const EVec3 kDefaultLightAmbientColor;
    static constexpr int32_t kNumDefaultDirLights = 3;
    static const EVec3 kDefaultDirLightColor[kNumDefaultDirLights];
    static const EVec3 kDefaultDirLightDir[kNumDefaultDirLights];
    static const EVec3 kDefaultCameraPos;
    static const EVec3 kDefaultCameraTarget;
    static const EVec3 kDefaultCameraUp;
    static constexpr float kDefaultCameraFOV = 14.0f;
    // Red, green, blue, alpha.
    static constexpr uint8_t kClearPinkArray[4] = {255, 0, 255, 0};
    static constexpr uint8_t kCatalogBackgroundColorArray[4] = {90, 90, 110, 0};
    // Shadow-map mode renders at this size and depth whatever was asked.
    static constexpr uint32_t kShadowMapImageSize = 128;

    CharacterImageMaker();
    virtual ~CharacterImageMaker();
    CharacterImageMaker(const CharacterImageMaker&) = delete;
    CharacterImageMaker& operator=(const CharacterImageMaker&) = delete;

    virtual void RenderCharacter(ERC* rc);
    virtual void Reset() {}
    virtual void SetModel(eBodyPart, const EIStaticModel*) {}
    virtual void SetPortraitModels() {}
    virtual void SetSpecies(eSpecies) {}

    void OverrideImageSize(uint32_t width, uint32_t height, uint32_t depth);
    void OverridePose(uint32_t animId) { m_animId = animId; }
    void OverrideCamera(const EVec3& pos, const EVec3& target, const EVec3& up, float fov);
    // 0 only releases the current background.
    void OverrideBackground(uint32_t textureId);
    void SetSkinShader(EShader* shader) { m_pSkinShader = shader; }
    void SetUseShadowMapAsRenderSurface(bool b) { m_bUseShadowMapAsRenderSurface = b; }
    void SetSepia(bool b) { m_bSepia = b; }

    // A new texture the caller owns, or null.
    ETexture* CreateImage(bool bCatalogThumbnail);

    // Destroys a texture, flushing the graphics first when the device asks.
    static void DestroyTexture(ETexture* texture);
    // Whether a 32-bit texel (R, G, B, A) shows the key colour behind the person.
    static bool IsBackgroundTexel32(const uint8_t* c);

    uint32_t GetWidth() const { return m_width; }
    uint32_t GetHeight() const { return m_height; }
    uint32_t GetDepth() const { return m_depth; }
    uint32_t GetAnimId() const { return m_animId; }
    eSpecies GetSpecies() const { return m_nSpecies; }
    const EVec3& GetCameraPos() const { return m_camPos; }
    const EVec3& GetCameraTarget() const { return m_camTarget; }
    float GetCameraFOV() const { return m_camFOV; }
    bool GetUseShadowMapAsRenderSurface() const { return m_bUseShadowMapAsRenderSurface; }
    const ELights& GetLights() const { return m_lights; }

protected:
    virtual void PoseCharacter(ERC*) {}
    void ReleaseBackground();
    void SetDefaultLightsAndCamera();

    uint32_t m_width = 32;
    uint32_t m_height = 32;
    uint32_t m_depth = 8;
    bool m_bSepia = false;
    bool m_bUseShadowMapAsRenderSurface = false;
    EAnimController m_ac;
    eSpecies m_nSpecies = Character::kVokFemale;
    EShader* m_pSkinShader = nullptr;
    ELights m_lights;
    EVec3 m_camPos;
    EVec3 m_camTarget;
    EVec3 m_camUp;
    float m_camFOV = kDefaultCameraFOV;
    uint32_t m_animId = 0;
    ERTexture* m_pBackgroundTexture = nullptr;
    VokModelMorvo* m_pVokModel = nullptr;

private:
    ETexture* CreateImage32x32(bool bCatalogThumbnail);
    // Renders at the current size into a 32-bit (or 16-bit) texture, flipped.
    ETexture* RenderToTexture();
    ETexture* CopyToFinalImage(ETexture* pOriginalTexture, bool bCatalogThumbnail);
};
