// Seed corpora made by the project's own writers: a fuzz target run with
// OV_FUZZ_SEEDS_DIR=<dir> writes its seeds into <dir> and stops (see
// fuzz/corpus/README.md).
#pragma once

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

inline void WriteFuzzSeed(const std::string& dir, const std::string& name, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(dir + "/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A seed for a target whose first byte picks what the rest is read as.
inline void WriteFuzzSeed(const std::string& dir, const std::string& name, uint8_t mode,
                          const std::vector<uint8_t>& bytes)
{
    std::vector<uint8_t> seed{mode};
    seed.insert(seed.end(), bytes.begin(), bytes.end());
    WriteFuzzSeed(dir, name, seed);
}

// Called from LLVMFuzzerInitialize: writes the seeds and exits when asked.
inline void WriteFuzzSeedsIfAsked(void (*writeSeeds)(const std::string& dir))
{
    if (const char* dir = std::getenv("OV_FUZZ_SEEDS_DIR")) {
        writeSeeds(dir);
        std::exit(0);
    }
}
