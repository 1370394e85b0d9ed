// voks-demodisc DIR [--without-movie NAME] [--without-people-art]
// [--with-crafting-bench] [--with-kitchen] [--with-hut-resources]
// [--with-plaza] [--with-template-person] [--silent]:
// writes the demo data set's disc into the folder DIR, for `voks --disc
// DIR`, without the interface movie NAME when asked (the runs that show a
// missing movie), without the people's clips and bodies (the runs whose
// people must do without them), with the crafting bench on lot 1 (the
// crafting run), with the kitchen on lot 1 (the cooking run: left out of
// the other runs, whose hungry people would cook), with the demo hut's
// resources in the family's inventory (the hut-crafting run), with the
// plaza's cash machine, kennel sign and two shop counters on lot 1 (the
// pet-point run, played with the game's "-xamroad"), with the template
// person every person a new game makes copies (the family-screen run: a
// new game then makes its people anew), and with
// every sound silent when asked (the
// runs that show that what is heard comes from the disc's sounds alone). The
// game's default neighbourhood is built by running the simulator, so the
// program carves the heaps and runs as the game's application thread, as
// the game does.
#include "common/base/tovalloc/HeapRouting.h"
#include "common/engine/ngc/ENgcEngine.h"
#include "platform/os/OSThread.h"
#include "tools/DemoDisc.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    DemoDiscOptions options;
    bool usage = argc < 2;
    for (int i = 2; i < argc && !usage; ++i) {
        if (std::strcmp(argv[i], "--silent") == 0 && !options.silent) {
            options.silent = true;
        } else if (std::strcmp(argv[i], "--without-people-art") == 0 && !options.withoutPeopleArt) {
            options.withoutPeopleArt = true;
        } else if (std::strcmp(argv[i], "--with-crafting-bench") == 0 && !options.craftingBench) {
            options.craftingBench = true;
        } else if (std::strcmp(argv[i], "--with-kitchen") == 0 && !options.kitchen) {
            options.kitchen = true;
        } else if (std::strcmp(argv[i], "--with-hut-resources") == 0 && !options.hutResources) {
            options.hutResources = true;
        } else if (std::strcmp(argv[i], "--with-plaza") == 0 && !options.plaza) {
            options.plaza = true;
        } else if (std::strcmp(argv[i], "--with-template-person") == 0 && !options.templatePerson) {
            options.templatePerson = true;
        } else if (std::strcmp(argv[i], "--without-movie") == 0 && i + 1 < argc && options.withoutMovie.empty()) {
            options.withoutMovie = argv[++i];
        } else {
            usage = true;
        }
    }
    if (usage) {
        std::fprintf(stderr, "usage: voks-demodisc DIR [--without-movie NAME] [--without-people-art] "
                             "[--with-crafting-bench] [--with-kitchen] [--with-hut-resources] [--with-plaza] "
                             "[--with-template-person] [--silent]\n");
        return 2;
    }
    if (!ENgcEngine::InitMemoryManager()) {
        std::fprintf(stderr, "voks-demodisc: the memory window could not be carved into the heaps\n");
        return 1;
    }
    constexpr int32_t kApplicationPriority = 24;
    OSAttachCurrentThread(kApplicationPriority);
    Ov::Allocator::SetHeapRouting(true);
    const WriteStatus status = WriteDemoDisc(argv[1], options);
    Ov::Allocator::SetHeapRouting(false);
    OSDetachCurrentThread();
    if (!status.Ok()) {
        std::fprintf(stderr, "voks-demodisc: %s\n", status.Message().c_str());
        return 1;
    }
    std::printf("voks-demodisc: the demo disc is in %s\n", argv[1]);
    return 0;
}
