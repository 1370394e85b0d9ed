// Builds model archive entries ('MODL', versions 57 to 69) from the stored
// records the reader uses: light positions, attachment vertices, lattice
// volumes, dummies, cameras and lights, the scale, the bounds and the flag
// bytes (the three shadow bytes from version 69 on), and the sub-models
// (tools/SubModelWriter.h). Counts are written as given,
// so tests can store what the reader refuses. Used by the model tests, the
// fuzz seeds and the demo data set.
#pragma once

#include "tools/NodeWriter.h"
#include "tools/SubModelWriter.h"
#include "tools/WriteStatus.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct AttachmentVertFields {
    std::array<uint8_t, 4> matrixIdx{0, 0, 0, 0};
    int32_t color = 0;
    int16_t subModelIdx = 0;
    int16_t subModelShaderIdx = 0;
    int16_t stripIdx = 0;
    int16_t vertIdx = 0;
    std::array<float, 4> weights{1, 0, 0, 0};
    std::array<float, 4> vertex{0, 0, 0, 1};
    std::array<float, 4> normal{0, 0, 1, 0};
};

struct ModelLightFields {
    int16_t type = 0;
    uint16_t flags = 0;
    int32_t nodeIndex = 0;
    std::array<float, 3> color{1, 1, 1};
    float intensity = 1.0f;
    float attenuationStart = 10.0f;
};

struct ModelFields {
    int32_t lightPositionCount = 0;
    std::array<std::array<float, 3>, 4> lightPositions{};
    uint8_t attachColor = 0;
    std::optional<int32_t> attachVertCount;  // the stored counts, when not the lists'
    std::vector<AttachmentVertFields> attachVerts;
    std::optional<uint32_t> latticeCount;
    std::vector<LatticeRecordFields> lattices;
    std::optional<uint32_t> dummyCount;
    std::vector<NodeFields> dummies;
    std::optional<uint32_t> cameraCount;
    std::vector<NodeFields> cameras;
    std::optional<uint32_t> lightCount;
    std::vector<ModelLightFields> lights;
    uint8_t unusedByte = 0;
    float scaler = 1.0f;
    std::optional<uint32_t> subModelCount;
    std::vector<SubModelFields> subModels;
    std::array<float, 4> boundSphere{0, 0, 0, 1};
    std::array<float, 6> boundBox{-1, -1, -1, 1, 1, 1};
    std::array<float, 6> localBoundBox{-1, -1, -1, 1, 1, 1};
    uint8_t flags = 0;
    uint8_t matsInDLs = 0;
    uint8_t intVerts = 0;
    uint8_t drawSorted = 0;
    std::array<uint8_t, 3> shadowBytes{0, 0, 0};  // version 69 only
};

// Both boxes the box (min x, y, z, max x, y, z) and the sphere around it.
void SetModelBounds(ModelFields& model, const std::array<float, 6>& box);

WriteStatus BuildModelPayload(uint32_t version, const ModelFields& fields, std::vector<uint8_t>& payload);
// The data header ('MODL', the version, the name), then the payload.
WriteStatus BuildModelEntry(const std::string& name, uint32_t version, const ModelFields& fields,
                            std::vector<uint8_t>& entry);
