// The movie runtime's collector against node's: the pause of one full
// collection over 100,000 live objects, each a plain object with an integer
// member and a member naming the previous one, the newest rooted, so every
// object survives. Its peer is bench/script/gc.js, which builds the same
// chain and times gc(); bench/script/run.sh runs both and compares. Every
// value is a host allocation, as the runtime's pools pass every block to
// the host. The chain's checksum (the sum of the integer members, walked
// from the newest) is printed so the script can check both built the same.
#include "target/external/kel/source/Kel/KelGC.h"
#include "target/external/kel/source/Kel/KelObject/KelObject.h"
#include "tests/target/external/kel/KelTestRuntime.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>

namespace {

constexpr int kObjects = 100000;

// Builds the chain and returns its newest object, rooted and referenced.
KelObject* BuildChain()
{
    const OvStringC n("n");
    const OvStringC prev("prev");
    KelObject* newest = nullptr;
    for (int i = 0; i < kObjects; ++i) {
        auto* object = new KelObject(KelVFT_Object, 8);
        object->AddRef();
        object->Set(&n, KelInteger::Create(i));
        if (newest != nullptr) {
            object->Set(&prev, newest);
            newest->Release();
        }
        newest = object;
        gpValuesToRelease->ReleaseValues();
    }
    newest->setGCRoot(1);
    return newest;
}

uint64_t Checksum(KelObject* newest)
{
    const OvStringC n("n");
    const OvStringC prev("prev");
    uint64_t sum = 0;
    for (KelValue* object = newest; object != nullptr;) {
        sum += static_cast<uint64_t>(object->c_object()->Lookup(&n)->toInteger());
        object = object->c_object()->Lookup(&prev);
    }
    return sum;
}

void BM_CollectorPause100000LiveObjects(benchmark::State& state)
{
    KelTestStartUp(KelInitParmsT(), false, true);
    KelObject* const newest = BuildChain();
    const uint32_t live = gpGCPoolManager->GetItemsAllocated();
    for (auto _ : state) KelGC::CleanUnreachable();
    if (gpGCPoolManager->GetItemsAllocated() != live) state.SkipWithError("a live object was collected");
    std::printf("checksum %llu\n", static_cast<unsigned long long>(Checksum(newest)));
    newest->setGCRoot(0);
    newest->Release();
    KelTestShutDown();
}
BENCHMARK(BM_CollectorPause100000LiveObjects)->Unit(benchmark::kMillisecond);

}  // namespace
