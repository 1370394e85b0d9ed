// Loads arbitrary bytes as a model's archive entry ('MODL') through a memory
// file, then uses what a loaded model holds: its lattice volumes weighted,
// blended and evaluated at a few points, its dummies' and cameras' keys, its
// attachment vertices and scale matrix. Nothing may be read past the entry;
// a refused model is empty.
//
// Run with OV_FUZZ_SEEDS_DIR=<dir> to write the seed corpus (models of the
// first, a middle and the last version made by the model writer) into <dir>
// and stop; fuzz/corpus/ holds it.
#include "common/engine/resource/ERModel.h"
#include "tools/ModelWriter.h"
#include "fuzz/FuzzEntry.h"
#include "fuzz/FuzzHeaps.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzSeeds.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

void UseVolume(ERModel& model, int v)
{
    for (int k = 0; k < model.GetNumLatticeKeyframes(v); ++k) model.SetLatticeWeight(v, k, 0.5f);
    BSplineVolume& volume = model.m_latticeList[v];
    volume.BlendVolumes();
    for (const EVec3& p : {EVec3(-1e9f), EVec3(0.0f), EVec3(0.3f, 7.0f, -2.0f), EVec3(1e9f)}) {
        int cell = 0;
        const EVec3 q = volume.ParameterizeVert(p, cell);
        EVec3 out;
        volume.GetPosition(out, q, cell);
    }
}

void UseModel(ERModel& model)
{
    for (int v = 0; v < model.GetNumLattices(); ++v) UseVolume(model, v);
    model.ApplyLatticesToStripsMorph();
    for (int d = 0; d < model.GetNumDummies(); ++d) {
        const ENDummy& dummy = model.GetDummy(d);
        FuzzCheck(dummy.GetNumKeys() == dummy.m_dummyPointsArray.GetSize(), "a dummy's keys are not its count");
    }
    for (int c = 0; c < model.GetNumCameras(); ++c) {
        const ENCamera& camera = model.m_cameras[c];
        FuzzCheck(camera.GetNumKeys() == camera.m_cameraPointsArray.GetSize(), "a camera's keys are not its count");
    }
    float sum = 0.0f;
    for (int32_t i = 0; i < model.m_numAttachVerts; ++i) sum += model.m_attachmentVerts[i].vertex.x;
    (void)sum;
    FuzzCheck(model.m_numLightPos >= 0 && model.m_numLightPos <= 4, "a light-position count past its four slots");
    FuzzCheck(model.GetScaleMatrix() != nullptr, "no scale matrix");
}

ModelFields SeedModel()
{
    ModelFields f;
    f.lightPositionCount = 1;
    f.attachVerts.resize(2);
    LatticeRecordFields volume;
    volume.name = "hips_2";
    volume.numX = volume.numY = volume.numZ = 4;
    for (int k = 0; k < 2; ++k) {
        volume.keys.emplace_back();
        for (int i = 0; i < 64; ++i) volume.keys.back().push_back({float(i / 16), float(i / 4 % 4), float(i % 4 + k)});
    }
    f.lattices = {volume};
    NodeFields dummy;
    dummy.name = "hand";
    dummy.keys.resize(1);
    f.dummies = {dummy};
    NodeFields camera;
    camera.name = "Camera 01";
    camera.keys.resize(2);
    f.cameras = {camera};
    f.lights.resize(1);
    f.flags = ERModel::kHierarchical | ERModel::kUseLattice;
    return f;
}

void WriteSeeds(const std::string& dir)
{
    std::vector<uint8_t> entry;
    for (const uint32_t version : {57u, 66u, 69u}) {
        if (!BuildModelEntry("body", version, SeedModel(), entry).Ok()) FuzzFail("the model writer refused");
        WriteFuzzSeed(dir, "model-" + std::to_string(version), 0, entry);
    }
    WriteFuzzSeed(dir, "model-cut", 60, entry);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSetUpHeaps();
    WriteFuzzSeedsIfAsked(WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1u << 16) return 0;
    FuzzEntryFile file(data, size);
    auto* const model = new ERModel();
    FuzzCheck(model != nullptr, "no memory for a model");
    if (model->LoadFromFile(file, file.Length())) {
        UseModel(*model);
    } else {
        FuzzCheck(model->GetNumLattices() == 0 && model->GetNumDummies() == 0 && model->GetNumCameras() == 0 &&
                      model->m_numAttachVerts == 0 && model->m_lightInfos.GetSize() == 0,
                  "a refused model kept what it read");
    }
    FuzzCheck(file.StayedInside(), "a read went past the entry");
    model->SafeDelete();
    return 0;
}
