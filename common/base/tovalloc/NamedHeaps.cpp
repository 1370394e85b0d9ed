// The nine heaps: all built at the first call of any getter, each after its
// parent and sibling, and never destroyed (blocks may be freed until the
// process ends).
#include "common/base/tovalloc/OvHeap.h"

#include <new>

OvHeap* g_ResourceHeap = nullptr;
OvHeap* g_MainHeap = nullptr;
OvHeap* g_AudioHeap = nullptr;
OvHeap* g_ShaderHeap = nullptr;
OvHeap* g_AnimationHeap = nullptr;
OvHeap* g_FlashesHeap = nullptr;
OvHeap* g_TextureHeap = nullptr;
OvHeap* g_ModelHeap = nullptr;
FPHeap* g_KelHeap = nullptr;

namespace {

// Each heap is built on its builder's first call, after its parent and its
// sibling. The global is set inside the one-time construction, never on a
// later call: a getter may run on any thread while others read the global.
#define OV_BUILD_HEAP(Type, Name, Global, ...)                                \
    Type* Build##Name()                                                       \
    {                                                                         \
        alignas(Type) static unsigned char storage[sizeof(Type)];             \
        static Type* const heap = [] {                                        \
            Type* built = new (storage) Type(#Name, nullptr, 0, __VA_ARGS__); \
            Global = built;                                                   \
            return built;                                                     \
        }();                                                                  \
        return heap;                                                          \
    }

OV_BUILD_HEAP(OvHeap, ResourceHeap, g_ResourceHeap, nullptr, nullptr)
OV_BUILD_HEAP(OvHeap, ModelHeap, g_ModelHeap, BuildResourceHeap(), nullptr)
OV_BUILD_HEAP(OvHeap, TextureHeap, g_TextureHeap, BuildResourceHeap(), BuildModelHeap())
OV_BUILD_HEAP(OvHeap, FlashesHeap, g_FlashesHeap, BuildResourceHeap(), BuildTextureHeap())
OV_BUILD_HEAP(OvHeap, AnimationHeap, g_AnimationHeap, BuildResourceHeap(), BuildFlashesHeap())
OV_BUILD_HEAP(OvHeap, ShaderHeap, g_ShaderHeap, BuildResourceHeap(), BuildAnimationHeap())
OV_BUILD_HEAP(FPHeap, KelHeap, g_KelHeap, BuildFlashesHeap(), nullptr)
OV_BUILD_HEAP(OvHeap, AudioHeap, g_AudioHeap, BuildResourceHeap(), BuildShaderHeap())
OV_BUILD_HEAP(OvHeap, MainHeap, g_MainHeap, BuildResourceHeap(), BuildAudioHeap())

// A heap takes its id when built, so all nine are built at the first call
// of any getter, in the table's order: the ids are then the same whichever
// heap the program asks for first.
void BuildNamedHeaps()
{
    static const bool built = [] {
        BuildResourceHeap();
        BuildModelHeap();
        BuildTextureHeap();
        BuildShaderHeap();
        BuildAnimationHeap();
        BuildKelHeap();
        BuildFlashesHeap();
        BuildAudioHeap();
        BuildMainHeap();
        return true;
    }();
    (void)built;
}

}  // namespace

#define OV_NAMED_HEAP(Type, Getter)                                     \
    Type* Getter()                                                      \
    {                                                                   \
        static Type* const heap = (BuildNamedHeaps(), Build##Getter()); \
        return heap;                                                    \
    }

OV_NAMED_HEAP(OvHeap, ResourceHeap)
OV_NAMED_HEAP(OvHeap, ModelHeap)
OV_NAMED_HEAP(OvHeap, TextureHeap)
OV_NAMED_HEAP(OvHeap, ShaderHeap)
OV_NAMED_HEAP(OvHeap, AnimationHeap)
OV_NAMED_HEAP(FPHeap, KelHeap)
OV_NAMED_HEAP(OvHeap, FlashesHeap)
OV_NAMED_HEAP(OvHeap, AudioHeap)
OV_NAMED_HEAP(OvHeap, MainHeap)
