// Builds level data: the object graph whose root is the level, with its sky,
// ground, roof and collision sub-models, other instances, mid-lot records
// and tile bit arrays, for any stored version of the level type (0 to 7),
// in the file form an archive entry holds or the stream form tools stream.
// The groups follow the layout the reader declares (LevelFileLayout.h).
// Object references are indices into `objects`: -1 writes null, an index
// past the objects a reference outside the graph, so tests can store what
// the reader must refuse.
#pragma once

#include "target/game/level/MidLotInstance.h"
#include "tools/WriteStatus.h"

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

class EByteWriter;

struct LevelInstanceFields {
    enum class Kind : uint8_t { Instance, StaticModel, SubModel };
    Kind kind = Kind::SubModel;
    uint32_t instanceId = 0;
    uint32_t flags = 0xF;
    std::array<float, 6> bounds{0, 0, 0, 0, 0, 0};  // minimum corner, maximum corner
    int32_t treeParent = -1;                        // a node of `treeNodes`
    uint32_t modelId = 0;
    uint32_t subModelId = 0;
    std::array<float, 4> sphere{0, 0, 0, 0};  // sub-models: centre, radius
    std::array<float, 16> orient{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // static models, streams only
};

// A node of the legacy bound tree; children are other nodes.
struct LevelTreeNodeFields {
    std::array<float, 6> bounds{0, 0, 0, 0, 0, 0};
    int32_t parent = -1;
    std::array<int32_t, 2> children{-1, -1};
};

struct LevelBitArrayFields {
    uint8_t xOffset = 0;
    uint8_t yOffset = 0;
    uint8_t xSize = 0;
    uint8_t ySize = 0;
    std::vector<uint8_t> bytes;  // row by row, rows padded to whole bytes; zeros when short
};

struct LevelFields {
    uint16_t levelVersion = 7;
    uint16_t resourceVersion = 0;  // 0 stores the resource name
    uint16_t instanceVersion = 1;
    uint16_t subModelVersion = 0;
    int32_t dataVersion = 47;
    // The stream form: static models carry their model and matrix, and
    // level versions 0 and 1 hold the legacy bound-tree layout.
    bool stream = false;

    std::vector<LevelInstanceFields> objects;
    std::vector<std::pair<uint32_t, int32_t>> queue;  // update priority, object
    int32_t skyCount = 0;
    int32_t reflectionCount = 0;
    int32_t floorCount = 0;
    std::vector<int32_t> sorted, wets, roofs, collisions, instances;
    std::vector<MidLotObject> midLots;
    std::array<LevelBitArrayFields, 3> bitArrays;  // buildable, routable, water

    // Legacy layout only.
    std::vector<LevelTreeNodeFields> treeNodes;
    int32_t treeRootNode = -1;
    std::array<std::vector<int32_t>, 2> lists;
    int32_t discarded = -1;

    // A group of no objects under a key no type has, listed first.
    uint32_t unknownTypeKey = 0;
    // The count stored for the roofs, when not theirs.
    std::optional<uint32_t> storedRoofCount;
};

// The graph alone: what a stream's level reference reads.
WriteStatus WriteLevelGraph(EByteWriter& out, const LevelFields& f);
// What the levels archive holds for one level: a word, the graph, a word.
WriteStatus WriteLevelData(EByteWriter& out, const LevelFields& f);
