// An object's hot paths against their plain host forms: (a) reading the eight
// fast data fields through GetData against reading them from an
// int16_t[72]; (b) the Expression primitive adding a literal to a temp
// (operator 3, owners 8 and 7) against a plain switch over the operator on
// host values. Items are field reads and expressions run.
#include "bench/BenchObjectData.h"
#include "bench/BenchRatios.h"
#include "common/engine/resource/Quickdata.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/cFixedWorld.h"
#include "target/game/simulator/object/cXObject.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"
#include "tools/ObjectDataImageWriter.h"
#include "tools/TreeAssembler.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int32_t kGUID = 0x100;
constexpr int kFastFields[8] = {8, 25, 29, 34, 1, 0, 66, 39};
constexpr int32_t kReadsPerIteration = 1024;

// One type in a types file, and one object of it.
struct World {
    ERQuickdata* data = nullptr;
    ObjectFolder folder;
    ObjectModule module;
    cXObject* object = nullptr;

    World()
    {
        ObjectDataImage image = BenchTwoFileImage();
        ObjDefinitionRecord def;
        def.Set<ObjDefinitionLayout::resID>(128);
        def.Set<ObjDefinitionLayout::guid>(kGUID);
        def.Set<ObjDefinitionLayout::type>(1);
        image.files[1].definitions = {def};
        data = BenchLoadObjectData(image, folder);
        // An object placed in a module looks its tiles up in the world.
        cFixedWorld::CreateTheWorld()->SetSize(64, 64, false);
        SetObjectModule(&module);
        object = new cXObject(folder.GetSelectorByGUID(kGUID), &module);
        if (!module.AddObject(object, 0)) std::abort();
        object->Initialize();
        for (int i = 0; i < 8; ++i) object->SetData(kFastFields[i], int16_t(i + 1));
    }
};

World& TheWorld()
{
    static World* world = new World;
    return *world;
}

void BM_GetDataFast(benchmark::State& state)
{
    const cXObject& obj = *TheWorld().object;
    int32_t sum = 0;
    for (auto _ : state) {
        for (int32_t i = 0; i < kReadsPerIteration; ++i) sum += obj.GetData(kFastFields[i & 7]);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kReadsPerIteration);
}
BENCHMARK(BM_GetDataFast);

void BM_ArrayRead(benchmark::State& state)
{
    int16_t fields[72] = {};
    for (int i = 0; i < 8; ++i) fields[kFastFields[i]] = int16_t(i + 1);
    int32_t sum = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(fields);
        for (int32_t i = 0; i < kReadsPerIteration; ++i) sum += fields[kFastFields[i & 7]];
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kReadsPerIteration);
}
BENCHMARK(BM_ArrayRead);

std::array<uint8_t, 8> AddToTemp()
{
    TStoredRecord<ExpressionParamLayout> r;
    r.Set<ExpressionParamLayout::lhsData>(0);
    r.Set<ExpressionParamLayout::rhsData>(1);
    r.Set<ExpressionParamLayout::opType>(3);
    r.Set<ExpressionParamLayout::lhsOwner>(8);
    r.Set<ExpressionParamLayout::rhsOwner>(7);
    std::array<uint8_t, 8> bytes{};
    for (uint32_t i = 0; i < ExpressionParamLayout::kStoredSize; ++i) bytes[i] = r.Bytes()[i];
    return bytes;
}

void BM_TryExpression(benchmark::State& state)
{
    cXObject& obj = *TheWorld().object;
    const std::array<uint8_t, 8> bytes = AddToTemp();
    const ExpressionParam param(bytes.data());
    for (auto _ : state) {
        if (obj.TryExpression(param) != kTrueComplete) std::abort();
    }
    benchmark::DoNotOptimize(obj.GetTemp(0));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TryExpression);

// The peer: the operands already decoded, the operator a plain switch.
struct HostExpression {
    int16_t lhsData, rhsData;
    int8_t op, lhsOwner, rhsOwner;
};

void BM_SwitchExpression(benchmark::State& state)
{
    int16_t temps[8] = {};
    HostExpression e{0, 1, 3, 8, 7};
    for (auto _ : state) {
        // The operands are opaque on every run, as the primitive's are: with
        // them known the switch folds away and only an add is left.
        benchmark::DoNotOptimize(e);
        const int16_t right = e.rhsOwner == 7 ? e.rhsData : temps[e.rhsData & 7];
        int16_t& left = temps[e.lhsData & 7];
        switch (e.op) {
        case 3: left = int16_t(left + right); break;
        case 4: left = int16_t(left - right); break;
        case 5: left = right; break;
        default: std::abort();
        }
        benchmark::DoNotOptimize(temps);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SwitchExpression);

std::vector<RatioOf> Peers(const std::string& row)
{
    if (row == "BM_GetDataFast") return {"BM_ArrayRead"};
    if (row == "BM_TryExpression") return {"BM_SwitchExpression"};
    return {};
}

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithRatios(argc, argv, Peers, "ratio to the plain host form");
}
