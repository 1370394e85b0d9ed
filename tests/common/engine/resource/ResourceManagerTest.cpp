/*
 * Checks the global per-kind managers from three sides: what each reports about its heap,
 * allocation flags and caching, the memory it hands out, and the arrays whose allocators are tied
 * to a kind. No case loads a resource, so neither a disc nor a loader thread is set up. The two
 * memory cases read the container heap's block count first and compare against it once everything
 * is given back, so a leaked block shows as a difference.
 */
#include "common/engine/resource/KindManagers.h"

#include "common/base/core/Array.h"
#include "common/base/core/ContainerAlloc.h"
#include "common/base/tovalloc/OvHeap.h"
#include "common/engine/resource/QuickdataManager.h"
#include "common/engine/resource/ResourceArrayAllocators.h"

#include <gtest/gtest.h>

namespace {

TEST(ResourceManager, EachKindNamesItsHeapAndWhetherItCaches)
{
    const struct {
        const char* name;
        // Held by reference because the managers are objects of derived classes; a copy into the
        // base would lose their overrides.
        const EResourceManager& manager;
        OvHeap* heap;
        bool caches;
    } cases[] = {
        {"_shaderman", _shaderman, ShaderHeap(), true},
        {"_textureman", _textureman, TextureHeap(), true},
        {"_animman", _animman, AnimationHeap(), true},
        {"_modelman", _modelman, ModelHeap(), true},
        {"_characterman", _characterman, ResourceHeap(), true},
        {"_datasetman", _datasetman, ResourceHeap(), true},
        {"_quickdataman", _quickdataman, ResourceHeap(), true},
        {"_flashman", _flashman, FlashesHeap(), true},
        {"g_effectsAttachmentMan", g_effectsAttachmentMan, ResourceHeap(), true},
        {"g_effectsEmitterMan", g_effectsEmitterMan, ResourceHeap(), false},
        {"g_effectsSequencerMan", g_effectsSequencerMan, ResourceHeap(), false},
        {"_fontman", _fontman, ResourceHeap(), false},
        {"_orveltreesetman", _orveltreesetman, ResourceHeap(), true},
        {"_audiostreamman", _audiostreamman, ResourceHeap(), false},
        {"_movieman", _movieman, ResourceHeap(), false},
        {"_binaryman", _binaryman, ResourceHeap(), false},
        {"g_socialanimationsetman", g_socialanimationsetman, AnimationHeap(), false},
        {"g_ambientscoreman", g_ambientscoreman, AudioHeap(), true},
        {"g_soundtrackdataman", g_soundtrackdataman, ResourceHeap(), true},
        {"g_soundeventman", g_soundeventman, AudioHeap(), true},
        {"_particleman", _particleman, ResourceHeap(), true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.manager.GetHeap(), c.heap) << c.name;
        EXPECT_EQ(c.manager.GetAllocationFlags(), 0) << c.name;
        // Null is passed so that the answer is the kind's own, with no resource to influence it.
        EXPECT_EQ(c.manager.CanCache(nullptr), c.caches) << c.name;
    }
}

TEST(ResourceManager, AllocAlignsAndFreeIgnoresNull)
{
    const int64_t blocks = ContainerHeapBlocksInUse();
    void* p8 = _animman.Alloc(24, 8);
    // 24 is no multiple of 64, so the alignment must come from the second argument and not from
    // the size.
    void* p64 = _modelman.Alloc(24, 64);
    ASSERT_NE(p8, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p8) % 8, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p64) % 64, 0u);
    _animman.Free(p8);
    _modelman.Free(p64);
    // Freeing null must not count as giving back a block; the comparison below would then come out
    // one short.
    _modelman.Free(nullptr);
    EXPECT_EQ(ContainerHeapBlocksInUse(), blocks);
}

TEST(ResourceManager, ArraysOfAResourceKindLiveThroughItsManager)
{
    struct Node16 {
        float v[4];
    };
    const int64_t blocks = ContainerHeapBlocksInUse();
    {
        TArray<Node16, TArrayERModelAllocator> nodes;
        TArray<int, TArrayERCharacterAllocator> ids;
        for (int i = 0; i < 5; ++i) {
            nodes.Add(Node16{{float(i), 0, 0, 0}});
            ids.Add(i);
        }
        EXPECT_EQ(reinterpret_cast<uintptr_t>(static_cast<Node16*>(nodes)) % 16, 0u);
        EXPECT_EQ(nodes[4].v[0], 4.0f);
        EXPECT_EQ(ids.Search(3), 3);
        // Five additions may have made an array grow, yet each must now own exactly one block: any
        // smaller block it outgrew has to be back in the heap already.
        EXPECT_EQ(ContainerHeapBlocksInUse(), blocks + 2);
    }
    // The inner scope has ended, so both arrays' destructors have run before this count.
    EXPECT_EQ(ContainerHeapBlocksInUse(), blocks);
}

}  // namespace
