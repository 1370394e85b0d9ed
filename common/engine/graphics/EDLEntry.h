// EDLEntry: one entry of a command list, the unit that render contexts write
// and executors and the tracer read. Lists live in memory only, in host
// order. An entry is 16 bytes: byte 0 the opcode, bytes 1-3 `db`, bytes 2-3
// `dn`, bytes 4-7 `dw` or `df`, and bytes 8-15 a pointer-width slot holding
// whatever pointer the command names. A command of several entries keeps its
// extra payload as one struct from its second entry on; those structs are
// declared here once, for recorder, tracer and executor alike.
#pragma once

#include "common/base/core/EVec.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

class EDL;
class ERenderSurface;
class EMovie;
class ETexture;

enum EDLOp : uint8_t {
    kDLTriStrip = 0,
    kDLTriFan = 1,
    kDLTriList = 2,
    kDLQuadList = 3,
    kDLPointList = 4,
    kDLSpriteList = 5,
    kDLDisplayList = 6,
    kDLGoto = 7,
    kDLEnd = 8,
    kDLViewport = 9,
    kDLScissor = 11,
    kDLModelMatrices = 12,
    kDLViewMatrix = 13,
    kDLProjectionMatrix = 14,
    kDLWindowMatrix = 15,
    kDLTextureMatrix = 16,
    kDLTexture = 17,
    kDLEnableGeometryModes = 18,
    kDLDisableGeometryModes = 19,
    kDLSetGeometryModes = 20,
    kDLEnableRasterModes = 21,
    kDLDisableRasterModes = 22,
    kDLSetRasterModes = 23,
    kDLLights = 24,
    kDLSendGSDisplayList = 25,
    kDLLineList = 26,
    kDLLineStrip = 27,
    kDLSaveState = 28,
    kDLRestoreState = 29,
    kDLCallbackParam = 30,
    kDLCallback = 31,
    kDLGEList = 32,
    kDLRect = 33,
    kDLModelMatrixIndices = 34,
    kDLMaterial = 35,
    kDLMipMapSetup = 36,
    kDLRecalcMatrices = 37,
    kDLDebug = 38,
    kDLSetMipMap = 39,
    kDLGeometrySetup = 40,
    kDLDirectRect = 41,
    kDLTriStripPacked = 42,
    kDLZTest = 43,
    kDLAlphaTest = 44,
    kDLRenderSurface = 45,
    kDLVertex = 46,
    kDLTriIndexed = 47,
    kDLSaveImageData = 48,
    kDLPointListPacked = 49,
    kDLSpriteListPacked = 50,
    kDLSetCombineMode = 51,
    kDLSetBlendMode = 52,
    kDLNoOp = 53,
    kDLClipRect = 54,
    kDLMovieFrame = 55,
    kDLTriStripPackedInt = 56,
    kDLVerifyMpg = 57,
    kDLRectList = 58,
    kDLRectListRot = 59,
    kDLParticleList = 60,
    kDLParticleListRot = 61,
    kDLLineStreakList = 62,
    kDLSetAlpha = 63,
    kDLCopyScreenToTexture = 64,
    kDLStencil = 65,
    // 66-76 belong to the console's own context and executor.
    kDLOpCount = 77,  // an opcode this high or higher stops every walk
};

class EDLEntry {
public:
    static constexpr int kSize = 16;

    uint8_t GetCommand() const { return m_bytes[0]; }
    void SetCommand(uint8_t op) { m_bytes[0] = op; }

    // db[i] is byte 1 + i.
    uint8_t GetDb(int i) const { return m_bytes[1 + i]; }
    void SetDb(int i, uint8_t v) { m_bytes[1 + i] = v; }
    uint16_t GetDn() const { return Load<uint16_t>(2); }
    void SetDn(uint16_t v) { Store(2, v); }
    uint32_t GetDw() const { return Load<uint32_t>(4); }
    void SetDw(uint32_t v) { Store(4, v); }
    float GetDf() const { return Load<float>(4); }
    void SetDf(float v) { Store(4, v); }
    // db2[i] is byte 4 + i.
    uint8_t GetDb2(int i) const { return m_bytes[4 + i]; }
    void SetDb2(int i, uint8_t v) { m_bytes[4 + i] = v; }

    template <class P>
    P GetPtr() const
    {
        static_assert(std::is_pointer_v<P>);
        return Load<P>(8);
    }
    template <class P>
    void SetPtr(P p)
    {
        static_assert(std::is_pointer_v<P>);
        Store(8, p);
    }

    void Clear() { std::memset(m_bytes, 0, sizeof m_bytes); }

private:
    template <class T>
    T Load(int offset) const
    {
        T v;
        std::memcpy(&v, m_bytes + offset, sizeof v);
        return v;
    }
    template <class T>
    void Store(int offset, T v)
    {
        std::memcpy(m_bytes + offset, &v, sizeof v);
    }

    alignas(8) uint8_t m_bytes[kSize];
};

static_assert(sizeof(EDLEntry) == EDLEntry::kSize);
static_assert(sizeof(void*) <= 8);

// A segment: 511 entries of commands and the last for the jump onwards.
constexpr int kDLSegmentEntries = 512;
constexpr int kDLSegmentBytes = kDLSegmentEntries * EDLEntry::kSize;
constexpr int kDLSegmentAlign = 32;

// Payloads of the commands that span several entries, in the order of their
// fields; each starts at the command's second entry.
struct EDLRectData {  // Rect, 8 entries
    EVec2 vUpperLeft;
    EVec2 vLowerRight;
    EVec2 vUpperLeftTC;
    EVec2 vLowerRightTC;
    EVec4 vColor;
    float depth;
};

struct EDLDirectRectData {  // DirectRect, 6 entries
    EVec2 vPos;
    EVec2 vScale;
    EVec4 vColor;
    float depth;
};

// TriStripPacked, PointListPacked, SpriteListPacked, TriStripPackedInt and
// Vertex, 4 entries: the vertex count is the first entry's dw. The console's
// own context also writes TriStripPacked and QuadList with db[0] set for two
// texture-coordinate sets and a prebuilt display list in the first entry's
// pointer slot, its byte size in extra; this recorder leaves all three 0.
struct EDLPackedVertsData {
    const void* positions;
    const void* texcoords;
    const uint8_t* colors;
    const int8_t* normals;
    const uint8_t* weights;
    int32_t extra;  // Vertex: the first position; TriStripPackedInt: 0
};

struct EDLClipRectData {  // ClipRect, 3 entries
    float left, top, right, bottom;
};

// RectList and RectListRot, 4 entries: db[0] zero, dn the count, the
// rectangles in the pointer slot.
struct EDLRectListData {
    EVec4 vColor;
    float depth;
};
// The most rectangles one RectList or RectListRot carries: its count is
// dn's 16 bits, so a larger batch goes as several commands.
constexpr int kDLMaxRectsPerCommand = 0xFFFF;

// LineStreakList, 5 entries: the count is the first entry's dw. No pointer
// to the streaks: the executor draws nothing for them.
struct EDLLineStreakData {
    EVec4 vStartColor;
    EVec4 vEndColor;
};

// CopyScreenToTexture, 4 entries: the texture in the pointer slot.
struct EDLCopyScreenData {
    int32_t rect2, rect1, rect3, rect0;  // the rectangle's third, second, fourth and first components
    int32_t x, y;
};

// The entries a command of payload T takes: its first and enough after it.
template <class T>
constexpr int EDLEntriesFor()
{
    return 1 + int((sizeof(T) + EDLEntry::kSize - 1) / EDLEntry::kSize);
}

template <class T>
void WriteDLPayload(EDLEntry* first, const T& payload)
{
    static_assert(std::is_trivially_copyable_v<T>);
    std::memcpy(static_cast<void*>(first + 1), &payload, sizeof payload);
}

template <class T>
T ReadDLPayload(const EDLEntry* first)
{
    static_assert(std::is_trivially_copyable_v<T>);
    T payload;
    std::memcpy(&payload, static_cast<const void*>(first + 1), sizeof payload);
    return payload;
}

// The entries each command takes, as written by the device-independent
// context; 0 for opcodes it never writes.
constexpr int kDLEntriesRect = 8;
constexpr int kDLEntriesDirectRect = 6;
constexpr int kDLEntriesPacked = 4;
constexpr int kDLEntriesClipRect = 3;
constexpr int kDLEntriesRectList = 4;
constexpr int kDLEntriesLineStreak = 5;
constexpr int kDLEntriesCopyScreen = 4;

static_assert(EDLEntriesFor<EDLRectData>() <= kDLEntriesRect);
static_assert(EDLEntriesFor<EDLDirectRectData>() <= kDLEntriesDirectRect);
static_assert(EDLEntriesFor<EDLPackedVertsData>() <= kDLEntriesPacked);
static_assert(EDLEntriesFor<EDLClipRectData>() <= kDLEntriesClipRect);
static_assert(EDLEntriesFor<EDLRectListData>() <= kDLEntriesRectList);
static_assert(EDLEntriesFor<EDLLineStreakData>() <= kDLEntriesLineStreak);
static_assert(EDLEntriesFor<EDLCopyScreenData>() <= kDLEntriesCopyScreen);

// How many entries the command at `entry` takes, as the executor advances.
int EDLCommandEntries(uint8_t op);
