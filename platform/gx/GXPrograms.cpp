// The kept programs: each with the bytes of every register its compiling
// read, compared whole before it is used again. Registers are added to the
// key by their bytes, structures whole: padding that differs can only make
// two equal settings miss each other, never make two different ones meet.
// A program binned for the tile threads is kept as it is until the bins
// drain; the others may be compiled over.
#include "platform/gx/GXPrograms.h"

#include "platform/gx/GXSpan.h"
#include "platform/gx/GXTiles.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

using namespace gx_internal;

namespace {

// The registers CompilePixels reads, in the order it reads them.
constexpr size_t kMaxKeyBytes = 128 + sizeof(State::tevReg) + sizeof(State::kColor) + sizeof(State::swapTable) +
                                GX_MAX_TEVSTAGE * (sizeof(TevStage) + sizeof(GXTexObj) + 1);

struct ProgramKey {
    uint32_t size = 0;
    alignas(8) uint8_t bytes[kMaxKeyBytes];

    template <class T>
    void Add(const T& v)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        std::memcpy(bytes + size, &v, sizeof(T));
        size += uint32_t(sizeof(T));
    }
    bool operator==(const ProgramKey& o) const { return size == o.size && std::memcmp(bytes, o.bytes, size) == 0; }
    uint64_t Hash() const
    {
        uint64_t h = size;
        uint32_t i = 0;
        for (; i + 8 <= size; i += 8) {
            uint64_t word;
            std::memcpy(&word, bytes + i, 8);
            h = (h ^ word) * 0x9E3779B97F4A7C15ull;
            h ^= h >> 29;
        }
        for (; i < size; ++i) h = (h ^ bytes[i]) * 0x100000001B3ull;
        return h;
    }
};

ProgramKey KeyOf(const State& st)
{
    ProgramKey k;
    k.Add(SpanShadingEnabled());
    k.Add(st.scissor);
    k.Add(st.numTexGens), k.Add(st.numTevStages);
    k.Add(st.alphaComp0), k.Add(st.alphaRef0), k.Add(st.alphaOp), k.Add(st.alphaComp1), k.Add(st.alphaRef1);
    k.Add(st.zCompare), k.Add(st.zFunc), k.Add(st.zUpdate), k.Add(st.zBeforeTex);
    k.Add(st.blendType), k.Add(st.blendSrc), k.Add(st.blendDst), k.Add(st.logicOp);
    k.Add(st.colorUpdate), k.Add(st.alphaUpdate), k.Add(st.dstAlphaEnable), k.Add(st.dstAlpha);
    k.Add(st.fogType), k.Add(st.fogStart), k.Add(st.fogEnd), k.Add(st.fogColor);
    k.Add(st.tevReg), k.Add(st.kColor), k.Add(st.swapTable);
    const uint32_t stages = std::clamp<uint32_t>(st.numTevStages, 1, GX_MAX_TEVSTAGE);
    for (uint32_t i = 0; i < stages; ++i) {
        const TevStage& t = st.tev[i];
        k.Add(t);
        if (t.map >= GX_MAX_TEXMAP) continue;
        // The palette's entries are the decoded texture's to compare.
        const GXTexObj& tex = st.texMap[t.map];
        k.Add(tex);
        k.Add(tex.tlutName < kTlutSlots ? st.tlutFormat[tex.tlutName] : uint8_t(0));
    }
    return k;
}

bool SameLevel(const TextureLevel& a, const TextureLevel& b)
{
    return a.data == b.data && a.width == b.width && a.height == b.height && a.tilesPerRow == b.tilesPerRow &&
           a.texels == b.texels && a.pairs == b.pairs;
}

bool SameSampler(const TextureSampler& a, const TextureSampler& b)
{
    if (a.present != b.present) return false;
    if (!a.present) return true;
    return a.palette == b.palette && a.paletteFormat == b.paletteFormat && a.footprint == b.footprint &&
           a.linear == b.linear && a.decoded == b.decoded && SameLevel(a.level0, b.level0) && a.levels == b.levels &&
           a.levelCount == b.levelCount;
}

// Whether the samplers the program's stages make now, from textures that
// may have been rewritten and decoded afresh, are those it was compiled
// with: the rest of a program follows from the registers alone.
bool SamplersAsCompiled(const State& st, const PixelProgram& prog)
{
    for (uint32_t i = 0; i < prog.stages; ++i) {
        const PixelStage& s = prog.stage[i];
        if (s.sampled && !SameSampler(MakeSampler(st, st.tev[i].map), s.sampler)) return false;
    }
    return true;
}

struct KeptProgram {
    ProgramKey key;
    uint64_t drain = 0;  // the drain before which it was last binned
    uint64_t used = 0;
    PixelProgram program;
};

// Enough for the few dozen programs of a game frame and their changes
// between frames, at some 6 KB each.
constexpr size_t kMaxPrograms = 256;

// Never moved: the bins point at the programs.
std::vector<std::unique_ptr<KeptProgram>> s_programs;
std::vector<uint64_t> s_hashes;  // beside them, for the search
uint64_t s_uses = 0;
KeptProgram* s_last = nullptr;  // the one ProgramFor gave last

bool Pinned(const KeptProgram& kept) { return Binning() && kept.drain == Drains(); }

const PixelProgram& Use(KeptProgram& kept)
{
    kept.used = ++s_uses;
    kept.drain = Drains();
    s_last = &kept;
    return kept.program;
}

// A slot to compile into: a new one, or the one least recently used of
// those no binned primitive reads.
size_t FreeSlot()
{
    if (s_programs.size() < kMaxPrograms) {
        s_programs.push_back(std::make_unique<KeptProgram>());
        s_hashes.push_back(0);
        return s_programs.size() - 1;
    }
    if (std::all_of(s_programs.begin(), s_programs.end(), [](const auto& k) { return Pinned(*k); })) {
        FinishDrawing();
    }
    size_t oldest = 0;
    uint64_t oldestUse = UINT64_MAX;
    for (size_t i = 0; i < s_programs.size(); ++i) {
        const KeptProgram& kept = *s_programs[i];
        if (!Pinned(kept) && kept.used < oldestUse) oldest = i, oldestUse = kept.used;
    }
    return oldest;
}

}  // namespace

const PixelProgram& gx_internal::ProgramFor(const State& st)
{
    const ProgramKey key = KeyOf(st);
    const uint64_t hash = key.Hash();
    for (size_t i = 0; i < s_hashes.size(); ++i) {
        if (s_hashes[i] != hash) continue;
        KeptProgram& kept = *s_programs[i];
        if (!(kept.key == key)) continue;
        if (SamplersAsCompiled(st, kept.program)) return Use(kept);
        // Its textures were decoded afresh: it is never found again, and
        // binned primitives may still read it as it is.
        kept.key.size = 0, s_hashes[i] = 0;
        break;
    }
    const size_t slot = FreeSlot();
    KeptProgram& kept = *s_programs[slot];
    kept.key = key, s_hashes[slot] = hash;
    kept.program = CompilePixels(st);
    return Use(kept);
}

void gx_internal::ProgramBinned(const PixelProgram& prog)
{
    if (s_last && &s_last->program == &prog) s_last->drain = Drains();
}

void gx_internal::ReleasePrograms()
{
    s_last = nullptr;
    std::vector<std::unique_ptr<KeptProgram>>().swap(s_programs);
    std::vector<uint64_t>().swap(s_hashes);
}
