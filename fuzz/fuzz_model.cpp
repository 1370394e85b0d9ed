// Loads arbitrary bytes as a model's archive entry ('MODL') through a memory
// file, then uses what a loaded model holds: its lattice volumes weighted,
// blended and evaluated at a few points, its dummies' and cameras' keys, its
// attachment vertices and scale matrix, its sub-models' strips walked to
// every array's length, transformed, recorded as a wall piece and deformed
// by the lattices, and rays cast down through their quad trees. Nothing may be read past the
// entry; a refused model is empty.
//
// Run with OV_FUZZ_SEEDS_DIR=<dir> to write the seed corpus (models of the
// first, a middle and the last version made by the model writer) into <dir>
// and stop; fuzz/corpus/ holds it.
#include "common/engine/graphics/RaycastLastHit.h"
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

void UseSubModels(ERModel& model)
{
    float minX = 1e8f, maxX = -1e8f;
    for (int32_t i = 0; i < model.m_subModels.GetSize(); ++i) model.m_subModels[i].GetMinMaxX(&minX, &maxX);
    const EVec2 scale(2.0f, 0.5f), shift(0.25f, 0.0f);
    model.TransformModelUV(scale, shift, 0, scale, shift, true);
    MdfData wall = model.GetMdfData();
    wall.isWall = true;
    ESMBuildDisplayListData d;
    d.pMdfData = &wall;
    d.minX = minX;
    d.maxX = maxX;
    for (int32_t i = 0; i < model.m_subModels.GetSize(); ++i) model.m_subModels[i].BuildDisplayList(&d);
    for (int32_t i = 0; i < model.m_subModels.GetSize(); ++i) {
        for (const EVec3& p : {EVec3(0.0f), EVec3(4.0f, 4.0f, 0.0f), EVec3(1e9f)}) {
            RaycastLastHit last;
            float dist = 100.0f;
            EVec3 at;
            const EVec3 from(p.x, p.y, 50.0f);
            model.m_subModels[i].RaycastIntersection(p, from, EVec3(0.0f, 0.0f, -1.0f), at, dist, false, false, &last);
        }
    }
}

void UseModel(ERModel& model)
{
    for (int v = 0; v < model.GetNumLattices(); ++v) UseVolume(model, v);
    model.ResetStripsMorph();
    model.ApplyLatticesToStripsMorph();
    model.ApplyMorphTargetsToStripsMorph();
    model.BuildDisplayListStripsMorph();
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
    UseSubModels(model);
}

// An indexed 16-bit strip with normals and repeated entries (its list is
// rebuilt and collapsed), and a weighted float strip with matrix slots and
// morph deltas, placed in quadrants 1 and 3 of the sub-model's tree.
SubModelFields SeedSubModel()
{
    SubModelShaderFields indexed;
    indexed.flags = ESubModelShader::kIntVerts | ESubModelShader::kIndexed | ESubModelShader::kNormals |
                    ESubModelShader::kTexcoords;
    SubModelStripFields a;
    a.positions = {{0, 0, 0, 1}, {8, 0, 0, 1}, {0, 8, 0, 1}, {8, 0, 0, 1}};
    a.texcoords = {0, 0, 1, 0, 0, 1, 1, 0};
    a.normals.assign(4, {0, 0, 127, 0});
    for (uint16_t v = 0; v < 4; ++v) a.listIndices.push_back({v, v, v});
    indexed.strips = {a};
    indexed.treeBox = {4, 4, 0, 8, 8, 0};
    indexed.depth = 1;
    indexed.quadrant = 1;
    indexed.xscale = indexed.yscale = 1.0f;
    SubModelShaderFields weighted;
    weighted.flags = ESubModelShader::kMorphDeltas | ESubModelShader::kColors;
    SubModelStripFields b;
    b.positions = {{0, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}};
    b.weights = {{255, 0, 0, 0}, {0, 255, 0, 0}, {0, 0, 0, 255}};
    b.colors = {{1, 0, 0, 0}, {0, 0, 0, 0}, {1, 0, 0, 0}};  // two vertices under the lattice of id 2
    for (auto& block : b.morphBlocks) block.assign(3, {1, 2, 3, 4});
    weighted.strips = {b};
    weighted.treeBox = {0, 0, 0, 4, 4, 0};
    weighted.depth = 1;
    weighted.quadrant = 3;
    weighted.xscale = weighted.yscale = 1.0f;
    weighted.commands = {{1, 7, 1}, {2}, {0}, {9}, {6}};
    SubModelFields sub;
    sub.trees.push_back({0, {0, 0, 0, 8, 8, 0}});
    sub.shaders = {indexed, weighted};
    return sub;
}

ModelFields SeedModel()
{
    ModelFields f;
    f.lightPositionCount = 1;
    f.attachVerts.resize(2);
    LatticeRecordFields volume;
    volume.name = "hips_2";
    volume.id = 2;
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
    f.subModels = {SeedSubModel()};
    return f;
}

void WriteSeeds(const std::string& dir)
{
    std::vector<uint8_t> entry;
    for (const uint32_t version : {57u, 66u, 69u}) {
        ModelFields fields = SeedModel();
        if (version < 60) {  // no morph deltas yet
            SubModelShaderFields& weighted = fields.subModels[0].shaders[1];
            weighted.flags = ESubModelShader::kColors;
            for (auto& block : weighted.strips[0].morphBlocks) block.clear();
        }
        if (!BuildModelEntry("body", version, fields, entry).Ok()) FuzzFail("the model writer refused");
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
                      model->m_numAttachVerts == 0 && model->m_lightInfos.GetSize() == 0 &&
                      model->m_subModels.GetSize() == 0,
                  "a refused model kept what it read");
    }
    FuzzCheck(file.StayedInside(), "a read went past the entry");
    model->SafeDelete();
    return 0;
}
