#include "tools/SkeletonWriter.h"

std::array<float, 3> SkeletonBindPosition(const std::vector<SkeletonNode>& nodes, int32_t node)
{
    std::array<float, 3> at{};
    // The walk up is bounded by the node count, so a parent loop ends.
    int32_t n = node;
    for (size_t steps = 0; n >= 0 && size_t(n) < nodes.size() && steps <= nodes.size(); ++steps) {
        for (size_t c = 0; c < 3; ++c) at[c] += nodes[size_t(n)].offset[c];
        n = nodes[size_t(n)].parent;
    }
    return at;
}

CharacterFields SkeletonFromOffsets(const std::vector<SkeletonNode>& nodes)
{
    CharacterFields f;
    f.nodes.resize(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) {
        CharacterNodeFields& node = f.nodes[i];
        node.parent = nodes[i].parent;
        node.pivot = SkeletonBindPosition(nodes, int32_t(i));
        node.name = nodes[i].name;
    }
    for (size_t i = 0; i < nodes.size(); ++i) {
        const int32_t parent = nodes[i].parent;
        if (parent >= 0 && size_t(parent) < nodes.size()) f.nodes[size_t(parent)].children.push_back(int32_t(i));
    }
    return f;
}

namespace {

// A leg of four nodes below hip: upper joint (at offset from hip), middle
// (bent forward by bendY), end and toe; the chain is upper, middle, end.
void PutLeg(std::vector<SkeletonNode>& n, int32_t hip, const int32_t (&nodes)[4], const std::array<float, 3>& offset,
            float upper, float lower, float bendY)
{
    n[size_t(nodes[0])] = {hip, offset, "upper"};
    n[size_t(nodes[1])] = {nodes[0], {0.0f, bendY, -upper}, "middle"};
    n[size_t(nodes[2])] = {nodes[1], {0.0f, -bendY, -lower}, "end"};
    n[size_t(nodes[3])] = {nodes[2], {0.0f, 0.04f, -0.02f}, "toe"};
}

}  // namespace

// Pelvis 12, torso 13, head 27; hind legs 2-4 and 7-9 with feet 5 and 10;
// front legs 16-18 and 47-49 with hands 19 and 50 and their fingers.
std::vector<SkeletonNode> ChimpSkeleton()
{
    std::vector<SkeletonNode> n(static_cast<size_t>(animal_skeletons::kChimpNodes));
    n[0] = {-1, {0, 0, 0}, "root"};
    n[1] = {0, {0, 0, 0}, "move"};
    n[12] = {1, {0, 0, 0.5f}, "pelvis"};
    n[13] = {12, {0, 0.05f, 0.1f}, "torso"};
    n[14] = {13, {0, 0.05f, 0.12f}, "chest"};
    n[25] = {14, {0, 0.02f, 0.1f}, "neck"};
    n[26] = {25, {0, 0.02f, 0.05f}, "neck2"};
    n[27] = {26, {0, 0.03f, 0.08f}, "head"};
    for (int32_t i = 28; i <= 38; ++i) n[size_t(i)] = {27, {0, 0.06f, 0.02f}, "face"};
    n[39] = {12, {0, -0.08f, 0}, "tail"};
    for (int32_t i = 40; i <= 45; ++i) n[size_t(i)] = {i == 40 ? 39 : i - 1, {0, -0.02f, 0}, "tail"};
    n[56] = {1, {0, 0, 0.7f}, "fx"};
    for (const int32_t side : {0, 1}) {
        const float x = side == 0 ? -1.0f : 1.0f;
        const int32_t hind = side == 0 ? 2 : 7;
        const int32_t front = side == 0 ? 15 : 46;
        // The reader wants every parent before its children, so the hind
        // legs hang from the move bone at the pelvis's height.
        PutLeg(n, 1, {hind, hind + 1, hind + 2, hind + 3}, {0.1f * x, 0.0f, 0.5f}, 0.22f, 0.22f, 0.06f);
        n[size_t(hind + 4)] = {hind + 3, {0, 0.03f, 0}, "toe2"};
        n[size_t(front)] = {14, {0.06f * x, 0, 0.05f}, "clavicle"};
        PutLeg(n, front, {front + 1, front + 2, front + 3, front + 4}, {0.08f * x, 0.0f, 0.0f}, 0.25f, 0.23f, -0.05f);
        for (int32_t k = 5; k <= 9; ++k) n[size_t(front + k)] = {front + 4, {0, 0.01f * float(k - 4), -0.03f}, "finger"};
    }
    return n;
}

// Pelvis 14, torso 15, head 25; hind legs 3-5 and 9-11 below hips 2 and 8,
// front legs 18-20 and 39-41 below shoulder blades 17 and 38, hooves 22
// and 43.
std::vector<SkeletonNode> BoarSkeleton()
{
    std::vector<SkeletonNode> n(static_cast<size_t>(animal_skeletons::kBoarNodes));
    n[0] = {-1, {0, 0, 0}, "root"};
    n[1] = {0, {0, 0, 0}, "move"};
    n[14] = {1, {0, -0.3f, 0.45f}, "pelvis"};
    n[15] = {14, {0, 0.3f, 0.02f}, "torso"};
    n[16] = {15, {0, 0.25f, 0}, "chest"};
    n[23] = {16, {0, 0.1f, 0.02f}, "neck"};
    n[24] = {23, {0, 0.08f, 0}, "neck2"};
    n[25] = {24, {0, 0.1f, -0.03f}, "head"};
    for (const int32_t i : {26, 27, 28, 29, 30, 33, 34, 35, 36, 37}) n[size_t(i)] = {25, {0, 0.08f, 0.02f}, "face"};
    n[31] = {14, {0, -0.05f, 0.02f}, "tail"};
    n[32] = {31, {0, -0.05f, -0.02f}, "tail2"};
    for (int32_t i = 44; i <= 48; ++i) n[size_t(i)] = {1, {0, 0, 0.3f}, "fx"};
    for (const int32_t side : {0, 1}) {
        const float x = side == 0 ? -1.0f : 1.0f;
        const int32_t hip = side == 0 ? 2 : 8;
        // Every parent comes before its children: the hips hang from the
        // move bone where the pelvis is.
        n[size_t(hip)] = {1, {0, -0.3f, 0.45f}, "hip"};
        PutLeg(n, hip, {hip + 1, hip + 2, hip + 3, hip + 4}, {0.09f * x, 0.0f, 0.0f}, 0.2f, 0.13f, 0.05f);
        n[size_t(hip + 5)] = {hip + 4, {0, 0.02f, 0}, "dew"};
        const int32_t blade = side == 0 ? 17 : 38;
        const int32_t leg = side == 0 ? 18 : 39;
        n[size_t(blade)] = {16, {0, 0, -0.05f}, "blade"};
        PutLeg(n, blade, {leg, leg + 1, leg + 2, leg + 3}, {0.08f * x, 0.0f, 0.0f}, 0.18f, 0.14f, -0.04f);
        n[size_t(leg + 4)] = {leg + 3, {0, 0.02f, 0}, "hand"};
    }
    return n;
}

CharacterFields ChimpCharacter()
{
    CharacterFields f = SkeletonFromOffsets(ChimpSkeleton());
    f.center = {0.0f, 0.0f, 0.5f};
    f.radius = 0.8f;
    f.outerRadius = 1.0f;
    return f;
}

CharacterFields BoarCharacter()
{
    CharacterFields f = SkeletonFromOffsets(BoarSkeleton());
    f.center = {0.0f, 0.0f, 0.3f};
    f.radius = 0.7f;
    f.outerRadius = 0.9f;
    return f;
}
