/*
 * Reduces an image's colours by sorting them into a tree of colour cubes, merging the lightest
 * cubes until few enough remain, and averaging each survivor into a palette entry. Pixels pass
 * through a small cache that counts repeats, so the tree sees a colour with its count. Compute
 * empties that cache into the tree, builds the palette, and turns the same cache over to
 * closest-colour answers. Nodes come from one fixed array through a free list, and the tree loses
 * its deepest level whenever the array runs low.
 */
#include "common/base/core/ERTQuantize.h"

#include "common/base/core/Numeric.h"
#include "common/base/tovalloc/OvHeap.h"

#include <cfloat>
#include <cstring>

namespace {

// Serves both as the root's weight and as the starting value when Reduce looks for the smallest
// remaining weight.
constexpr uint32_t kAllOnes = 0xFFFFFFFFu;
// The RGBA tree's root centre on every axis; as 8.8 fixed point, 65535.
constexpr float kRoot4D = 255.997f;

void* MainHeapAlloc(uint32_t bytes)
{
    return MainHeap()->MallocWrapper(bytes, 0);
}
void MainHeapFree(void* p)
{
    MainHeap()->Free(p);
}

float Clamp255(float v)
{
    return v < 0.0f ? 0.0f : (v > 255.0f ? 255.0f : v);
}
uint8_t ToByte(float v)
{
    return ConsoleFloatToU8(Clamp255(v));
}

// 255.997 becomes 65535, the largest value 16 bits hold; a centre of 256 would need 65536.
uint16_t FixedOf(float v)
{
    return ConsoleFloatToU16(256.0f * v);
}

// Node kinds: the RGB tree keeps float centres, the RGBA tree 8.8 fixed ones.
void SetRootCentre(ERTQNode& node)
{
    node.vMidColor.Set(256.0f);
}
void SetRootCentre(ERTQ4Node& node)
{
    for (uint16_t& v : node.vMidColor) v = FixedOf(kRoot4D);
}

// Bit k is set when component k lies above the centre; ties go low.
template <class Color>
int ChildIndex(const ERTQNode& node, const Color& c)
{
    // Colours reach 255 at most, so at the root each goes to child 0, and level 1, centred on 128,
    // makes the first real split. There (200, 100, 50) gives index 1; at the next centre, (192,
    // 64, 64), it gives index 3.
    int index = 0;
    for (int k = 0; k < 3; ++k) {
        if (c.v[k] > node.vMidColor[k]) index |= 1 << k;
    }
    return index;
}
template <class Color>
int ChildIndex(const ERTQ4Node& node, const Color& c)
{
    int index = 0;
    for (int k = 0; k < 4; ++k) {
        if (ConsoleFloatToS32(256.0f * c.v[k]) > int32_t(node.vMidColor[k])) index |= 1 << k;
    }
    return index;
}

// The distance from a parent's centre to its child's on each axis: for a root of 256 it is 128 at
// level 1, 64 at level 2 and 0.25 at level 10.
float HalfSide(float root, uint32_t level)
{
    return root / float(1u << level);
}

void SetChildCentre(ERTQNode& child, const ERTQNode& parent, int index, uint32_t level)
{
    const float h = HalfSide(256.0f, level);
    for (int k = 0; k < 3; ++k) child.vMidColor[k] = parent.vMidColor[k] + ((index >> k) & 1 ? h : -h);
}
void SetChildCentre(ERTQ4Node& child, const ERTQ4Node& parent, int index, uint32_t level)
{
    const float h = HalfSide(kRoot4D, level);
    for (int k = 0; k < 4; ++k) {
        const float centre = float(parent.vMidColor[k]) * (1.0f / 256.0f);
        child.vMidColor[k] = FixedOf(centre + ((index >> k) & 1 ? h : -h));
    }
}

// These overloads let the shared template code reach the colour sums of either node kind.
float TotalAt(const ERTQNode& node, int k)
{
    return node.vTotalColor[k];
}
float TotalAt(const ERTQ4Node& node, int k)
{
    return node.vTotalColor[k];
}
float& TotalRef(ERTQNode& node, int k)
{
    return node.vTotalColor[k];
}
float& TotalRef(ERTQ4Node& node, int k)
{
    return node.vTotalColor[k];
}

}  // namespace

template <class Traits>
TRTQuantize<Traits>::TRTQuantize()
{
    m_mTrans.Id();
    m_mInvTrans.Id();
    std::memset(m_cache, 0, sizeof m_cache);
}

template <class Traits>
TRTQuantize<Traits>::~TRTQuantize()
{
    Deallocate();
}

// As this is noexcept, a null result makes the new expression yield null without running the
// constructor.
template <class Traits>
void* TRTQuantize<Traits>::operator new(std::size_t size) noexcept
{
    return MainHeap()->MallocAlignedWrapper(size, 16, 0, 0);
}

template <class Traits>
void TRTQuantize<Traits>::operator delete(void* p) noexcept
{
    MainHeap()->Free(p);
}

// With 56 bytes a node, 56000 bytes give 1000 nodes and a budget of 999. The test for 0 keeps the
// subtraction from wrapping round to a huge budget.
template <class Traits>
uint32_t TRTQuantize<Traits>::NodeBudgetFor(uint32_t memory)
{
    const uint32_t nodes = memory / Traits::kBytesPerNode;
    if (nodes == 0) return 0;
    return nodes - 1 > kMaxNodeBudget ? kMaxNodeBudget : nodes - 1;
}

template <class Traits>
bool TRTQuantize<Traits>::Init(uint32_t maxColors, uint32_t memory, AllocFn alloc, FreeFn free, bool yuv)
{
    // Must come before the function pointers change, so that an earlier array goes back through
    // the free function that matches its allocation.
    Deallocate();
    if (alloc == nullptr || free == nullptr) {
        alloc = MainHeapAlloc;
        free = MainHeapFree;
    }
    m_pfnAlloc = alloc;
    m_pfnFree = free;
    m_maxColors = maxColors > kMaxPalette ? kMaxPalette : maxColors;
    m_maxNodes = NodeBudgetFor(memory);
    // Reduction cannot stop above zero colours, nor can pruning leave ten
    // spare nodes in a budget of eleven or fewer: both would loop for ever.
    if (m_maxColors == 0 || m_maxNodes <= 11) return false;
    m_pNodes = static_cast<Node*>(m_pfnAlloc(uint32_t(sizeof(Node) * m_maxNodes)));
    if (m_pNodes == nullptr) return false;
    std::memset(static_cast<void*>(m_pNodes), 0, sizeof(Node) * m_maxNodes);
    // Chains nodes 1, 2, 3 and so on through parent; the last holds 0, which ends the list.
    for (uint32_t i = 1; i < m_maxNodes; ++i) m_pNodes[i].parent = uint16_t(i + 1 < m_maxNodes ? i + 1 : 0);
    m_nFreeNodeHead = 1;
    m_nNodes = 0;

    // Rows R, G, B and the translation, then columns scaled so that U and V
    // share the range of Y.
    EMat4& t = m_mTrans;
    t.Id();
    t[0][0] = 0.299f, t[0][1] = -0.1474f, t[0][2] = 0.615f;
    t[1][0] = 0.587f, t[1][1] = -0.2895f, t[1][2] = -0.515f;
    t[2][0] = 0.114f, t[2][1] = 0.4369f, t[2][2] = -0.1f;
    t[3][0] = 0.0f, t[3][1] = 127.5f, t[3][2] = 127.5f;
    // Each grey has U = V = 127.5 before this scaling and 42.5 after it. At a third of the scale,
    // squared U and V differences count a ninth in the distance searches.
    t.PostScale(1.0f, 1.0f / 3.0f, 1.0f / 3.0f);
    m_mInvTrans.Invert(m_mTrans);

    // Takes the root from the free list, so the list must be chained by now.
    InitializeCube();
    for (ERTQCacheNode& slot : m_cache) slot.data = 0;
    m_YUVColorSpace = yuv;
    m_searches = 0;
    return true;
}

// Clearing the pointer makes repeated calls harmless. The palette lives in the object and can
// still be read afterwards.
template <class Traits>
void TRTQuantize<Traits>::Deallocate()
{
    if (m_pNodes != nullptr && m_pfnFree != nullptr) m_pfnFree(m_pNodes);
    m_pNodes = nullptr;
    m_nFreeNodeHead = 1;
}

template <class Traits>
void TRTQuantize<Traits>::InitializeCube()
{
    m_depth = kLeafDepth;
    // Weights are shifted by 7 at level 1, by 1 at level 7 and by 0 from level 8 down, so shallow
    // nodes weigh more and are merged later.
    for (uint32_t level = 0; level <= kLeafDepth; ++level) m_shift[level] = level < 8 ? 8 - level : 0;
    m_root = InitializeNode(0, 0, 0);
    Node& root = N(m_root);
    // As its own parent, the root lets GetClosestColor step up from any node without a special
    // case.
    root.parent = m_root;
    SetRootCentre(root);
    // Never merged away.
    root.number_colors = kAllOnes;
    m_nColors = 0;
}

template <class Traits>
uint16_t TRTQuantize<Traits>::InitializeNode(uint8_t id, uint8_t level, uint16_t parent)
{
    const uint16_t index = m_nFreeNodeHead;
    if (index == 0) return 0;
    Node& node = N(index);
    // The link to the next free node sits in parent, so it must be read before the node is
    // cleared.
    m_nFreeNodeHead = node.parent;
    ++m_nNodes;
    std::memset(static_cast<void*>(&node), 0, sizeof node);
    node.id = id;
    node.level = level;
    node.parent = parent;
    return index;
}

// Only relinks the node; PruneChild lowers the node count.
template <class Traits>
void TRTQuantize<Traits>::FreeNode(uint16_t node)
{
    N(node).parent = m_nFreeNodeHead;
    m_nFreeNodeHead = node;
}

template <class Traits>
typename TRTQuantize<Traits>::WorkColor TRTQuantize<Traits>::TransformToWorking(const uint8_t* pixel) const
{
    WorkColor c{{float(pixel[0]), float(pixel[1]), float(pixel[2]), 0.0f}};
    if (m_YUVColorSpace) {
        const EVec3 yuv = EVec3(c.v[0], c.v[1], c.v[2]) * m_mTrans;
        for (int k = 0; k < 3; ++k) c.v[k] = Clamp255(yuv[k]);
    }
    // Alpha is kept at a quarter, 255 becoming 63.75, so its squared differences count a
    // sixteenth. GetPaletteEntry multiplies it back by 4.
    if constexpr (kDims == 4) c.v[3] = float(pixel[3]) * 0.25f;
    return c;
}

template <class Traits>
void TRTQuantize<Traits>::AddPixel(const uint8_t* pixel)
{
    uint32_t key = uint32_t(pixel[0]) | uint32_t(pixel[1]) << 8 | uint32_t(pixel[2]) << 16;
    if constexpr (kDims == 4) key |= uint32_t(pixel[3]) << 24;
    ERTQCacheNode& slot = m_cache[key % kCacheSize];
    // A cleared slot has colour 0 and count 0, so a first black RGB pixel matches it and rightly
    // counts as 1.
    if (slot.color == key) {
        ++slot.data;
        return;
    }
    // Another colour held this slot, as keys 1 and 512 both fall on slot 1; its count goes to the
    // tree before the slot is reused.
    if (slot.data != 0) FlushAdd(slot.color, uint32_t(slot.data));
    slot.color = key;
    slot.data = 1;
}

template <class Traits>
void TRTQuantize<Traits>::FlushAdd(uint32_t key, uint32_t count)
{
    const uint8_t pixel[4] = {uint8_t(key), uint8_t(key >> 8), uint8_t(key >> 16), uint8_t(key >> 24)};
    Classify(TransformToWorking(pixel), count);
}

template <class Traits>
void TRTQuantize<Traits>::Classify(const WorkColor& c, uint32_t n)
{
    if (m_pNodes == nullptr) return;
    // One descent adds at most ten nodes. Below this limit at most m_maxNodes - 11 are in use, so
    // ten more just fill the m_maxNodes - 1 usable indices.
    while (m_nNodes >= m_maxNodes - 10) {
        PruneLevel(m_root);
        --m_depth;
    }
    uint16_t node = m_root;
    for (uint32_t level = 1; level <= m_depth; ++level) {
        const int index = ChildIndex(N(node), c);
        uint16_t child = N(node).child[index];
        if (child == 0) {
            child = InitializeNode(uint8_t(index), uint8_t(level), node);
            if (child == 0) return;
            SetChildCentre(N(child), N(node), index, level);
            N(node).child[index] = child;
            N(node).children |= 1u << index;
            // Pruning a level does not lower this count, so it is an upper bound until it is
            // recounted.
            if (level == m_depth) ++m_nColors;
        }
        // Every node on the path is weighted, so a parent never weighs less than its child.
        N(child).number_colors += n << m_shift[level];
        node = child;
    }
    Node& leaf = N(node);
    // number_unique is the number of pixels stored at this node, not of distinct colours;
    // MColormap divides the colour sum by it.
    leaf.number_unique += n;
    for (int k = 0; k < kDims; ++k) TotalRef(leaf, k) += c.v[k] * float(n);
}

// Children are visited before their parent. Only nodes at the current depth are merged, and
// Classify lowers m_depth afterwards.
template <class Traits>
void TRTQuantize<Traits>::PruneLevel(uint16_t node)
{
    for (int i = 0; i < kChildren; ++i) {
        if (N(node).child[i] != 0) PruneLevel(N(node).child[i]);
    }
    if (N(node).level == m_depth) PruneChild(node);
}

// Moves the node's pixels and colour sum into its parent. The node must have no children left, or
// they would be cut off. The parent's weight stays as it is, since Classify already counted these
// pixels there.
template <class Traits>
void TRTQuantize<Traits>::PruneChild(uint16_t node)
{
    const Node& gone = N(node);
    Node& parent = N(gone.parent);
    parent.child[gone.id] = 0;
    parent.children &= ~(1u << gone.id);
    parent.number_unique += gone.number_unique;
    for (int k = 0; k < kDims; ++k) TotalRef(parent, k) += TotalAt(gone, k);
    --m_nNodes;
    FreeNode(node);
}

template <class Traits>
void TRTQuantize<Traits>::Compute()
{
    if (m_pNodes == nullptr) return;
    for (const ERTQCacheNode& slot : m_cache) {
        if (slot.data != 0) FlushAdd(slot.color, uint32_t(slot.data));
    }
    // From here data holds palette indices, and 0 is a valid one, so -1 marks an empty answer. The
    // counts must have been flushed first.
    for (ERTQCacheNode& slot : m_cache) slot.data = -1;
    Reduction();
    // Counted afresh, because MColormap uses it as the next entry's number and Reduce also counts
    // nodes it then merges.
    m_nColors = 0;
    MColormap(m_root);
}

// Each pass merges the nodes at or below the threshold and finds the next weight above it. With
// smallest weights of 3 and 5, the pass at 1 merges nothing and finds 3; the next merges the 3s
// and finds 5.
template <class Traits>
void TRTQuantize<Traits>::Reduction()
{
    if (m_nColors <= m_maxColors) return;
    m_nextPruningThreshold = 1;
    while (m_nColors > m_maxColors) {
        m_pruningThreshold = m_nextPruningThreshold;
        m_nextPruningThreshold = kAllOnes;
        m_nColors = 0;
        Reduce(m_root);
    }
}

template <class Traits>
void TRTQuantize<Traits>::Reduce(uint16_t node)
{
    // Children go first, so the pixels they hand up are in this node before it is counted or
    // merged itself.
    for (int i = 0; i < kChildren; ++i) {
        if (N(node).child[i] != 0) Reduce(N(node).child[i]);
    }
    const Node& here = N(node);
    if (here.number_unique != 0) ++m_nColors;
    if (here.number_colors > m_pruningThreshold && here.number_colors < m_nextPruningThreshold) {
        m_nextPruningThreshold = here.number_colors;
    }
    // The root's all-ones weight would meet a threshold of all ones; it is
    // its own parent, so merging it would only count it twice.
    if (here.number_colors <= m_pruningThreshold && node != m_root) PruneChild(node);
}

template <class Traits>
void TRTQuantize<Traits>::MColormap(uint16_t node)
{
    for (int i = 0; i < kChildren; ++i) {
        if (N(node).child[i] != 0) MColormap(N(node).child[i]);
    }
    Node& here = N(node);
    if (here.number_unique == 0 || m_nColors >= kMaxPalette) return;
    const float scale = 1.0f / float(here.number_unique);
    // The entry is the mean in working space: a sum of 300 over 3 pixels gives 100.
    for (int k = 0; k < kDims; ++k) m_colormap[m_nColors][k] = TotalAt(here, k) * scale;
    here.color_number = uint8_t(m_nColors);
    ++m_nColors;
}

template <class Traits>
void TRTQuantize<Traits>::GetPaletteEntry(int32_t index, uint8_t* out) const
{
    if (index < 0 || uint32_t(index) >= m_nColors) {
        for (int k = 0; k < kDims; ++k) out[k] = 0;
        return;
    }
    const float* entry = m_colormap[index];
    EVec3 rgb(entry[0], entry[1], entry[2]);
    if (m_YUVColorSpace) rgb = rgb * m_mInvTrans;
    // Going back from YUV can leave 0 to 255, so ToByte clamps each component.
    for (int k = 0; k < 3; ++k) out[k] = ToByte(rgb[k]);
    if constexpr (kDims == 4) out[3] = ToByte(4.0f * entry[3]);
}

template <class Traits>
int32_t TRTQuantize<Traits>::GetClosestColor(const uint8_t* pixel)
{
    uint32_t key = uint32_t(pixel[0]) | uint32_t(pixel[1]) << 8 | uint32_t(pixel[2]) << 16;
    if constexpr (kDims == 4) key |= uint32_t(pixel[3]) << 24;
    ERTQCacheNode& slot = m_cache[key % kCacheSize];
    if (slot.color == key && slot.data != -1) return slot.data;
    ++m_searches;

    m_vColor = TransformToWorking(pixel);
    m_distance = FLT_MAX;
    m_color_number = 0;
    // A small palette is compared in full. A larger one is searched only around the colour's place
    // in the tree, so the result is the nearest entry of that subtree. An empty palette gives 0.
    if (m_nColors <= 16) {
        for (uint32_t i = 0; i < m_nColors; ++i) {
            float d = 0.0f;
            for (int k = 0; k < kDims; ++k) {
                const float e = m_colormap[i][k] - m_vColor.v[k];
                d += e * e;
            }
            if (d < m_distance) {
                m_distance = d;
                m_color_number = i;
            }
        }
    } else if (m_pNodes != nullptr) {
        uint16_t node = m_root;
        for (;;) {
            const uint16_t child = N(node).child[ChildIndex(N(node), m_vColor)];
            if (child == 0) break;
            node = child;
        }
        // Starting one level up brings in the siblings' colours, which may be nearer across a cube
        // border.
        ClosestColor(N(node).parent);
    }
    slot.color = key;
    slot.data = int32_t(m_color_number);
    return slot.data;
}

template <class Traits>
void TRTQuantize<Traits>::ClosestColor(uint16_t node)
{
    for (int i = 0; i < kChildren; ++i) {
        if (N(node).child[i] != 0) ClosestColor(N(node).child[i]);
    }
    const Node& here = N(node);
    // A node without pixels has no palette entry, so its color_number means nothing.
    if (here.number_unique == 0) return;
    float d = 0.0f;
    for (int k = 0; k < kDims; ++k) {
        const float e = m_colormap[here.color_number][k] - m_vColor.v[k];
        d += e * e;
    }
    if (d < m_distance) {
        m_distance = d;
        m_color_number = here.color_number;
    }
}

// The header declares these two instantiations extern, so their member code is generated here; a
// further Traits type needs its own line.
template class TRTQuantize<ERTQuantizeTraits>;
template class TRTQuantize<ERTQuantize4DTraits>;
