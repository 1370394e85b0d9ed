// The main of every test program that runs on the named heaps: memory is
// carved as the game carves it, before any test runs, so containers and
// strings allocate where they will in the game.
#include "common/engine/ngc/ENgcEngine.h"

#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (!ENgcEngine::InitMemoryManager()) {
        std::fprintf(stderr, "the memory window could not be carved into the heaps\n");
        return 1;
    }
    return RUN_ALL_TESTS();
}
