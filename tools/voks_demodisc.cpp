// voks-demodisc DIR: writes the demo data set's disc into the folder DIR, for
// `voks --disc DIR`.
#include "tools/DemoDisc.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: voks-demodisc DIR\n");
        return 2;
    }
    const WriteStatus status = WriteDemoDisc(argv[1]);
    if (!status.Ok()) {
        std::fprintf(stderr, "voks-demodisc: %s\n", status.Message().c_str());
        return 1;
    }
    std::printf("voks-demodisc: the demo disc is in %s\n", argv[1]);
    return 0;
}
