/*
 * Builds the demo's fronds as a texture, a shader and a model for each row of a table, then two
 * branch skeletons and the still clip for their chain. The models are skinned to the chain by
 * joint number, so the skeleton, the leaf sections and the clip's node count all follow kNodes and
 * kSection and must change together. Each frond's three entries share one name, whose hash links
 * model to shader and shader to texture. A failed build stops the work and leaves the entries
 * added so far.
 */
#include "tools/DemoTreeBranches.h"

#include "common/base/core/ResourceId.h"
#include "tools/AnimWriter.h"
#include "tools/CharacterWriter.h"
#include "tools/ModelWriter.h"
#include "tools/ShaderWriter.h"
#include "tools/SubModelWriter.h"
#include "tools/TextureWriter.h"

namespace {

using namespace demo_branches;

// The name serves the texture, shader and model alike; the id is given to the model alone.
struct Frond {
    const char* name;
    uint32_t modelId;
    uint8_t colour[4];
    float halfWidth;
};

// The palm and banana rows use the same ids as their skeletons, while the date and papaya rows add
// a model only.
const Frond kFronds[] = {
    {"palm_frond", kPalmBranchId, {190, 220, 30, 255}, 0.35f},
    {"banana_frond", kBananaBranchId, {60, 170, 40, 255}, 0.5f},
    {"date_frond", kDateFrondId, {200, 150, 50, 255}, 0.25f},
    {"papaya_frond", kPapayaFrondId, {40, 190, 130, 255}, 0.45f},
};

// Root and base at the origin, then the joints the springs bend.
CharacterFields BranchCharacter()
{
    CharacterFields f;
    f.nodes.resize(kNodes);
    for (int32_t i = 0; i < kNodes; ++i) {
        f.nodes[size_t(i)].parent = i - 1;
        if (i + 1 < kNodes) f.nodes[size_t(i)].children = {i + 1};
        // Pivots are measured from the root's origin, not from the parent: joints 2, 3 and 4 stand
        // at x = 0.8, 1.6 and 2.4. Nodes 0 and 1 keep the default pivot.
        if (i > 1) f.nodes[size_t(i)].pivot = {kSection * float(i - 1), 0.0f, 0.0f};
    }
    f.nodes[0].name = "Root";
    f.nodes[size_t(kNodes - 1)].name = "Tip";
    // Five nodes leave three sections, a length of 2.4. The centre is halfway at 1.2, but the
    // radius is the full length, which leaves room for the chain to bend.
    const float length = kSection * float(kNodes - 2);
    f.center = {length / 2, 0.0f, 0.0f};
    f.radius = length;
    f.outerRadius = length;
    return f;
}

// A leaf flat in the skeleton's x-y plane, one section on each joint from
// the base to the one before the tip, each drawn by its joint's matrix and
// narrowing to the tip; each face both ways round so it shows from above
// and below.
ModelFields FrondModel(const Frond& frond, uint32_t shaderId)
{
    SubModelShaderFields shader = TexturedStrips(shaderId, {});
    const int32_t sections = kNodes - 2;
    for (int32_t s = 0; s < sections; ++s) {
        const float x0 = kSection * float(s), x1 = kSection * float(s + 1);
        const float w0 = frond.halfWidth * float(sections - s) / float(sections);
        // The extra 0.05 keeps the last section from ending in a point. For the palm, section 0
        // narrows from 0.35 to about 0.283 and section 1 starts at about 0.233, so each section's
        // end is a little wider than the next one's start.
        const float w1 = frond.halfWidth * float(sections - s - 1) / float(sections) + 0.05f;
        // Section s belongs to joint s + 1, whose pivot is at the section's start x0, so it turns
        // about its own near edge. The second quad swaps the sides to reverse the winding.
        AddBoneStrips(shader, s + 1,
                      {QuadStrip({x0, -w0, 0}, {x1, -w1, 0}, {x0, w0, 0}, {x1, w1, 0}),
                       QuadStrip({x0, w0, 0}, {x1, w1, 0}, {x0, -w0, 0}, {x1, -w1, 0})});
    }
    shader.commands.push_back({6});
    SubModelFields sub;
    sub.shaders = {shader};
    ModelFields model;
    model.subModels = {sub};
    const float length = kSection * float(sections), w = frond.halfWidth;
    // The leaf has no thickness, so the box is given 0.1 above and below it.
    SetModelBounds(model, {0, -w, -0.1f, length, w, 0.1f});
    return model;
}

// Two seconds of the chain at rest: the springs bend it.
AnimFields BranchIdle()
{
    AnimFields f;
    // 61 frames make 60 steps, which is two seconds at 30 frames a second.
    f.frames = 61;
    f.fps = 30.0f;
    f.stream.Put(0, 1);  // bit 0 cannot be named
    f.nodes.assign(size_t(kNodes), {0, 0, 0, 0, 0, 0, 0, 0});
    f.radius = kSection * float(kNodes - 2);
    return f;
}

// Only the texture's name is needed, since the id is its hash; the texture itself need not be
// built yet.
ShaderFields FrondShader(const char* texture)
{
    ShaderFields s;
    s.passes.resize(1);
    s.passes[0].textureId = CalcResourceId(texture);
    return s;
}

}  // namespace

WriteStatus AddDemoTreeBranchEntries(std::vector<ResourceEntry>& entries)
{
    std::vector<uint8_t> bytes;
    for (const Frond& frond : kFronds) {
        std::vector<uint8_t> texels;
        // One colour repeated for 8 x 8 texels, four bytes each.
        for (int i = 0; i < 64; ++i) texels.insert(texels.end(), frond.colour, frond.colour + 4);
        if (WriteStatus s = BuildTextureEntry(frond.name, TextureFieldsOf(8, 8, 32, 1), texels, {}, bytes); !s.Ok())
            return s;
        // The entry takes a copy, because the same buffer receives the next build.
        entries.push_back({"textures", frond.name, bytes, 0});
        if (WriteStatus s = BuildShaderEntry(frond.name, FrondShader(frond.name), bytes); !s.Ok()) return s;
        entries.push_back({"shaders", frond.name, bytes, 0});
        if (WriteStatus s = BuildModelEntry(frond.name, 69, FrondModel(frond, CalcResourceId(frond.name)), bytes);
            !s.Ok())
            return s;
        entries.push_back({"models", frond.name, bytes, frond.modelId});
    }
    // Both skeletons are the same chain, stored under separate names and ids, so the one idle clip
    // fits either.
    if (WriteStatus s = BuildCharacterEntry("palm_branch", BranchCharacter(), bytes); !s.Ok()) return s;
    entries.push_back({"characters", "palm_branch", bytes, kPalmBranchId});
    if (WriteStatus s = BuildCharacterEntry("banana_branch", BranchCharacter(), bytes); !s.Ok()) return s;
    entries.push_back({"characters", "banana_branch", bytes, kBananaBranchId});
    if (WriteStatus s = BuildAnimEntry("branch_idle", 22, BranchIdle(), bytes); !s.Ok()) return s;
    entries.push_back({"animations", "branch_idle", bytes, kBranchAnimId});
    return WriteStatus::Success();
}
