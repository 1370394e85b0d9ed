// voks-demodisc DIR: writes the demo data set's disc into the folder DIR, for
// `voks --disc DIR`. The game's default neighbourhood is built by running the
// simulator, so the program carves the heaps and runs as the game's
// application thread, as the game does.
#include "common/base/tovalloc/HeapRouting.h"
#include "common/engine/ngc/ENgcEngine.h"
#include "platform/os/OSThread.h"
#include "tools/DemoDisc.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: voks-demodisc DIR\n");
        return 2;
    }
    if (!ENgcEngine::InitMemoryManager()) {
        std::fprintf(stderr, "voks-demodisc: the memory window could not be carved into the heaps\n");
        return 1;
    }
    constexpr int32_t kApplicationPriority = 24;
    OSAttachCurrentThread(kApplicationPriority);
    Ov::Allocator::SetHeapRouting(true);
    const WriteStatus status = WriteDemoDisc(argv[1]);
    Ov::Allocator::SetHeapRouting(false);
    OSDetachCurrentThread();
    if (!status.Ok()) {
        std::fprintf(stderr, "voks-demodisc: %s\n", status.Message().c_str());
        return 1;
    }
    std::printf("voks-demodisc: the demo disc is in %s\n", argv[1]);
    return 0;
}
