// The movie's picture on screen: the displayed frame's three planes on one
// quad, the renderer having set up the colour conversion.
#include "common/engine/ngc/ENgcMoviePlayer.h"

#include "platform/gx/GX.h"
#include "platform/os/OSInterrupt.h"

namespace ngcmovie {

void THPGXYuv2RgbSetup(const GXRenderModeObj&) {}

void THPGXYuv2RgbDraw(uint8_t* yTexture, uint8_t* uTexture, uint8_t* vTexture, int16_t x, int16_t y,
                      uint16_t textureWidth, uint16_t textureHeight, uint16_t width, uint16_t height)
{
    uint8_t* const planes[3] = {yTexture, uTexture, vTexture};
    // Y, U and V go to texture maps 0, 1 and 2 in that order. The images are 4:2:0, so a 640 by
    // 480 picture has 320 by 240 chroma planes.
    for (int i = 0; i < 3; ++i) {
        const uint16_t w = i == 0 ? textureWidth : uint16_t(textureWidth / 2);
        const uint16_t h = i == 0 ? textureHeight : uint16_t(textureHeight / 2);
        GXTexObj texture;
        GXInitTexObj(&texture, planes[i], w, h, GX_TF_I8, GX_CLAMP, GX_CLAMP, GX_FALSE);
        GXInitTexObjLOD(&texture, GX_NEAR, GX_NEAR, 0.0f, 0.0f, 0.0f, GX_FALSE, GX_FALSE, GX_ANISO_1);
        GXLoadTexObj(&texture, GXTexMapID(GX_TEXMAP0 + i));
    }
    const int16_t right = int16_t(x + width), bottom = int16_t(y + height);
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    GXPosition3s16(x, y, 1);
    GXTexCoord2s16(0, 0);
    GXPosition3s16(right, y, 1);
    GXTexCoord2s16(1, 0);
    GXPosition3s16(right, bottom, 1);
    GXTexCoord2s16(1, 1);
    GXPosition3s16(x, bottom, 1);
    GXTexCoord2s16(0, 1);
}

int32_t PlayerDrawCurrentFrame(const GXRenderModeObj& rmode, uint32_t x, uint32_t y, uint32_t width,
                               uint32_t height)
{
    const THPPlayer& p = ActivePlayer;
    // PlayControl swaps the displayed set at the retrace interrupt. During play the set picked
    // here stays intact after the lock ends, since a replaced one is reused only through
    // PlayerDrawDone.
    const bool level = OSDisableInterrupts();
    const THPTextureSet* const set = p.open ? p.dispTextureSet : nullptr;
    OSRestoreInterrupts(level);
    if (!set) return -1;
    THPGXYuv2RgbSetup(rmode);
    THPGXYuv2RgbDraw(set->ytexture, set->utexture, set->vtexture, int16_t(x), int16_t(y),
                     uint16_t(p.videoInfo.Get<THPVideoInfoLayout::xSize>()),
                     uint16_t(p.videoInfo.Get<THPVideoInfoLayout::ySize>()), uint16_t(width), uint16_t(height));
    const uint32_t frames = p.header.Get<THPHeaderLayout::numFrames>();
    // Frame numbers count from the starting frame and run on through loops: started at 10 of 100,
    // number 95 is frame 5.
    return int32_t(uint32_t(p.initReadFrame + set->frameNumber) % frames);
}

void PlayerDrawDone()
{
    // The graphics processor may still be reading a used set, so none goes back to the decoder
    // before it has finished.
    GXDrawDone();
    while (THPTextureSet* const used = PopUsedTextureSet()) PushFreeTextureSet(used);
}

}  // namespace ngcmovie
