// voks-demodisc DIR [--without-movie NAME | --without-people-art]: writes
// the demo data set's disc into the folder DIR, for `voks --disc DIR`,
// without the interface movie NAME when asked (the runs that show a missing
// movie), or without the people's clips and bodies (the runs whose people
// must do without them). The game's default
// neighbourhood is built by running the simulator, so the program carves
// the heaps and runs as the game's application thread, as the game does.
#include "common/base/tovalloc/HeapRouting.h"
#include "common/engine/ngc/ENgcEngine.h"
#include "platform/os/OSThread.h"
#include "tools/DemoDisc.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    const bool without = argc == 4 && std::strcmp(argv[2], "--without-movie") == 0;
    const bool withoutPeopleArt = argc == 3 && std::strcmp(argv[2], "--without-people-art") == 0;
    if (argc != 2 && !without && !withoutPeopleArt) {
        std::fprintf(stderr, "usage: voks-demodisc DIR [--without-movie NAME | --without-people-art]\n");
        return 2;
    }
    if (!ENgcEngine::InitMemoryManager()) {
        std::fprintf(stderr, "voks-demodisc: the memory window could not be carved into the heaps\n");
        return 1;
    }
    constexpr int32_t kApplicationPriority = 24;
    OSAttachCurrentThread(kApplicationPriority);
    Ov::Allocator::SetHeapRouting(true);
    const WriteStatus status = WriteDemoDisc(argv[1], without ? argv[3] : "", withoutPeopleArt);
    Ov::Allocator::SetHeapRouting(false);
    OSDetachCurrentThread();
    if (!status.Ok()) {
        std::fprintf(stderr, "voks-demodisc: %s\n", status.Message().c_str());
        return 1;
    }
    std::printf("voks-demodisc: the demo disc is in %s\n", argv[1]);
    return 0;
}
