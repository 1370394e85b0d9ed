// The nine heaps: each built on its getter's first call after its parent and
// sibling, and never destroyed (blocks may be freed until the process ends).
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

// The global is set inside the one-time construction, never on a later call:
// a getter may run on any thread while others read the global.
#define OV_NAMED_HEAP(Type, Getter, Global, ...)                                \
    Type* Getter()                                                              \
    {                                                                           \
        alignas(Type) static unsigned char storage[sizeof(Type)];               \
        static Type* const heap = [] {                                          \
            Type* built = new (storage) Type(#Getter, nullptr, 0, __VA_ARGS__); \
            Global = built;                                                     \
            return built;                                                       \
        }();                                                                    \
        return heap;                                                            \
    }

OV_NAMED_HEAP(OvHeap, ResourceHeap, g_ResourceHeap, nullptr, nullptr)
OV_NAMED_HEAP(OvHeap, ModelHeap, g_ModelHeap, ResourceHeap(), nullptr)
OV_NAMED_HEAP(OvHeap, TextureHeap, g_TextureHeap, ResourceHeap(), ModelHeap())
OV_NAMED_HEAP(OvHeap, ShaderHeap, g_ShaderHeap, ResourceHeap(), AnimationHeap())
OV_NAMED_HEAP(OvHeap, AnimationHeap, g_AnimationHeap, ResourceHeap(), FlashesHeap())
OV_NAMED_HEAP(FPHeap, KelHeap, g_KelHeap, FlashesHeap(), nullptr)
OV_NAMED_HEAP(OvHeap, FlashesHeap, g_FlashesHeap, ResourceHeap(), TextureHeap())
OV_NAMED_HEAP(OvHeap, AudioHeap, g_AudioHeap, ResourceHeap(), ShaderHeap())
OV_NAMED_HEAP(OvHeap, MainHeap, g_MainHeap, ResourceHeap(), AudioHeap())
