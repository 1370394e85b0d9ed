// The script benchmark: fixed programs written as listings in bench/script
// (<name>.kas), each with a node peer (<name>.js) that computes the same
// values. Each listing is assembled and prepared once; one benchmark
// iteration runs its stream once as a frame action, inside the bracket the
// host puts around every run, over the runtime started as the game starts
// it (its memory from KelHeap). Register 0 holds the program's checksum
// when the stream ends; it is printed once for run.sh to compare with
// node's. Items processed are the program's loop iterations; the counter
// host_blocks counts the blocks the runtime took from its host after the
// first iteration (the arithmetic loop takes none).
#include "target/external/kel/source/Kel/KelObject/KelObject.h"
#include "target/external/kel/source/Kel/KelObject/KelScriptFunctionBase.h"
#include "tests/target/external/kel/KelTestRuntime.h"
#include "tools/KelAssembler/KelLoadedImage.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

bool ReadListing(const char* name, std::string& listing)
{
    std::ifstream file(std::string(OV_BENCH_SCRIPT_DIR) + "/" + name + ".kas");
    std::ostringstream text;
    text << file.rdbuf();
    listing = text.str();
    return file.good() || file.eof();
}

void RunProgram(benchmark::State& state, const char* name, int64_t loops)
{
    std::string listing;
    KelAssembly assembly;
    if (!ReadListing(name, listing) || !KelAssemble(listing, assembly).Ok()) {
        state.SkipWithError("the listing did not assemble");
        return;
    }
    KelTestStartUp(KelInitParmsT(), false);
    {
        KelLoadedImage movie(assembly);
        auto* context = new KelObject(KelVFT_Object, 8);
        context->AddRef();
        if (!movie.Resolve()) state.SkipWithError("the listing's stream was refused");
        std::string checksum;
        int blocksAfterFirst = 0;
        bool first = true;
        for (auto _ : state) {
            KelActionSetup setup;
            void* const saved = gKelActionInterpreter.PrepareForExecution(&setup);
            const int blocks = FakeKelHost::sAllocations;
            gKelActionInterpreter.runStream(movie.Stream("main"), context, -1, nullptr);
            if (!first) blocksAfterFirst += FakeKelHost::sAllocations - blocks;
            first = false;
            OvStringC text;
            KelScriptFunctionBase::GetRegisterValue(0)->toString(text);
            checksum = text.c_str();
            gKelActionInterpreter.CleanupAfterExecution(saved, &setup);
        }
        state.SetItemsProcessed(state.iterations() * loops);
        state.counters["host_blocks"] = blocksAfterFirst;
        std::printf("checksum %s\n", checksum.c_str());
        context->Release();
    }
    KelTestShutDown();
}

void BM_ScriptArithmetic(benchmark::State& state)
{
    RunProgram(state, "arith", 10000000);
}
BENCHMARK(BM_ScriptArithmetic)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ScriptStrings(benchmark::State& state)
{
    RunProgram(state, "strings", 1000000);
}
BENCHMARK(BM_ScriptStrings)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ScriptMembers(benchmark::State& state)
{
    RunProgram(state, "members", 10000000);
}
BENCHMARK(BM_ScriptMembers)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ScriptCalls(benchmark::State& state)
{
    RunProgram(state, "calls", 10000000);
}
BENCHMARK(BM_ScriptCalls)->Unit(benchmark::kMillisecond)->UseRealTime();

// Items are rounds of 1,000 pushes and one sort.
void BM_ScriptSort(benchmark::State& state)
{
    RunProgram(state, "sort", 2000);
}
BENCHMARK(BM_ScriptSort)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
