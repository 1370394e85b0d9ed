// The octree colour quantizers: they reduce the colours of an image to a
// palette of at most 256 entries and then map each colour to its entry.
// ERTQuantize works on RGB (eight children a node), ERTQuantize4D on RGBA
// (sixteen); both can work in a luminance-weighted YUV space. Use follows one
// order: Init, AddPixel for every pixel, Compute, then any number of palette
// and closest-colour queries, and Deallocate or destruction. The texture
// utilities quantise 32-bit textures with the RGBA tree; portraits use the
// RGB tree in YUV space. One thread uses a quantizer.
#pragma once

#include "common/base/core/EMat4.h"

#include <cstddef>
#include <cstdint>

class IRTQuantize {
public:
    // alloc takes a byte count; a null alloc or free means both are MainHeap's.
    using AllocFn = void* (*)(uint32_t bytes);
    using FreeFn = void (*)(void* p);

    virtual bool Init(uint32_t maxColors, uint32_t memory, AllocFn alloc, FreeFn free, bool yuv) = 0;
    // R, G, B (and A for RGBA) bytes of one pixel.
    virtual void AddPixel(const uint8_t* pixel) = 0;
    virtual void Compute() = 0;
    virtual uint32_t GetPaletteSize() const = 0;
    // R, G, B (and A) bytes of an entry.
    virtual void GetPaletteEntry(int32_t index, uint8_t* out) const = 0;
    virtual int32_t GetClosestColor(const uint8_t* pixel) = 0;
    virtual void Deallocate() = 0;
    virtual ~IRTQuantize() = default;
};

// Nodes are host objects in one array; index 0 is never used and means none.
// A free node keeps the next free node's index in `parent`.
struct ERTQNode {
    EVec3 vMidColor;    // centre of the node's cube
    EVec3 vTotalColor;  // sum of colour x count of the pixels stored here
    uint32_t number_colors;
    uint32_t number_unique;
    uint16_t parent;
    uint16_t child[8];
    uint8_t children;  // mask of present children
    uint8_t level;
    uint8_t color_number;
    uint8_t id;  // index in the parent's child array
};

struct ERTQ4Node {
    float vTotalColor[4];
    uint32_t number_colors;
    uint32_t number_unique;
    uint16_t parent;
    uint16_t child[16];
    uint16_t children;
    uint16_t vMidColor[4];  // 8.8 fixed point: floor(256 x centre)
    uint8_t level;
    uint8_t color_number;
    uint8_t id;
};

struct ERTQCacheNode {
    uint32_t color;  // the packed pixel
    int32_t data;    // pixel count while adding; palette index (-1: none yet) after Compute
};

// The tree and cache both quantizers share; Traits give the node kind, the
// dimension and the node budget's divisor.
template <class Traits>
class TRTQuantize : public IRTQuantize {
public:
    using Node = typename Traits::Node;
    static constexpr int kDims = Traits::kDims;
    static constexpr int kChildren = 1 << kDims;
    static constexpr uint32_t kCacheSize = 511;
    static constexpr uint32_t kMaxPalette = 256;
    static constexpr uint32_t kLeafDepth = 10;
    // Node indices are 16-bit.
    static constexpr uint32_t kMaxNodeBudget = 65535;

    TRTQuantize();
    ~TRTQuantize() override;
    TRTQuantize(const TRTQuantize&) = delete;
    TRTQuantize& operator=(const TRTQuantize&) = delete;

    // False when the node array cannot be had, when the budget is 11 nodes or
    // fewer (the tree prunes itself with ten nodes to spare, so a smaller one
    // would prune for ever), or when no colour is asked for.
    bool Init(uint32_t maxColors, uint32_t memory, AllocFn alloc, FreeFn free, bool yuv) override;
    void AddPixel(const uint8_t* pixel) override;
    void Compute() override;
    uint32_t GetPaletteSize() const override { return m_nColors; }
    void GetPaletteEntry(int32_t index, uint8_t* out) const override;
    int32_t GetClosestColor(const uint8_t* pixel) override;
    void Deallocate() override;

    // The budget for a byte count: floor(memory / divisor) - 1, capped.
    static uint32_t NodeBudgetFor(uint32_t memory);

    uint32_t GetMaxNodes() const { return m_maxNodes; }
    uint32_t GetNodeCount() const { return m_nNodes; }
    uint32_t GetDepth() const { return m_depth; }
    // Closest-colour queries that searched the palette rather than the cache.
    uint32_t GetSearchCount() const { return m_searches; }

    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* p) noexcept;

protected:
    struct WorkColor {
        float v[4];
    };

    void InitializeCube();
    uint16_t InitializeNode(uint8_t id, uint8_t level, uint16_t parent);
    void FlushAdd(uint32_t key, uint32_t count);
    WorkColor TransformToWorking(const uint8_t* pixel) const;
    void Classify(const WorkColor& c, uint32_t n);
    void PruneLevel(uint16_t node);
    void PruneChild(uint16_t node);
    void Reduction();
    void Reduce(uint16_t node);
    void MColormap(uint16_t node);
    void ClosestColor(uint16_t node);
    void FreeNode(uint16_t node);
    Node& N(uint16_t index) { return m_pNodes[index]; }
    const Node& N(uint16_t index) const { return m_pNodes[index]; }

    EMat4 m_mTrans;
    EMat4 m_mInvTrans;
    ERTQCacheNode m_cache[kCacheSize];
    AllocFn m_pfnAlloc = nullptr;
    FreeFn m_pfnFree = nullptr;
    uint16_t m_root = 0;
    uint16_t m_nFreeNodeHead = 1;
    Node* m_pNodes = nullptr;
    uint32_t m_nNodes = 0;
    uint32_t m_maxColors = 0;
    uint32_t m_maxNodes = 0;
    uint32_t m_depth = 0;
    uint32_t m_nColors = 0;
    uint32_t m_pruningThreshold = 0;
    uint32_t m_nextPruningThreshold = 0;
    uint32_t m_shift[kLeafDepth + 1] = {};
    uint32_t m_color_number = 0;
    float m_colormap[kMaxPalette][kDims] = {};
    WorkColor m_vColor = {};
    float m_distance = 0.0f;
    bool m_YUVColorSpace = false;
    uint32_t m_searches = 0;
};

struct ERTQuantizeTraits {
    using Node = ERTQNode;
    static constexpr int kDims = 3;
    static constexpr uint32_t kBytesPerNode = 56;
};
struct ERTQuantize4DTraits {
    using Node = ERTQ4Node;
    static constexpr int kDims = 4;
    static constexpr uint32_t kBytesPerNode = 72;
};

extern template class TRTQuantize<ERTQuantizeTraits>;
extern template class TRTQuantize<ERTQuantize4DTraits>;

class ERTQuantize : public TRTQuantize<ERTQuantizeTraits> {
public:
    uint32_t GetFullPaletteSize() const { return m_maxColors; }
};

class ERTQuantize4D : public TRTQuantize<ERTQuantize4DTraits> {};
