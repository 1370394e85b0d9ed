#include "common/engine/ngc/ENgcMovie.h"

#include "common/base/core/EFile.h"
#include "common/base/tovalloc/OvHeap.h"
#include "common/engine/ngc/ENgcReset.h"
#include "platform/gx/GX.h"
#include "platform/os/OSCache.h"

#include <cstring>

bool ENgcMovie::Load(EFile* file, uint32_t start, uint32_t length, uint32_t id)
{
    m_loaded = file && length > 0 && uint64_t(start) + length <= file->GetLength();
    m_pFile = file;
    m_start = start;
    m_length = length;
    m_id = id;
    Reset();
    return m_loaded;
}

void ENgcMovie::Start(int x, int y)
{
    m_startX = x;
    m_startY = y;
    m_started = true;
    m_stopped = false;
}

void ENgcMovie::Stop() { m_stopped = true; }

void ENgcMovie::Reset()
{
    m_started = false;
    m_stopped = false;
    m_frames = 0;
}

bool ENgcMovie::IsFinished() { return !m_loaded || m_frames >= s_standInFrames; }

void ENgcMovie::Update()
{
    const bool playing = !IsFinished() && m_started && !m_stopped;
    EMovie::Update();
    if (playing) ++m_frames;
}

namespace {

// Planes are 8-bit intensity textures; the processor reads them from
// 32-byte aligned memory.
constexpr uint32_t kPlaneAlignment = 32;
constexpr uint8_t kBlackLuminance = 0;
constexpr uint8_t kNeutralChroma = 128;

}  // namespace

ENgcMovie::~ENgcMovie() { FreePlanes(); }

void ENgcMovie::FreePlanes()
{
    for (uint8_t*& plane : m_planes) {
        if (!plane) continue;
        MainHeap()->Free(plane);
        plane = nullptr;
    }
}

uint16_t ENgcMovie::PlaneWidth(Plane plane) const
{
    return uint16_t(plane == kLuminance ? m_MovieX : m_MovieX / 2);
}

uint16_t ENgcMovie::PlaneHeight(Plane plane) const
{
    return uint16_t(plane == kLuminance ? m_MovieY : m_MovieY / 2);
}

uint32_t ENgcMovie::PlaneBytes(Plane plane) const
{
    return GXGetTexBufferSize(PlaneWidth(plane), PlaneHeight(plane), GX_TF_I8, GX_FALSE, 0);
}

bool ENgcMovie::SetFrameSize(uint16_t width, uint16_t height)
{
    FreePlanes();
    m_MovieX = 0;
    m_MovieY = 0;
    if (width == 0 || height == 0 || width % 2 != 0 || height % 2 != 0) return false;
    m_MovieX = width;
    m_MovieY = height;
    for (int i = 0; i < kPlaneCount; ++i) {
        const uint32_t bytes = PlaneBytes(Plane(i));
        m_planes[i] = static_cast<uint8_t*>(MainHeap()->MallocAlignedWrapper(bytes, kPlaneAlignment, 0, 0));
        if (!m_planes[i]) {
            FreePlanes();
            m_MovieX = m_MovieY = 0;
            return false;
        }
    }
    FillPlane(kLuminance, kBlackLuminance);
    FillPlane(kChromaBlue, kNeutralChroma);
    FillPlane(kChromaRed, kNeutralChroma);
    return true;
}

void ENgcMovie::FillPlane(Plane plane, uint8_t value)
{
    if (plane < 0 || plane >= kPlaneCount || !m_planes[plane]) return;
    std::memset(m_planes[plane], value, PlaneBytes(plane));
    DCFlushRange(m_planes[plane], PlaneBytes(plane));
}

bool ENgcMovie::GetNextFrame()
{
    if (s_bShuttingDown || !m_planes[kLuminance]) return false;
    for (int i = 0; i < kPlaneCount; ++i) {
        const Plane plane = Plane(i);
        GXTexObj texture;
        GXInitTexObj(&texture, m_planes[i], PlaneWidth(plane), PlaneHeight(plane), GX_TF_I8, GX_CLAMP, GX_CLAMP,
                     GX_FALSE);
        GXInitTexObjLOD(&texture, GX_LINEAR, GX_LINEAR, 0.0f, 0.0f, 0.0f, GX_FALSE, GX_FALSE, GX_ANISO_1);
        GXLoadTexObj(&texture, GXTexMapID(GX_TEXMAP0 + i));
    }
    const int16_t left = int16_t(m_startX), top = int16_t(m_startY);
    const int16_t right = int16_t(m_startX + m_MovieX), bottom = int16_t(m_startY + m_MovieY);
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    GXPosition3s16(left, top, 0);
    GXTexCoord2s16(0, 0);
    GXPosition3s16(right, top, 0);
    GXTexCoord2s16(1, 0);
    GXPosition3s16(right, bottom, 0);
    GXTexCoord2s16(1, 1);
    GXPosition3s16(left, bottom, 0);
    GXTexCoord2s16(0, 1);
    return true;
}
