// RayPicker: what lies under the remote's pointer. Walls are found by
// casting the pointer's ray against their boxes; the pointer ray starts at
// the camera window's look position and runs through the pointer's
// normalised screen point. Screen positions are pixels of the pointer's
// 640 x 448 screen space. Without a camera window nothing is found.
// Objects are found by colour ids: candidate i is drawn flat in green
// CandidateGreen(i) into a small off-screen picture through the camera
// window, the picture is copied into a texture and read back, and the window
// of pixels round the pointer names the candidates seen there. Each pick
// makes and destroys its own surface, texture and render context.
#pragma once

#include "common/base/core/EBound.h"
#include "common/base/core/EVec.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class E3DWindow;
class EInstance;
class ERC;
class ERenderSurface;
class ETexture;
class EVoksCam;
class IVokInstance;

class RayPicker {
public:
    RayPicker() = default;

    // Collect every counting wall, and let callers widen thin wall boxes.
    void SetMultisamplingOn(bool on) { m_bUseMultisampling = on; }

    // The slab test: true when the ray meets the box and the box is not
    // wholly behind the origin. distance is the parameter (in lengths of
    // dir) where the ray leaves the box, point the place it leaves. An axis
    // the ray barely moves along needs the origin inside the box's extent.
    static bool IntersectRayAABB(EVec3 origin, const EVec3& dir, const EBound3& box, float& distance, EVec3& point);

    // A thin wall is hard to point at edge-on, so a box exactly 1.0 wide in
    // x (else in y) grows by 1.0 on both sides of that axis.
    static EBound3 WidenWallBox(const EBound3& box);

    // The closest visible, standing wall piece the pointer's ray meets
    // beyond the camera's near plane, or null; distance receives its
    // distance and is untouched on a miss. With multisampling every
    // counting wall is appended to walls in level order (the caller clears
    // it); widen takes effect only with multisampling.
    EInstance* FindClosestArchitectureHit(EVoksCam* cam, float screenX, float screenY, float& distance,
                                          std::vector<EInstance*>& walls, bool widen) const;

    // The closest of the candidates whose box the pointer's ray meets beyond
    // the near plane; distance and point are untouched when none counts.
    EInstance* FindClosestBasedOnBBox(const std::vector<EInstance*>& candidates, EVoksCam* cam, float screenX,
                                      float screenY, float& distance, EVec3& point) const;

    // The green that draws candidate index; from 63 on candidates share
    // the last id, so a pixel of it names candidate 63.
    static uint8_t CandidateGreen(size_t index);

    // Draws the candidates flat into the pick picture through the camera
    // window and appends to hits those seen in the window round the pointer
    // (once, in the order first met); floor becomes true when most of the
    // window is background. A person that is not a service person is drawn
    // by the person renderer; anything else needs a model or is skipped.
    // Without a camera window, or when the picture cannot be made, hits and
    // floor are left as they are. walls and unused are not read.
    std::vector<IVokInstance*>& CreateImageMultiSampled(const std::vector<IVokInstance*>& candidates, float screenX,
                                                        float screenY, const std::vector<EInstance*>& walls,
                                                        std::vector<IVokInstance*>& hits, bool& floor,
                                                        bool& unused) const;
    // Points window at a new black surface of the picture's size, selected
    // into rc; the surface, or null when it cannot be made.
    ERenderSurface* InitWindow(E3DWindow& window, ERC* rc) const;
    // The colour (R, G, B, A) of pixel (x, y) of the texture's first level,
    // read inside its update bracket; false, colour untouched, for a pixel
    // outside the level or a texture without storage.
    static bool GetColorFromFrameBuffer(ETexture* texture, int x, int y, uint8_t colour[4]);

    // The pick picture's read-back: rgba is the m_FinalRenderTargetWidth x
    // m_FinalRenderTargetHeight picture, four bytes a pixel (R, G, B, A),
    // rows from the top. The window of m_SamplingValue pixels each side of
    // the pointer's pixel is scanned x outer, y inner; a green of 0 is floor,
    // any other names candidate green >> 2, appended to hits (once, in the
    // order first met) when below candidateCount. floor becomes true when
    // floor pixels are more than half the window, else it is left alone.
    void ReadPickWindow(const uint8_t* rgba, float screenX, float screenY, size_t candidateCount,
                        std::vector<size_t>& hits, bool& floor) const;

    float m_ScreenWidth = 640.0f;
    float m_ScreenHeight = 448.0f;
    uint16_t m_FinalRenderTargetWidth = 128;
    uint16_t m_FinalRenderTargetHeight = 64;
    uint16_t m_RenderTargetBitDepth = 32;
    ETexture* m_RenderTargetTexture = nullptr;
    bool m_bUseMultisampling = false;
    int m_SamplingValue = 5;

private:
    // The pointer's ray; false without a camera window.
    bool PointerRay(float screenX, float screenY, EVec3& origin, EVec3& dir) const;
    // ReadPickWindow over any picture: green(source, x, y) gives a pixel's green.
    using GreenAt = uint8_t (*)(const void* source, int32_t x, int32_t y);
    void ScanPickWindow(GreenAt green, const void* source, float screenX, float screenY, size_t candidateCount,
                        std::vector<size_t>& hits, bool& floor) const;
    // The candidates drawn flat, each in its own green.
    void DrawCandidates(ERC* rc, const std::vector<IVokInstance*>& candidates) const;
};
