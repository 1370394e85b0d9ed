// Reads arbitrary bytes as one record of a model's nodes from memory: the
// input's first byte picks a camera, a dummy or a lattice volume (or, from a
// stream, a lattice node), the rest is the record. A read takes no more than
// the bytes given, and a refused record leaves its node empty; a read volume
// is blended and evaluated, a read lattice walked through its extended grid.
//
// Run with OV_FUZZ_SEEDS_DIR=<dir> to write the seed corpus (records made by
// the node writer) into <dir> and stop; fuzz/corpus/ holds it.
#include "common/base/core/ENCamera.h"
#include "common/base/core/ENLattice.h"
#include "common/base/core/EMemoryStreams.h"
#include "common/engine/resource/BSplineVolume.h"
#include "tools/NodeWriter.h"
#include "fuzz/FuzzHeaps.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzSeeds.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

enum Mode : uint8_t { kCamera, kDummy, kVolume, kLattice, kModes };

template <class Node>
void ReadNode(const uint8_t* data, uint32_t size)
{
    Node node;
    const uint32_t used = node.Read(data, size);
    FuzzCheck(used <= size, "a node read past its record");
    if (used == 0) FuzzCheck(node.GetNumKeys() == 0, "a refused node kept keys");
    FuzzCheck(node.GetNumKeys() == 0 || used > 4, "keys from a record holding no node");
}

void ReadVolume(const uint8_t* data, uint32_t size)
{
    BSplineVolume volume;
    const uint32_t used = volume.Read(data, size);
    FuzzCheck(used <= size, "a volume read past its record");
    if (!volume.HasControlPoints()) return;
    for (int32_t k = 1; k < volume.GetNumKeys(); ++k) volume.SetWeight(k, 0.25f * float(k));
    volume.BlendVolumes();
    for (const EVec3& p : {EVec3(-1e9f), EVec3(0.0f), EVec3(0.5f, -3.0f, 2.0f), EVec3(1e9f)}) {
        int cell = 0;
        const EVec3 q = volume.ParameterizeVert(p, cell);
        EVec3 out;
        volume.GetPosition(out, q, cell);
    }
    EVec3 out;
    volume.GetPosition(out, EVec3(0.5f), -1);
}

void ReadLattice(const uint8_t* data, uint32_t size)
{
    ENLattice lattice;
    EMemoryReadStream stream(data, size);
    if (!lattice.Read(stream)) {
        FuzzCheck(lattice.m_nKeys == 0 && lattice.m_controlPointsArray.GetSize() == 0, "a refused lattice kept keys");
        return;
    }
    FuzzCheck(lattice.m_processControlPointsArray.GetSize() == lattice.m_nKeys, "a key without its extended grid");
    EMemoryWriteStream out;
    lattice.Write(out);
}

void WriteSeeds(const std::string& dir)
{
    NodeFields node;
    node.name = "Camera 01";
    node.keys.resize(2);
    WriteFuzzSeed(dir, "camera", kCamera, CameraRecord(node));
    node.name = "hand";
    WriteFuzzSeed(dir, "dummy", kDummy, DummyRecord(node));
    LatticeRecordFields volume;
    volume.name = "chest_4";
    volume.numX = volume.numY = 4;
    volume.numZ = 5;
    for (int k = 0; k < 2; ++k) {
        volume.keys.emplace_back();
        for (int i = 0; i < 80; ++i) volume.keys.back().push_back({float(i / 20), float(i / 5 % 4), float(i % 5 + k)});
    }
    WriteFuzzSeed(dir, "volume", kVolume, LatticeRecord(volume));
    volume.numX = volume.numY = 2;
    volume.numZ = 3;
    for (auto& key : volume.keys) key.resize(12);
    WriteFuzzSeed(dir, "lattice", kLattice, LatticeRecord(volume));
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
    if (size < 1 || size > 1u << 16) return 0;
    const uint8_t* const record = data + 1;
    const uint32_t length = uint32_t(size - 1);
    switch (data[0] % kModes) {
    case kCamera:
        ReadNode<ENCamera>(record, length);
        break;
    case kDummy:
        ReadNode<ENDummy>(record, length);
        break;
    case kVolume:
        ReadVolume(record, length);
        break;
    default:
        ReadLattice(record, length);
    }
    return 0;
}
