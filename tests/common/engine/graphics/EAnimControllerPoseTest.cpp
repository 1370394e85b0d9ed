// The frame's pose: one track's clip evaluated channel by channel with its
// defaults, the walk and sidestep rules of the root, lights and morph
// weights, the outgoing tracks' shares, the root's heading kept across a
// wide blend, layering, mirroring, and a skeleton beyond the console's
// scratch size.
#include "tests/common/engine/graphics/AnimControllerWorld.h"

#include <cmath>
#include <vector>

namespace {

constexpr uint32_t kPoseClipA = 0x81, kPoseClipB = 0x82, kPoseClipC = 0x83;
// Radians in one degree: multiply to go to radians, divide to read an angle back in degrees.
constexpr float kDeg = float(M_PI / 180.0);

// A pose of its own for the evaluation steps to write into.
struct PoseBuffer {
    // All nodes start from their defaults, so a value that differs afterwards was written by the
    // step under test.
    explicit PoseBuffer(int32_t n) : nodes(static_cast<size_t>(n))
    {
        for (EACNodeState& s : nodes) s.SetDefault();
    }
    EACAttributeStates Attributes()
    {
        // The states point into this buffer and own nothing, so the buffer has to outlive them and
        // its nodes must not be resized meanwhile.
        EACAttributeStates a;
        a.m_nodeStates = nodes.data();
        a.m_morphWeightStates = morph;
        return a;
    }
    std::vector<EACNodeState> nodes;
    float morph[kEACMaxMorphWeights] = {};
};

EQuat Heading(float degrees) { return EQuat(EVec3(0.0f, 0.0f, 1.0f), degrees * kDeg); }

// A clip of one node moved to (x, 0, 0) by a constant.
AnimFields MovedTo(float x)
{
    AnimFields f = AcStillClip(1);
    // Entry 1 in channel 2, the translation, picks the constants (x, 0, 0). The leading zero is a
    // filler, because an index of 0 means that the channel is absent.
    f.constants = {0.0f, x, 0.0f, 0.0f};
    f.nodes[0][2] = 1;
    return f;
}

class EAnimControllerPoseTest : public AnimControllerWorld {
protected:
    EACTrack* Role(uint32_t id, float weight = 1.0f)
    {
        EACTrack* const t = m_ac.SetTrackAnim(E_AC_FX_TRACK, id, -1, -1.0f, nullptr);
        m_ac.SetTrackIntensity(t, weight, true);
        return t;
    }
    // Clears the mark that a frame of time would clear, so the track counts as one that has
    // already run when its successor starts. This lets a test set up a blend without moving the
    // clip on.
    static EACTrack* Played(EACTrack* t)
    {
        t->flags &= ~uint32_t(E_AC_TRACK_NEWLY_STARTED);
        return t;
    }
    const EMat4 m_identity = EMat4().Id();
};

TEST_F(EAnimControllerPoseTest, ChannelsGiveConstantsDefaultsAndTheRootRulesOfWalkAndSidestep)
{
    AddChain(3);
    AnimFields f = AcStillClip(3);
    // Constants 1 to 3 are a translation shared by the three nodes, and 4 to 7 are the rotation of
    // node 1. Since 0.36 + 0.64 = 1, that rotation is a unit quaternion and can be compared
    // exactly.
    f.constants = {0.0f, 1.0f, 2.0f, 3.0f, 0.0f, 0.0f, 0.6f, 0.8f};
    f.nodes = {{0, 0, 1, 0, 0, 0, 0, 0}, {4, 0, 1, 0, 0, 0, 0, 0}, {0, 0, 1, 0, 0, 0, 0, 0}};
    AddClip(kPoseClipA, f);
    m_ac.Init(kAcSkeleton, E_AC_VOK_TYPE, 0);
    // Node 1 becomes the root for translation beside node 0, so the root rules apply to both and
    // only node 2 is an ordinary child.
    m_ac.SetRootTransBone(1);
    // A walk drops the root's y and a sidestep its x, while an idle keeps both. The child keeps
    // its full (1, 2, 3) in each case.
    const struct {
        uint32_t flags;
        EVec3 root, child;
    } cases[] = {{E_AC_WALK_TRACK, EVec3(1, 0, 3), EVec3(1, 2, 3)},
                 {E_AC_SIDESTEP_TRACK, EVec3(0, 2, 3), EVec3(1, 2, 3)},
                 {E_AC_IDLE_TRACK, EVec3(1, 2, 3), EVec3(1, 2, 3)}};
    for (const auto& c : cases) {
        m_ac.StopAllTracks();
        EACTrack* const t = m_ac.SetTrackAnim(c.flags, kPoseClipA, -1, -1.0f, nullptr);
        PoseBuffer pose(3);
        EACAttributeStates a = pose.Attributes();
        // The clip is evaluated straight into the local buffer, past Compute, so the values are
        // the node's own with no parent, blend or mirror in them.
        m_ac.Animate(t, a);
        for (int32_t i = 0; i < 2; ++i) {
            EXPECT_EQ(pose.nodes[size_t(i)].vTrans.x, c.root.x) << c.flags << " node " << i;
            EXPECT_EQ(pose.nodes[size_t(i)].vTrans.y, c.root.y) << c.flags << " node " << i;
        }
        EXPECT_EQ(pose.nodes[2].vTrans.x, c.child.x) << c.flags;
        EXPECT_EQ(pose.nodes[2].vTrans.y, c.child.y) << c.flags;
        // rot 0 is the identity; a rotation constant marks the node.
        EXPECT_EQ(pose.nodes[0].qRot.w, 1.0f);
        EXPECT_EQ(pose.nodes[0].flags, EACNodeState::kTransformAnimated);  // from its translation
        EXPECT_EQ(pose.nodes[1].qRot.z, 0.6f);
        EXPECT_EQ(pose.nodes[1].vScale.y, 1.0f);
    }
    // Without translation either, a node is the untouched identity.
    AnimFields still = AcStillClip(3);
    AddClip(kPoseClipB, still);
    EACTrack* const t = m_ac.SetTrackAnim(E_AC_FX_TRACK, kPoseClipB, -1, -1.0f, nullptr);
    m_ac.SetTrackIntensity(t, 1.0f, true);
    PoseBuffer pose(3);
    EACAttributeStates a = pose.Attributes();
    m_ac.Animate(t, a);
    EXPECT_EQ(pose.nodes[1].flags, 0u);
    EXPECT_EQ(pose.nodes[1].qRot.w, 1.0f);
    EXPECT_EQ(pose.nodes[1].lightIntensity, 1.0f);
    EXPECT_EQ(pose.nodes[1].lightAttenuationStart, 10.0f);
}

TEST_F(EAnimControllerPoseTest, TheRootStaysAtItsFirstFrameOnItsRootMotionAxes)
{
    AddChain(1);
    AnimFields f = AcWalkClip(1);
    // With this flag the clip's y travel goes to the owner as root motion, so the pose keeps the
    // root at the y of frame 0. If it stayed in the pose too, the travel would count twice.
    f.flags = kAnimDefRootY;
    AddClip(kPoseClipA, f);
    m_ac.Init(kAcSkeleton, E_AC_VOK_TYPE, 0);
    EACTrack* const t = m_ac.SetTrackAnim(E_AC_IDLE_TRACK, kPoseClipA, -1, -1.0f, nullptr);
    t->pos = 10.0f;
    m_ac.Compute(m_identity);
    EXPECT_EQ(m_ac.GetNodeStates()[0].vTrans.y, 0.0f);
    f.flags = kAnimDefRootX;  // the same walk with no root motion along y
    AddClip(kPoseClipB, f);
    m_ac.StopAllTracks();
    m_ac.SetTrackAnim(E_AC_IDLE_TRACK, kPoseClipB, -1, -1.0f, nullptr)->pos = 10.0f;
    NextFrame();
    m_ac.Compute(m_identity);
    // Now y is no root motion axis and the travel stays in the pose: one unit a frame gives 10 at
    // frame 10.
    EXPECT_FLOAT_EQ(m_ac.GetNodeStates()[0].vTrans.y, 10.0f);
}

TEST_F(EAnimControllerPoseTest, LightChannelsAndMorphWeightsTakeTheirScales)
{
    AddChain(2);
    AnimFields f = AcStillClip(2);
    // By index: the light colour (1, 0.5, 0) at 1 to 3, the light intensity 0.75 at 4, and the
    // morph weights 0.25 and 0.5 at 5 and 6.
    f.constants = {0.0f, 1.0f, 0.5f, 0.0f, 0.75f, 0.25f, 0.5f};
    f.nodes[0][4] = 1;  // light colour
    f.nodes[1][5] = 4;  // light intensity alone
    f.morphChannels = {5, 6};
    AddClip(kPoseClipA, f);
    m_ac.Init(kAcSkeleton, E_AC_VOK_TYPE, 0);
    EACTrack* const t = Role(kPoseClipA);
    for (const float scale : {1.0f, 2.0f}) {
        m_ac.SetTrackScale(t, scale);
        PoseBuffer pose(2);
        EACAttributeStates a = pose.Attributes();
        m_ac.Animate(t, a);
        const EACNodeState& lit = pose.nodes[0];
        EXPECT_EQ(lit.lightColor[0], 65535);
        // The colour is stored in 16 bits and cut, not rounded: 0.5 * 65535 = 32767.5 becomes
        // 32767.
        EXPECT_EQ(lit.lightColor[1], 32767);
        EXPECT_EQ(lit.lightColor[2], 0);
        EXPECT_EQ(lit.flags, EACNodeState::kLightColorAnimated);
        // Node 1 has an intensity but no colour, so it keeps the default white and is marked for
        // its intensity alone.
        EXPECT_EQ(pose.nodes[1].lightColor[0], 0xFFFF);
        EXPECT_EQ(pose.nodes[1].lightIntensity, 0.75f);
        EXPECT_EQ(pose.nodes[1].flags, EACNodeState::kLightIntensityAnimated);
        EXPECT_TRUE(a.m_usingMorphWeights);
        // Morph weights are doubled and then multiplied by the track's scale, with no limit at 1:
        // 0.25 gives 0.5 and at scale 2 gives 1, while the other channel reaches 2. The light
        // values above do not follow the scale.
        EXPECT_EQ(pose.morph[0], 0.5f * scale);
        EXPECT_EQ(pose.morph[1], 1.0f * scale);
    }
}

TEST_F(EAnimControllerPoseTest, MorphChannelsPastTwentyFourAreNotEvaluatedAndAZeroVisibilityHides)
{
    AddChain(1);
    AnimFields f = AcStillClip(1);
    // The visibility needs a zero at an index other than 0, since index 0 would mean no visibility
    // channel at all.
    f.constants = {0.0f, 0.0f};
    f.nodes[0][3] = 1;  // visibility: the constant 0
    for (int k = 0; k < 30; ++k) {
        // The index is taken before the value is pushed, so channel k points at its own constant,
        // k.
        f.morphChannels.push_back(int32_t(f.constants.size()));
        f.constants.push_back(float(k));
    }
    AddClip(kPoseClipA, f);
    m_ac.Init(kAcSkeleton, E_AC_VOK_TYPE, 0);
    EACTrack* const t = Role(kPoseClipA);
    // The surplus channels are dropped when the track starts. The pose has room for exactly this
    // many weights, so evaluating more would write past its end.
    EXPECT_EQ(t->morphWeightStreams.GetSize(), kEACMaxMorphWeights);
    PoseBuffer pose(1);
    EACAttributeStates a = pose.Attributes();
    m_ac.Animate(t, a);
    // The last channel that counts holds its own index as its weight, doubled like the others.
    EXPECT_EQ(pose.morph[kEACMaxMorphWeights - 1], 2.0f * float(kEACMaxMorphWeights - 1));
    EXPECT_TRUE(pose.nodes[0].IsHidden());
    EXPECT_TRUE(m_ac.AnyNodesHidden());
    // A node whose visibility is locked keeps what it had.
    pose.nodes[0].flags = EACNodeState::kVisibilityLocked;
    m_ac.Animate(t, a);
    EXPECT_FALSE(pose.nodes[0].IsHidden());
    EXPECT_EQ(pose.nodes[0].flags, EACNodeState::kVisibilityLocked);
}

TEST_F(EAnimControllerPoseTest, AStaticBlendIsKeptUnderItsSuccessorAndGoesWithIt)
{
    AddChain(1);
    AddClip(kPoseClipA, MovedTo(4.0f));
    AddClip(kPoseClipB, MovedTo(0.0f));
    m_ac.Init(kAcSkeleton, E_AC_VOK_TYPE, 0);
    EACTrack* const old = Played(m_ac.SetTrackAnim(E_AC_IDLE_TRACK, kPoseClipA, -1, -1.0f, nullptr));
    EACTrack* outgoing = old;
    EACTrack* const now = m_ac.SetTrackAnim(E_AC_IDLE_TRACK, kPoseClipB, 5, -1.0f, &outgoing);
    // The outgoing pointer is cleared when the new track takes the old one over as a static blend.
    EXPECT_EQ(outgoing, nullptr);
    // Both bits are masked and compared with one of them, which checks in one go that the blend
    // mark is set and the main mark is gone.
    EXPECT_EQ(old->flags & (E_AC_STATIC_BLEND_TRACK | E_AC_MAIN_TRACK), uint32_t(E_AC_STATIC_BLEND_TRACK));
    // The old track is locked to its successor, and it is this pair that ends together at the
    // close of the test.
    m_ac.SetTrackPhaseLock(old, now, 0.0f);
    m_ac.SetTrackIntensity(old, 0.25f, true);
    m_ac.Compute(m_identity);
    // A quarter of the old clip's 4 and three quarters of the new clip's 0.
    EXPECT_FLOAT_EQ(m_ac.GetNodeStates()[0].vTrans.x, 1.0f);
    m_ac.DeactivateTrack(now);
    EXPECT_FALSE(old->active);
}

TEST_F(EAnimControllerPoseTest, TheWholePoseIsMirroredUnlessASkillTrackLeadsUnmirrored)
{
    AddChain(1);
    AddClip(kPoseClipA, MovedTo(4.0f));
    AddClip(kPoseClipB, MovedTo(4.0f));
    m_ac.Init(kAcSkeleton, E_AC_VOK_TYPE, 0);
    // A bone paired with itself is reflected in place. Both clips stand at x = 4, so the weights
    // of the blend do not matter and the sign alone tells whether the pose was mirrored.
    m_ac.AddMirrorBonePair(0, 0);
    // With an idle in the lead, a mirrored outgoing track is enough to mirror the whole pose. A
    // skill track in the lead decides by its own mark: unmirrored it overrules the old track,
    // mirrored it turns the pose.
    const struct {
        uint32_t leading;
        bool leadMirrored, oldMirrored, mirrored;
    } cases[] = {{E_AC_IDLE_TRACK, false, false, false},
                 {E_AC_IDLE_TRACK, false, true, true},
                 {E_AC_SKILL_TRACK, false, true, false},
                 {E_AC_SKILL_IDLE_TRACK, true, false, true}};
    for (const auto& c : cases) {
        m_ac.StopAllTracks();
        EACTrack* const old = Played(m_ac.SetTrackAnim(E_AC_IDLE_TRACK, kPoseClipA, 4, -1.0f, nullptr));
        // The mark goes to whichever track is the main one at that moment, so the old track has to
        // get it before its successor starts.
        m_ac.UpdateMirrorForTrack(E_AC_MAIN_TRACK, c.oldMirrored);
        m_ac.SetTrackAnim(c.leading, kPoseClipB, 4, -1.0f, nullptr);
        m_ac.UpdateMirrorForTrack(E_AC_MAIN_TRACK, c.leadMirrored);
        m_ac.SetTrackIntensity(old, 0.5f, true);
        EXPECT_EQ(m_ac.IsMirrorNeeded(), c.mirrored) << c.leading;
        NextFrame();
        m_ac.Compute(m_identity);
        EXPECT_FLOAT_EQ(m_ac.GetNodeStates()[0].vTrans.x, c.mirrored ? -4.0f : 4.0f) << c.leading;
    }
}

TEST_F(EAnimControllerPoseTest, OutgoingTracksGiveTheirShareAndOneThatMadeNoPoseNone)
{
    AddChain(1);
    AddClip(kPoseClipA, MovedTo(4.0f));
    AddClip(kPoseClipB, MovedTo(0.0f));
    AddClip(kPoseClipC, MovedTo(0.0f));
    m_ac.Init(kAcSkeleton, E_AC_VOK_TYPE, 0);
    // Shares are nested, not summed. With two outgoing tracks the oldest gives half of its 4 to
    // the mix with the newer one, and that mix counts for half against the leading track: 4 * 0.5
    // * 0.5 = 1. The suspended track makes no pose, so its quarter is left out and the leading
    // clip's 0 remains.
    const struct {
        const char* what;
        bool twoOutgoing, suspendOldest;
        float oldest, newer, x;
    } cases[] = {{"one outgoing at 0.25", false, false, 0.25f, 0.0f, 1.0f},
                 {"two outgoing at 0.5", true, false, 0.5f, 0.5f, 1.0f},
                 {"suspended", false, true, 0.25f, 0.0f, 0.0f}};
    for (const auto& c : cases) {
        m_ac.StopAllTracks();
        EACTrack* const a = Played(m_ac.SetTrackAnim(E_AC_IDLE_TRACK, kPoseClipA, 4, -1.0f, nullptr));
        EACTrack* b = Played(m_ac.SetTrackAnim(E_AC_IDLE_TRACK, kPoseClipB, 4, -1.0f, nullptr));
        if (c.twoOutgoing) Played(m_ac.SetTrackAnim(E_AC_IDLE_TRACK, kPoseClipC, 4, -1.0f, nullptr));
        m_ac.SetTrackIntensity(a, c.oldest, true);
        // Without a third track b is the leading one, so it keeps its own weight and the table's
        // value for it is not used.
        if (c.twoOutgoing) m_ac.SetTrackIntensity(b, c.newer, true);
        if (c.suspendOldest) m_ac.SuspendTrack(a);
        NextFrame();
        m_ac.Compute(m_identity);
        EXPECT_FLOAT_EQ(m_ac.GetNodeStates()[0].vTrans.x, c.x) << c.what;
        // The only node has no parent and the orientation is the identity, so its matrix has to
        // show the same translation as its state.
        EXPECT_FLOAT_EQ(m_ac.GetNodeMatrices()[0][3][0], c.x) << c.what;
    }
}

TEST_F(EAnimControllerPoseTest, ABlendKeepsTheRootHeadingAcrossAWideTurnAndShufflesTurnByTheTrackWeight)
{
    AddChain(1);
    AddClip(kPoseClipA, AcStillClip(1));
    m_ac.Init(kAcSkeleton, E_AC_VOK_TYPE, 0);
    const float half = 0.5f;
    // At half weight, headings 60 degrees apart meet at 40, but across 100 degrees the root bone
    // keeps its own 10. Without a root bone the same 100 degrees blend to 60. The shuffle ignores
    // the node's factor of 0.5, which would give 35, and takes the full track weight to reach 60.
    const struct {
        const char* what;
        int32_t rotBone, transBone;
        uint32_t extraFlags;
        float weight, factor, dest, src, heading;
    } cases[] = {{"100 degrees apart", 0, 0, 0, 0.5f, 1.0f, 10.0f, 110.0f, 10.0f},
                 {"60 degrees apart", 0, 0, 0, 0.5f, 1.0f, 10.0f, 70.0f, 40.0f},
                 {"no root bone", -1, -1, 0, 0.5f, 1.0f, 10.0f, 110.0f, 60.0f},
                 {"shuffle", 0, -1, E_AC_STANDING_START_SHUFFLE_TRACK, 1.0f, half, 10.0f, 60.0f, 60.0f}};
    for (const auto& c : cases) {
        // The controller is shared by the cases, so both root bones are set each time, also where
        // a case has none.
        m_ac.SetRootRotBone(c.rotBone);
        m_ac.SetRootTransBone(c.transBone);
        EACTrack* const t = Role(kPoseClipA, c.weight);
        t->flags |= c.extraFlags;
        // One factor for each node, and the skeleton has one.
        const float factors[1] = {c.factor};
        m_ac.SetTrackBlendFactors(t, factors);
        PoseBuffer dest(1), src(1);
        dest.nodes[0].qRot = Heading(c.dest);
        src.nodes[0].qRot = Heading(c.src);
        EACAttributeStates d = dest.Attributes(), s = src.Attributes();
        // The source comes before the destination, and the result is written into the destination.
        m_ac.BlendTrackAttributes(t, s, d);
        EXPECT_NEAR(dest.nodes[0].qRot.ExtractAxisRotation(EVec3(0, 0, 1)) / kDeg, c.heading, 1e-3f) << c.what;
    }
}

TEST_F(EAnimControllerPoseTest, BlendAndLayerMixStatesByTheirWeight)
{
    EACNodeState cur, next;
    cur.SetDefault();
    next.SetDefault();
    cur.vTrans.Set(1.0f, 0.0f, 0.0f);
    next.vTrans.Set(2.0f, 0.0f, 4.0f);
    next.vScale.Set(2.0f);
    next.qRot = Heading(90.0f);
    next.flags = EACNodeState::kScaleAnimated;
    next.lightIntensity = 5.0f;

    EACNodeState layered = cur;
    // Layering adds the weighted offset to what is there: x = 1 + 0.5 * 2 = 2 and z = 0 + 0.5 * 4
    // = 2. The scale goes half of the way from 1 to 2. The flags of the layer are taken over, its
    // light is not.
    EAnimController::Layer(0.5f, layered, next);
    EXPECT_FLOAT_EQ(layered.vScale.x, 1.5f);
    EXPECT_FLOAT_EQ(layered.vTrans.x, 2.0f);
    EXPECT_FLOAT_EQ(layered.vTrans.z, 2.0f);
    EXPECT_NEAR(layered.qRot.ExtractAxisRotation(EVec3(0, 0, 1)) / kDeg, 45.0f, 1e-3f);
    EXPECT_EQ(layered.flags, EACNodeState::kScaleAnimated);
    EXPECT_EQ(layered.lightIntensity, 1.0f);

    EACNodeState blended = cur;
    // Blending moves from one state to the other instead: x = 1 + 0.25 * (2 - 1) = 1.25, and a
    // quarter of the 90 degrees is 22.5. The light stays as it was here too.
    EAnimController::Blend(0.25f, blended, next);
    EXPECT_FLOAT_EQ(blended.vTrans.x, 1.25f);
    EXPECT_FLOAT_EQ(blended.vScale.y, 1.25f);
    EXPECT_NEAR(blended.qRot.ExtractAxisRotation(EVec3(0, 0, 1)) / kDeg, 22.5f, 1e-3f);
    EXPECT_EQ(blended.lightIntensity, 1.0f);
}

TEST_F(EAnimControllerPoseTest, MirroringSwapsPairsAndReflectsThemOnTheAxis)
{
    AddChain(9);
    m_ac.Init(kAcSkeleton, E_AC_VOK_TYPE, 0);
    m_ac.AddMirrorBonePair(4, 8);
    m_ac.AddMirrorBonePair(1, 1);
    m_ac.SetMirrorAxis(E_AC_X_AXIS);
    PoseBuffer pose(9);
    // The values depend on the node's index, so each result shows which node it came from: node 4
    // must end at x = -8. The quaternions need not be unit ones, since only their signs and places
    // are compared.
    for (int32_t i = 0; i < 9; ++i) {
        EACNodeState& s = pose.nodes[size_t(i)];
        s.vTrans.Set(float(i), 10.0f + float(i), 20.0f);
        s.qRot = EQuat(0.1f * float(i), 0.2f, 0.3f, 0.9f);
        s.vScale.Set(float(i));
    }
    // The bones are swapped in place, so the old values have to be copied before the call.
    const std::vector<EACNodeState> before = pose.nodes;
    m_ac.MirrorBones(pose.nodes.data());
    const struct {
        int32_t at, from;
    } moved[] = {{4, 8}, {8, 4}, {1, 1}};
    for (const auto& m : moved) {
        const EACNodeState& s = pose.nodes[size_t(m.at)];
        const EACNodeState& o = before[size_t(m.from)];
        EXPECT_EQ(s.vTrans.x, -o.vTrans.x) << m.at;
        EXPECT_EQ(s.vTrans.y, o.vTrans.y) << m.at;
        EXPECT_EQ(s.qRot.x, o.qRot.x) << m.at;
        // A reflection along x turns the x of a position round but keeps a rotation about x, while
        // rotations about y and z change direction.
        EXPECT_EQ(s.qRot.y, -o.qRot.y) << m.at;
        EXPECT_EQ(s.qRot.z, -o.qRot.z) << m.at;
        EXPECT_EQ(s.qRot.w, o.qRot.w) << m.at;
        EXPECT_EQ(s.vScale.x, o.vScale.x) << m.at;
    }
    // Node 2 is in no pair and must stay as it was.
    EXPECT_EQ(pose.nodes[2].vTrans.x, 2.0f);
}

TEST_F(EAnimControllerPoseTest, ASkeletonBeyondTheConsolesScratchSizeIsPosedWhole)
{
    constexpr int32_t kNodes = 200;
    std::vector<CharacterNodeFields> nodes(static_cast<size_t>(kNodes));
    // The root gets the parent -1 from the same formula, and the last node is left without a child
    // by the bound of the next loop.
    for (int32_t i = 0; i < kNodes; ++i) nodes[size_t(i)].parent = i - 1;
    for (int32_t i = 0; i + 1 < kNodes; ++i) nodes[size_t(i)].children = {i + 1};
    AddSkeleton(nodes);
    for (const uint32_t id : {kPoseClipA, kPoseClipB}) {
        AnimFields f = AcStillClip(kNodes);
        f.constants = {0.0f, id == kPoseClipA ? 1.0f : 3.0f, 0.0f, 0.0f};
        // The nodes share the same three constants, so each one is moved along x by the same
        // amount.
        for (auto& n : f.nodes) n[2] = 1;
        AddClip(id, f);
    }
    m_ac.Init(kAcSkeleton, E_AC_VOK_TYPE, 0);
    // The scratch poses must hold at least this skeleton once the controller is set up with it.
    EXPECT_GE(EACScratchPoses::Capacity(), kNodes);
    EACTrack* const a = Played(m_ac.SetTrackAnim(E_AC_IDLE_TRACK, kPoseClipA, 4, -1.0f, nullptr));
    m_ac.SetTrackAnim(E_AC_IDLE_TRACK, kPoseClipB, 4, -1.0f, nullptr);
    m_ac.SetTrackIntensity(a, 0.5f, true);
    m_ac.Compute(m_identity);
    // Each node moves 2 (half way from 3 to 1) on top of its parent.
    EXPECT_FLOAT_EQ(m_ac.GetNodeMatrices()[kNodes - 1][3][0], 2.0f * kNodes);
}

}  // namespace
