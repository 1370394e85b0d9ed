// Builds the sub-model records of a model entry: each sub-model's node,
// tree records and sub-model shaders, each shader's header, tree cell and
// command stream with its strip records. An indexed strip's display list is
// written through platform/gd from its per-vertex attribute indices. Arrays
// are written as given, whatever the flags say, so tests can store layouts
// the reader refuses; ModelWriter calls this for ModelFields::subModels.
#pragma once

#include "tools/WriteStatus.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class EByteWriter;

struct SubModelStripFields {
    std::optional<uint32_t> vertCount;                // the stored count, when not the positions'
    std::vector<std::array<float, 4>> positions;      // 16-bit layouts store the values truncated
    std::vector<float> texcoords;                     // 16-bit layouts store value * 4096
    std::vector<std::array<uint8_t, 4>> colors;
    std::vector<std::array<int8_t, 4>> normals;       // three bytes each up to version 57
    std::vector<std::array<uint8_t, 4>> weights;
    std::array<std::vector<std::array<int16_t, 4>>, 4> morphBlocks;
    // An indexed strip: each list vertex's attribute indices, in the order
    // position, normal, colour, texture coordinates.
    std::vector<std::vector<uint16_t>> listIndices;
    std::optional<uint32_t> stripLength;  // the stored values, when not the list's
    std::optional<uint8_t> indexStride;
    std::optional<uint16_t> listCount;
    std::optional<uint32_t> indexOffset;
    std::vector<uint16_t> polygonFlags;  // version 63 on: one per list vertex, zeros when empty
};

struct SubModelCommand {
    uint8_t op = 0;
    uint16_t source = 0;   // command 1
    uint8_t position = 0;  // command 1
};

struct SubModelShaderFields {
    uint32_t flags = 0;
    uint32_t shaderId = 0;
    std::optional<uint32_t> stripCount;
    float textureDensity = 1.0f;
    std::array<float, 6> treeBox{0, 0, 0, 0, 0, 0};  // version 66 on
    uint32_t depth = 0;
    int32_t quadrant = -1;
    float xscale = 0.0f;
    float yscale = 0.0f;
    std::array<float, 2> offset{0, 0};  // version 68 on
    std::vector<SubModelStripFields> strips;
    // Command 0 writes the next strip's record. Empty: one command 0 per
    // strip, then 6.
    std::vector<SubModelCommand> commands;
};

struct SubModelTreeFields {
    uint32_t shaderId = 0;
    std::array<float, 6> box{0, 0, 0, 1, 1, 1};
};

struct SubModelFields {
    int32_t node = -1;
    std::vector<SubModelTreeFields> trees;  // version 67 on
    std::vector<SubModelShaderFields> shaders;
};

WriteStatus AppendSubModelRecord(EByteWriter& out, uint32_t version, const SubModelFields& fields);

// One quad as a four-vertex float strip, corners in strip order, its texture
// coordinates spanning it once and its normals up.
SubModelStripFields QuadStrip(const std::array<float, 3>& a, const std::array<float, 3>& b,
                              const std::array<float, 3>& c, const std::array<float, 3>& d);
// The strips drawn with a shader, with normals and texture coordinates.
SubModelShaderFields TexturedStrips(uint32_t shaderId, std::vector<SubModelStripFields> strips);
// Each strip loads its node's matrix into slot 0 before it is drawn; the
// shader's commands end once the last bone's strips are added.
void AddBoneStrips(SubModelShaderFields& shader, int32_t node, std::vector<SubModelStripFields> strips);
// A box hx by hy about its middle, from the ground up to top: four sides and
// a lid, each face both ways round, since the shadow pass culls the faces
// turned towards the light.
std::vector<SubModelStripFields> TwoSidedBoxStrips(float hx, float hy, float top);
