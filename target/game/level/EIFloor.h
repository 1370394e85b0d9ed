// EIFloor: the painted floor of a room, a list of tile groups (one per floor
// shader) whose strips of tile quads along a tile row are drawn by one
// display list per group, lit at every vertex from the level's light grid.
// The floors live in a pool of 40, are owned by the registry m_floors and
// are filed by the level under their room (flag 0x10000). The house makes
// them (CreateFloors, EIFloorBuilder.cpp) from the world's floor patterns
// and lets them go (DestroyFloors); the floor painter asks TestCreateFloors
// whether a plan fits the floor budget.
#pragma once

#include "common/base/core/EBound.h"
#include "common/base/core/RedBlackTree.h"
#include "target/game/level/EInstance.h"

#include <cstdint>
#include <new>
#include <vector>

struct CTilePt;
class EDL;
class EHouse;
class ERShader;
class FastAllocPool;

// A run of floor tiles: tile columns c0..c1 (low six bits of m_col0 and
// m_col1) of tile row m_row. A flag in the top two bits of an end makes it a
// half tile: 0x40 a single vertex on row m_row, any other (0x80) on m_row + 1.
struct EFloorStripInfo {
    static constexpr uint8_t kColumnMask = 0x3F;
    static constexpr uint8_t kHalfFlags = 0xC0;
    static constexpr uint8_t kHalfOnThisRow = 0x40;
    static constexpr uint8_t kHalfOnNextRow = 0x80;

    uint8_t m_room = 255;
    uint8_t m_row = 0;
    uint8_t m_col0 = 0;
    uint8_t m_col1 = 0;

    // The four bytes read as one word, in their order.
    uint32_t GetMask() const
    {
        return uint32_t(m_room) << 24 | uint32_t(m_row) << 16 | uint32_t(m_col0) << 8 | m_col1;
    }
    uint8_t GetRow() const { return m_row; }
    uint8_t GetCol0() const { return m_col0; }
    uint8_t GetCol1() const { return m_col1; }
    void SetRow(uint8_t v) { m_row = v; }
    void SetCol0(uint8_t v) { m_col0 = v; }
    void SetCol1(uint8_t v) { m_col1 = v; }

    // The strip's vertices in their order: f(vertex row, vertex column).
    template <class F>
    void ForEachVertex(F&& f) const
    {
        const int32_t c0 = m_col0 & kColumnMask;
        const int32_t c1 = m_col1 & kColumnMask;
        int32_t k = c0;
        int32_t pairs = c1 - c0 + 2;
        if (m_col0 & kHalfFlags) {
            f(HalfRow(m_col0), k);
            ++k;
            --pairs;
        }
        if (m_col1 & kHalfFlags) --pairs;
        for (int32_t i = 0; i < pairs; ++i, ++k) {
            f(int32_t(m_row), k);
            f(int32_t(m_row) + 1, k);
        }
        if (m_col1 & kHalfFlags) f(HalfRow(m_col1), k);
    }
    int32_t CountVertices() const
    {
        int32_t n = 0;
        ForEachVertex([&n](int32_t, int32_t) { ++n; });
        return n;
    }

private:
    int32_t HalfRow(uint8_t col) const { return (col & kHalfFlags) == kHalfOnThisRow ? m_row : m_row + 1; }
};

// The vertices of vertex row m_row, columns m_start to m_end inclusive.
struct EFloorVertexSpan {
    uint8_t m_row = 0;
    uint8_t m_start = 0;
    uint8_t m_end = 0;
};

// One strip's vertex data: m_numVertices records of 16 bytes, the colours
// (R, G, B, A per vertex) from the 32-byte boundary after them, then what
// the builder keeps beside them. The builder's float arrays in the block
// are named by their own pointers (null until built).
struct EFloorTileStrip {
    static constexpr int32_t kVertexRecordBytes = 16;
    static int32_t ColourOffset(int32_t numVertices) { return (numVertices * kVertexRecordBytes + 31) & ~31; }
    uint8_t* Colours() const { return m_vertexData ? m_vertexData + ColourOffset(m_numVertices) : nullptr; }

    EFloorStripInfo m_strip;
    int32_t m_numVertices = 0;
    uint8_t* m_vertexData = nullptr;
    int32_t m_vertexDataSize = 0;
    float* m_positions = nullptr;  // x, y, z and a spare per vertex
    float* m_texcoords = nullptr;  // s, t per vertex
};

struct EFloorTileGroup {
    EFloorTileGroup* m_next = nullptr;
    EDL* m_dl = nullptr;
    int32_t m_numStrips = 0;
    EFloorTileStrip* m_strips = nullptr;
    ERShader* m_shaderResource = nullptr;
    bool m_isCeiling = false;
};

class EIFloor : public EInstance {
    ESTORABLE_DECLARE_WITH_DESTRUCT(EIFloor)

public:
    static constexpr uint32_t kFloorFlag = EInstance::kFloor;
    static constexpr int32_t kPoolFloors = 40;
    static constexpr int32_t kMaxRoomIDs = 64;
    // The lighting buffer's side, the light grid's.
    static constexpr int32_t kLightSide = 63;
    // The ceiling pass's shader; the demo data set holds it.
    static constexpr uint32_t kCeilingShaderID = 0x5A1C0F10;

    // From the pool; null while there is none or it is full.
    static void* operator new(size_t size) noexcept;
    static void* operator new(size_t size, const std::nothrow_t&) noexcept { return operator new(size); }
    static void* operator new(size_t, void* p) noexcept { return p; }
    static void operator delete(void* p) noexcept;
    static void operator delete(void*, void*) noexcept {}

    EIFloor();
    ~EIFloor() override;

    const char* GetInstName(InstType& kind) override
    {
        kind = kInstFloor;
        return "I'm an EIFloor obj";
    }
    uint32_t GetNumRoomID() override { return uint32_t(m_numRoomID) & 0xFFFF; }
    void Update() override {}
    void DoLightingCalculation() override;
    uint32_t VisibilityTest(E3DWindow& window) override;
    // The tiles' bounds, which the frame culls and occludes by.
    const EBound3* GetBounds() const override { return &m_boundingBox; }
    void Draw(ELevelDrawData& data) override;
    void DrawShadow(ELevelDrawData& data) override;
    void DrawStencil(ELevelDrawData& data, int value);
    // Out of its level; every group, strip, list and shader reference freed.
    void Cleanup();

    // The floor budget over the world as it stands.
    static bool TestCreateFloors();
    // The table emptied, then the floors of the house's rooms built.
    static void CreateFloors(EHouse* house);
    static void DestroyFloors();
    static void LoadCeilingShader();
    static void UnloadCeilingShader();
    static void CreatePool();

    uint32_t m_roomID = 0;
    int32_t m_numRoomID = 0;
    uint16_t m_roomIDList[kMaxRoomIDs] = {};
    EFloorTileGroup* m_tileGroups = nullptr;
    int32_t m_numVertexSpans = 0;
    EFloorVertexSpan* m_vertexSpans = nullptr;
    EBound3 m_boundingBox{EVec3(0.0f), EVec3(0.0f)};
    float m_occludeHeight = -100.0f;
    uint8_t m_isCulled = 1;
    float m_ceilingOpacity = 0.0f;
    uint8_t m_isCeilingDrawPass = 0;

    static TRedBlackTree<uint32_t, EIFloor*> m_floors;
    static inline ERShader* m_sCeilingShader = nullptr;
    static inline bool m_bRebuildFloors = false;
    static inline int32_t m_nAlloced = 0;

private:
    void DeleteGroups();
};

extern FastAllocPool* g_eIFloorAllocPool;
extern void* g_pFloorAllocPoolBuffer;

// One run of equal floor pattern and room along a tile row: tile row x
// (the vertex row), tile columns y0..y1 (the vertex columns).
struct EFloorRun {
    uint8_t pattern = 0;
    uint16_t room = 0;
    uint8_t row = 0;
    uint8_t col0 = 0;
    uint8_t col1 = 0;
};

// The floor shader table: per floor pattern its shader and the strips
// found, which the builder fills; and the floor budget.
class EFloorShdTblNode {
public:
    static constexpr int32_t kMaxPatterns = 72;
    static constexpr int32_t kMaxLightingLists = 40;
    // A plan of this many runs or more does not fit.
    static constexpr int32_t kMaxRuns = 400;
    static constexpr uint8_t kNoPattern = 255;

    EFloorShdTblNode() = default;
    // The strips go; a shader still held is not let go at exit, when its
    // manager may be gone already.
    ~EFloorShdTblNode() = default;
    EFloorShdTblNode(const EFloorShdTblNode&) = delete;
    EFloorShdTblNode& operator=(const EFloorShdTblNode&) = delete;

    void CleanUp();
    static void EmptyTable();
    static bool PreviewTable();
    // An object on the tile hides the floor.
    static bool CheckForObjectsInFloor(const CTilePt& pt);
    // The runs that count toward the budget, row by row; none without a
    // world.
    static std::vector<EFloorRun> FindRuns();

    ERShader* m_pShader = nullptr;
    std::vector<EFloorStripInfo> m_stripList;

    static EFloorShdTblNode _eFloorOrderTable[kMaxPatterns];
    static std::vector<EFloorStripInfo> m_stripsForLighting[kMaxLightingLists];
    static inline bool m_bTableInited = false;
};
