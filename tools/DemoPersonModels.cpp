#include "tools/DemoPersonModels.h"

#include "common/base/core/ResourceId.h"
#include "tools/DemoPersonTextures.h"
#include "tools/SkeletonWriter.h"
#include "tools/ModelWriter.h"
#include "tools/ShaderWriter.h"
#include "tools/SubModelWriter.h"

#include <algorithm>
#include <array>
#include <string>

namespace demo_people {

std::vector<std::string> HeadMorphTargetNames()
{
    std::vector<std::string> names;
    for (const char* region : {"chin", "eyes", "mouth", "nose"}) {
        for (int i = 0; i < 3; ++i) names.push_back(std::string(kHeadModelName) + "_" + region + std::to_string(i));
    }
    return names;
}

std::vector<uint32_t> ClothingSetModels(uint32_t list, int32_t setNumber)
{
    switch (list) {
        case 0: {
            std::vector<uint32_t> ids = {CalcResourceId(kHeadModelName)};
            for (const std::string& name : HeadMorphTargetNames()) ids.push_back(CalcResourceId(name.c_str()));
            return ids;
        }
        case 2:
            return {CalcResourceId(kHairModelName)};
        // The sleeves are cut from the torso's sets: their model follows the torso's.
        case 4:
            return {CalcResourceId(kTorsoModelName), CalcResourceId(kSleevesModelName)};
        case 5:
            return {CalcResourceId(kLowerBodyModelName)};
        case 6:
            return {CalcResourceId(kShoesModelName)};
        // The hat's two styles wear one model.
        case 7:
            if (setNumber != 2) return {0u};
            return {CalcResourceId(kHatModelName), CalcResourceId(kHatModelName)};
        default:
            return {0};
    }
}

namespace {

// The model flag bytes the parts carry.
constexpr uint8_t kWeldableFlag = 0x02;
constexpr uint8_t kMorphTargetFlag = 0x10;

struct NodeSpec {
    int32_t parent;
    float offset[3];  // from the parent, world units
    const char* name;
};

// Facing +y, so the left side is -x. The animator reads pelvis 2, torso 12,
// head 16, the leg chains 4-6 and 8-10, the arm chains 40-42 and 48-50 and
// the hands 45 and 53; the face's nodes 17-38 hang on the head.
const std::array<NodeSpec, kAdultNodes>& Skeleton()
{
    static const std::array<NodeSpec, kAdultNodes> nodes = [] {
        std::array<NodeSpec, kAdultNodes> n{};
        n[0] = {-1, {0, 0, 0}, "root"};
        n[1] = {0, {0, 0, 0}, "move"};
        n[2] = {1, {0, 0, 0.95f}, "pelvis"};
        n[3] = {2, {0, 0, -0.05f}, "hips"};
        n[12] = {2, {0, 0, 0.12f}, "torso"};
        n[13] = {12, {0, 0, 0.15f}, "spine"};
        n[14] = {13, {0, 0, 0.15f}, "chest"};
        n[15] = {14, {0, 0, 0.13f}, "neck"};
        n[16] = {15, {0, 0, 0.1f}, "head"};
        for (int32_t i = 17; i <= 38; ++i) n[size_t(i)] = {16, {0, 0.08f, 0.08f}, "face"};
        n[57] = {1, {0, 0, 1.0f}, "fx"};
        for (const int32_t side : {0, 1}) {
            const float x = side == 0 ? -1.0f : 1.0f;
            const int32_t leg = side == 0 ? 4 : 8;
            const int32_t arm = side == 0 ? 39 : 47;
            n[size_t(leg)] = {3, {0.1f * x, 0, 0}, "thigh"};
            n[size_t(leg + 1)] = {leg, {0, 0, -0.42f}, "calf"};
            n[size_t(leg + 2)] = {leg + 1, {0, 0, -0.42f}, "foot"};
            n[size_t(leg + 3)] = {leg + 2, {0, 0.12f, -0.04f}, "toe"};
            n[size_t(arm)] = {14, {0.05f * x, 0, 0.05f}, "clavicle"};
            n[size_t(arm + 1)] = {arm, {0.15f * x, 0, 0}, "upperarm"};
            n[size_t(arm + 2)] = {arm + 1, {0, 0, -0.28f}, "forearm"};
            n[size_t(arm + 3)] = {arm + 2, {0, 0, -0.25f}, "wrist"};
            n[size_t(arm + 4)] = {arm + 3, {0, 0, -0.02f}, "hand"};
            n[size_t(arm + 5)] = {arm + 4, {0, 0, -0.04f}, "palm"};
            n[size_t(arm + 6)] = {arm + 4, {0, 0, -0.08f}, "hold"};
            n[size_t(arm + 7)] = {arm + 4, {0, 0, -0.1f}, "fingers"};
        }
        // The right hand carries two more for what it holds.
        n[55] = {51, {0, 0.05f, -0.08f}, "prop"};
        n[56] = {51, {0, -0.05f, -0.08f}, "prop2"};
        return n;
    }();
    return nodes;
}

// A box of the body: the node whose matrix draws it and its extent in the
// bind pose (min x, y, z, max x, y, z), in world units.
struct BodyBox {
    int32_t node;
    float box[6];
};

// One body-part model: the boxes it is made of. Neighbouring parts meet
// where their boxes share corners (the torso's open bottom on the lower
// body's lid, the hair's and the hat's open bottoms on the head's lid), so
// welding finds their seams.
struct PartModel {
    const char* name;
    std::vector<BodyBox> boxes;
};

const std::vector<PartModel>& PartModels()
{
    static const std::vector<PartModel> parts = {
        {kHeadModelName, {{16, {-0.1f, -0.11f, 1.5f, 0.1f, 0.11f, 1.75f}}}},
        {kHairModelName, {{16, {-0.1f, -0.11f, 1.75f, 0.1f, 0.11f, 1.8f}}}},
        {kTorsoModelName, {{12, {-0.17f, -0.1f, 1.05f, 0.17f, 0.1f, 1.45f}}}},
        {kLowerBodyModelName,
         {
             {2, {-0.17f, -0.1f, 0.85f, 0.17f, 0.1f, 1.05f}},   // pelvis
             {4, {-0.17f, -0.07f, 0.5f, -0.03f, 0.07f, 0.9f}},  // left thigh
             {5, {-0.16f, -0.06f, 0.08f, -0.04f, 0.06f, 0.5f}}, // left calf
             {8, {0.03f, -0.07f, 0.5f, 0.17f, 0.07f, 0.9f}},    // right thigh
             {9, {0.04f, -0.06f, 0.08f, 0.16f, 0.06f, 0.5f}},   // right calf
         }},
        {kShoesModelName,
         {
             {6, {-0.15f, -0.05f, 0.0f, -0.05f, 0.15f, 0.08f}},  // left foot
             {10, {0.05f, -0.05f, 0.0f, 0.15f, 0.15f, 0.08f}},   // right foot
         }},
        {kSleevesModelName,
         {
             {40, {-0.26f, -0.05f, 1.14f, -0.17f, 0.05f, 1.42f}},    // left upper arm
             {41, {-0.25f, -0.045f, 0.89f, -0.16f, 0.045f, 1.14f}},  // left forearm
             {43, {-0.24f, -0.04f, 0.77f, -0.16f, 0.04f, 0.89f}},    // left hand
             {48, {0.17f, -0.05f, 1.14f, 0.26f, 0.05f, 1.42f}},      // right upper arm
             {49, {0.16f, -0.045f, 0.89f, 0.25f, 0.045f, 1.14f}},    // right forearm
             {51, {0.16f, -0.04f, 0.77f, 0.24f, 0.04f, 0.89f}},      // right hand
         }},
        {kHatModelName, {{16, {-0.1f, -0.11f, 1.75f, 0.1f, 0.11f, 1.9f}}}},
    };
    return parts;
}

// The parts a lattice of the body bends, with the lattice's name.
const char* LatticeOf(const std::string& part)
{
    if (part == kHeadModelName) return "head";
    if (part == kTorsoModelName) return "torso";
    if (part == kSleevesModelName) return "arms";
    if (part == kLowerBodyModelName) return "legs";
    return nullptr;
}

const char* const kShadowName = "vok_demo_shadow";
const char* const kMarkerName = "vok_demo_marker";
const char* const kCurtainName = "vok_demo_curtain";

}  // namespace

CharacterFields AdultCharacter()
{
    std::vector<SkeletonNode> nodes;
    for (const NodeSpec& bone : Skeleton())
        nodes.push_back({bone.parent, {bone.offset[0], bone.offset[1], bone.offset[2]}, bone.name});
    CharacterFields f = SkeletonFromOffsets(nodes);
    // The neck and head carry the face's frame in their bind pose, x up the
    // spine and y out of the face, as the head view's camera aims by them.
    // The body is drawn by posed matrices, which this frame leaves alone.
    for (const int32_t node : {15, 16}) {
        CharacterNodeFields& n = f.nodes[size_t(node)];
        n.identity = 0;
        n.rotation = {0.0f, -0.70710678f, 0.0f, 0.70710678f};
        n.localRot = {0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 0, 1};
        n.invLocalRot = {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1};
    }
    f.center = {0.0f, 0.0f, 0.9f};
    f.radius = 1.0f;
    f.outerRadius = 1.2f;
    return f;
}

namespace {

// Which faces of a box are drawn.
enum class Faces { kClosed, kOpenTop, kLidOnly };

// Box strips moved to their place and scaled into the units given.
std::vector<SubModelStripFields> PlacedBox(const float (&b)[6], float units, Faces faces)
{
    std::vector<SubModelStripFields> strips =
        TwoSidedBoxStrips((b[3] - b[0]) / 2.0f, (b[4] - b[1]) / 2.0f, b[5] - b[2]);
    // The lid's two strips come last.
    if (faces == Faces::kOpenTop) strips.resize(strips.size() - 2);
    if (faces == Faces::kLidOnly) strips.erase(strips.begin(), strips.end() - 2);
    const float mid[3] = {(b[0] + b[3]) / 2.0f, (b[1] + b[4]) / 2.0f, b[2]};
    for (SubModelStripFields& strip : strips) {
        for (std::array<float, 4>& p : strip.positions) {
            for (int c = 0; c < 3; ++c) p[size_t(c)] = (p[size_t(c)] + mid[c]) * units;
        }
    }
    return strips;
}

void SetBounds(ModelFields& model, const float (&b)[6], float units)
{
    SetModelBounds(model, {b[0] * units, b[1] * units, b[2] * units, b[3] * units, b[4] * units, b[5] * units});
}

// A model of one sub-model drawn with one shader, bounded by the box b.
// Its bounds are in the units of its vertices, and its scaler says what
// those are worth in the world: whatever places the model by its bounds
// (the shadow's reach, the culling) scales them by it.
ModelFields OneShaderModel(const SubModelShaderFields& shader, const float (&b)[6], float units)
{
    SubModelFields sub;
    sub.shaders = {shader};
    ModelFields model;
    model.subModels = {sub};
    model.scaler = 1.0f / units;
    SetBounds(model, b, units);
    return model;
}

// A lattice of 2 x 2 x 2 points about the box b, the same in each of its
// keyframes: the demo's sliders leave the boxes' shape alone.
LatticeRecordFields BoxLattice(const char* name, const float (&b)[6], int32_t keyframes, float units)
{
    LatticeRecordFields lattice;
    lattice.name = name;
    lattice.numX = lattice.numY = lattice.numZ = 2;
    for (int32_t k = 0; k < keyframes; ++k) {
        lattice.keys.emplace_back();
        for (int i = 0; i < 8; ++i) {
            lattice.keys.back().push_back({(i & 4 ? b[3] : b[0]) * units, (i & 2 ? b[4] : b[1]) * units,
                                           (i & 1 ? b[5] : b[2]) * units});
        }
    }
    return lattice;
}

// A body-part model: its boxes drawn by their bones' matrices in one
// textured shader, which the person's skin quadrant replaces; weldable, and
// bent by its lattice when it has one. scale grows the boxes about their
// middles (the head's morph targets).
ModelFields PartModelFields(const PartModel& part, uint32_t shaderId, uint8_t flags, float scale)
{
    SubModelShaderFields shader = TexturedStrips(shaderId, {});
    float all[6] = {1e9f, 1e9f, 1e9f, -1e9f, -1e9f, -1e9f};
    for (const BodyBox& box : part.boxes) {
        float b[6];
        for (int c = 0; c < 3; ++c) {
            const float mid = (box.box[c] + box.box[c + 3]) / 2.0f;
            b[c] = mid + (box.box[c] - mid) * scale;
            b[c + 3] = mid + (box.box[c + 3] - mid) * scale;
        }
        AddBoneStrips(shader, box.node, PlacedBox(b, kModelUnits, Faces::kClosed));
        for (int c = 0; c < 3; ++c) {
            all[c] = std::min(all[c], b[c]);
            all[c + 3] = std::max(all[c + 3], b[c + 3]);
        }
    }
    shader.commands.push_back({6});
    ModelFields model = OneShaderModel(shader, all, kModelUnits);
    model.flags = flags;
    if (const char* lattice = LatticeOf(part.name); lattice != nullptr && (flags & kMorphTargetFlag) == 0)
        model.lattices = {BoxLattice(lattice, all, part.name == std::string(kHeadModelName) ? 4 : 2, kModelUnits)};
    return model;
}

// Each position of model less the same position of base (x, y and z; the
// fourth kept), the two built alike.
void SubtractPositions(ModelFields& model, const ModelFields& base)
{
    for (size_t m = 0; m < model.subModels.size() && m < base.subModels.size(); ++m) {
        auto& shaders = model.subModels[m].shaders;
        const auto& from = base.subModels[m].shaders;
        for (size_t h = 0; h < shaders.size() && h < from.size(); ++h) {
            for (size_t s = 0; s < shaders[h].strips.size() && s < from[h].strips.size(); ++s) {
                auto& positions = shaders[h].strips[s].positions;
                const auto& at = from[h].strips[s].positions;
                for (size_t v = 0; v < positions.size() && v < at.size(); ++v)
                    for (int c = 0; c < 3; ++c) positions[v][c] -= at[v][c];
            }
        }
    }
}

// Strips in one shader, drawn by node's matrix when node is given.
ModelFields StripsModel(uint32_t shaderId, std::vector<SubModelStripFields> strips, int32_t node, const float (&b)[6],
                        float units)
{
    SubModelShaderFields shader = TexturedStrips(shaderId, {});
    if (node >= 0) {
        AddBoneStrips(shader, node, std::move(strips));
        shader.commands.push_back({6});
    } else {
        shader.strips = std::move(strips);
    }
    return OneShaderModel(shader, b, units);
}

WriteStatus AddColourShader(const char* name, const float (&rgba)[4], std::vector<ResourceEntry>& entries)
{
    ShaderFields shader;
    shader.passes.resize(1);
    // The material answers the ambient light in its own colour too: left
    // white, the lot's ambient and the floor the game keeps under a person's
    // ambient wash every body towards grey.
    for (int c = 0; c < 4; ++c) {
        shader.diffuse[c] = rgba[c];
        shader.ambient[c] = rgba[c];
    }
    std::vector<uint8_t> bytes;
    if (WriteStatus s = BuildShaderEntry(name, shader, bytes); !s.Ok()) return s;
    entries.push_back({"shaders", name, std::move(bytes), 0});
    return WriteStatus::Success();
}

WriteStatus AddModel(const char* name, const ModelFields& model, uint32_t id, std::vector<ResourceEntry>& entries)
{
    std::vector<uint8_t> bytes;
    if (WriteStatus s = BuildModelEntry(name, 69, model, bytes); !s.Ok()) return s;
    entries.push_back({"models", name, std::move(bytes), id});
    return WriteStatus::Success();
}

}  // namespace

std::vector<std::string> PartModelNames()
{
    std::vector<std::string> names;
    for (const PartModel& part : PartModels()) names.push_back(part.name);
    for (std::string& target : HeadMorphTargetNames()) names.push_back(std::move(target));
    return names;
}

}  // namespace demo_people

WriteStatus AddDemoPersonEntries(std::vector<ResourceEntry>& entries)
{
    using namespace demo_people;
    std::vector<uint8_t> bytes;
    if (WriteStatus s = BuildCharacterEntry("vok_adult", AdultCharacter(), bytes); !s.Ok()) return s;
    entries.push_back({"characters", "vok_adult", std::move(bytes), kAdultCharacterId});

    // The parts take the person's skin quadrants; until they do, white.
    const float white[4] = {1, 1, 1, 1};
    for (const PartModel& part : PartModels()) {
        if (WriteStatus s = AddColourShader(part.name, white, entries); !s.Ok()) return s;
        const ModelFields model = PartModelFields(part, CalcResourceId(part.name), kWeldableFlag, 1.0f);
        if (WriteStatus s = AddModel(part.name, model, 0, entries); !s.Ok()) return s;
    }
    // The face's morph targets: the head a little larger or smaller. The
    // engine adds a weighted target to the head's own positions, so each
    // target holds how far every vertex moves, not where it ends up.
    const PartModel& head = PartModels().front();
    const ModelFields rest = PartModelFields(head, CalcResourceId(head.name), kMorphTargetFlag, 1.0f);
    for (const std::string& name : HeadMorphTargetNames()) {
        const float scale = 1.0f + 0.04f * float(name.back() - '0' + 1) * (name.find("chin") != std::string::npos ? -1 : 1);
        ModelFields model = PartModelFields(head, CalcResourceId(head.name), kMorphTargetFlag, scale);
        SubtractPositions(model, rest);
        if (WriteStatus s = AddModel(name.c_str(), model, 0, entries); !s.Ok()) return s;
    }

    const struct {
        const char* name;
        uint32_t id;
        float colour[4];
        float box[6];
        Faces faces;
        int32_t node;  // the bone that carries it, -1 for none
        float units;
    } shapes[] = {
        // The shadow lies flat on the ground and moves with the root bone.
        {kShadowName, kShadowModelId, {0, 0, 0, 0.5f}, {-0.3f, -0.3f, 0, 0.3f, 0.3f, 0}, Faces::kLidOnly, 1, kModelUnits},
        {kMarkerName, kMarkerModelId, {0.3f, 1, 0.3f, 1}, {-0.08f, -0.08f, 0, 0.08f, 0.08f, 0.16f}, Faces::kClosed, -1,
         1.0f},
        // The curtain stands one unit high; the drawable scales it to its
        // height.
        {kCurtainName, kCurtainModelId, {0.95f, 0.95f, 0.9f, 1}, {-0.4f, -0.4f, 0, 0.4f, 0.4f, 1}, Faces::kOpenTop,
         -1, 1.0f},
    };
    for (const auto& shape : shapes) {
        if (WriteStatus s = AddColourShader(shape.name, shape.colour, entries); !s.Ok()) return s;
        const ModelFields model = StripsModel(CalcResourceId(shape.name), PlacedBox(shape.box, shape.units, shape.faces),
                                              shape.node, shape.box, shape.units);
        if (WriteStatus s = AddModel(shape.name, model, shape.id, entries); !s.Ok()) return s;
    }
    return AddDemoPersonTextures(entries);
}
