// The main of the benchmarks that do not bring their own: memory is carved
// into the heaps first and the thread runs as the application thread, as in
// the game, so containers and strings allocate where they will in the game
// and take the locks a console thread takes.
#include "common/engine/ngc/ENgcEngine.h"
#include "platform/os/OSThread.h"

#include <benchmark/benchmark.h>

#include <cstdio>

int main(int argc, char** argv)
{
    if (!ENgcEngine::InitMemoryManager()) {
        std::fprintf(stderr, "the memory window could not be carved into the heaps\n");
        return 1;
    }
    constexpr int32_t kApplicationPriority = 24;
    OSAttachCurrentThread(kApplicationPriority);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
