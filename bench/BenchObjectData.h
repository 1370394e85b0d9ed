// The object-data world the simulator benchmarks start from: an image of two
// files, "f0" (the global one) and "f1" (for the benchmark's own types and
// trees), loaded into a quick-data resource and a folder that becomes the
// game's. A world that cannot be built ends the benchmark at once.
#pragma once

#include "common/base/core/EMemoryFile.h"
#include "common/engine/resource/KindManagers.h"
#include "common/engine/resource/Quickdata.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"
#include "tools/ObjectDataImageWriter.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

// Also readies the tree-set manager, which the folder's types look up.
inline ObjectDataImage BenchTwoFileImage()
{
    _orveltreesetman.Init("orveltreesets");
    ObjectDataImage image;
    for (const char* name : {"f0", "f1"}) {
        ObjectDataFile file;
        file.name = name;
        image.files.push_back(file);
    }
    image.globalFile = 0;
    return image;
}

// The loaded resource, which the folder reads from and so must outlive.
inline ERQuickdata* BenchLoadObjectData(const ObjectDataImage& image, ObjectFolder& folder)
{
    std::vector<uint8_t> entry;
    if (!BuildObjectDataImage(image, entry).Ok()) std::abort();
    auto* const data = new ERQuickdata;
    EMemoryFile file(entry.data(), uint32_t(entry.size()));
    if (!data->Load(file, 0, uint32_t(entry.size())) || !folder.LoadDatabase(data)) std::abort();
    Globs::pObjectFolder = &folder;
    return data;
}
