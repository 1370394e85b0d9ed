/*
 * Sets how a finished frame leaves the embedded frame buffer and makes the copies at the end of
 * each frame. Init fills the filter and sample settings that BeginFullScenePass later sends, and
 * reserves the memory that EndFrame fills and GetPreviousFrameBuffer hands out. That memory is
 * null until an Init succeeds, so a caller of the getter must be ready for null.
 */
#include "common/engine/ngc/NGCRendererAAImpl.h"

#include "common/base/tovalloc/OvHeap.h"

#include <algorithm>

namespace {

constexpr size_t kPrevFrameAlignment = 32;
constexpr const char* kPrevFrameNote = "previous frame";

}  // namespace

NGCRendererAAImpl::~NGCRendererAAImpl() { ReleaseForTest(); }

void NGCRendererAAImpl::ReleaseForTest()
{
    // The null test lets the destructor run after an earlier release without freeing twice.
    if (!m_prevFrameTexMem) return;
    MainHeap()->Free(m_prevFrameTexMem);
    m_prevFrameTexMem = nullptr;
    OvHeap::NoteKeptForLife(MainHeap(), kPrevFrameNote, 0);
}

void NGCRendererAAImpl::Init()
{
    std::copy_n(kVerticalFilterOn, 7, m_renderMode.vfilter);
    m_renderMode.aa = false;
    for (int i = 0; i < 12; ++i) std::copy_n(kAASamplePatternOn[i], 2, m_renderMode.sample_pattern[i]);
    // A repeated Init refreshes the settings above but keeps the memory. After a failed allocation
    // the pointer is still null, so the next call tries again.
    if (m_prevFrameTexMem) return;
    // A 640 by 480 frame needs a 320 by 240 texture, which at two bytes a texel is 153600 bytes.
    const uint32_t size = GXGetTexBufferSize(uint16_t(m_renderMode.fbWidth / 2), uint16_t(m_renderMode.efbHeight / 2),
                                             kPrevFrameFormat, GX_FALSE, 0);
    m_prevFrameTexMem = static_cast<uint8_t*>(MainHeap()->MallocAlignedWrapper(size, kPrevFrameAlignment, 0, 0));
    if (m_prevFrameTexMem) OvHeap::NoteKeptForLife(MainHeap(), kPrevFrameNote, size);
}

void NGCRendererAAImpl::BeginFullScenePass(int)
{
    GXSetDither(GX_TRUE);
    GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
    GXSetCopyFilter(GX_FALSE, m_renderMode.sample_pattern, GX_TRUE, m_renderMode.vfilter);
    GXSetScissor(0, 0, m_renderMode.fbWidth, m_renderMode.xfbHeight);
    GXSetScissorBoxOffset(0, 0);
}

void NGCRendererAAImpl::EndFrame()
{
    const uint16_t width = m_renderMode.fbWidth;
    const uint16_t height = m_renderMode.efbHeight;
    // Without its memory the half-size copy is skipped rather than written
    // through a null pointer.
    if (m_bCopyPrevFrame && m_prevFrameTexMem) {
        GXSetTexCopySrc(0, 0, width, height);
        // The box filter halves the destination: the texture is half size.
        GXSetTexCopyDst(width, height, kPrevFrameFormat, GX_TRUE);
        GXCopyTex(m_prevFrameTexMem, GX_FALSE);
    }
    // The display copy must come last, because it clears the embedded buffer that the half-size
    // copy reads.
    GXSetDispCopySrc(0, 0, width, height);
    GXCopyDisp(m_xFrameBuffer, GX_TRUE);
}

void* NGCRendererAAImpl::GetPreviousFrameBuffer(int* width, int* height) const
{
    // The size is reported even when the returned pointer is null.
    if (width) *width = m_renderMode.fbWidth / 2;
    if (height) *height = m_renderMode.efbHeight / 2;
    return m_prevFrameTexMem;
}

bool NGCRendererAAImpl::EnablePrevFrameCopy(bool on)
{
    const bool previous = m_bCopyPrevFrame;
    m_bCopyPrevFrame = on;
    return previous;
}

bool NGCRendererAAImpl::ForceDisableAA(bool on)
{
    const bool previous = m_forceDisabled;
    m_forceDisabled = on;
    return previous;
}
