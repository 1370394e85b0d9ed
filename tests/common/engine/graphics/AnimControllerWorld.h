// What the animation controller's tests share: skeletons and clips built by
// the character and clip writers and mapped in their managers as the loader
// would leave them, a controller of the test, and the frame globals set to
// a 60 Hz frame. Clips here are 31 frames (last frame 30) unless a test
// says otherwise.
#pragma once

#include "common/base/core/EMemoryFile.h"
#include "common/engine/core/FrameGlobals.h"
#include "common/engine/graphics/EACScratchPoses.h"
#include "common/engine/graphics/EAnimController.h"
#include "common/engine/resource/Anim.h"
#include "common/engine/resource/Character.h"
#include "common/engine/resource/KindManagers.h"
#include "tools/AnimWriter.h"
#include "tools/CharacterWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

inline constexpr uint32_t kAcSkeleton = 0x5E1E;
inline constexpr float kAcFrameTime = 1.0f / 60.0f;

// A clip of frames frames over nodes nodes whose channels are all absent.
inline AnimFields AcStillClip(int32_t nodes, int32_t frames = 31)
{
    AnimFields f;
    f.frames = frames;
    f.nodes.assign(size_t(nodes), {0, 0, 0, 0, 0, 0, 0, 0});
    f.flags = 0;
    return f;
}

// Appends a translation channel rising straight from `from` at frame 0 to
// `to` at the clip's last frame (raw floats); its position.
inline int32_t AcPutLine(AnimFields& f, const std::array<float, 3>& from, const std::array<float, 3>& to)
{
    if (f.stream.BitCount() == 0) f.stream.Put(0, 1);  // a position of 0 is no channel
    const int32_t at = int32_t(f.stream.BitCount());
    AnimChannelKey a, b;
    a.v = {RawFloatBits(from[0]), RawFloatBits(from[1]), RawFloatBits(from[2])};
    b.v = {RawFloatBits(to[0]), RawFloatBits(to[1]), RawFloatBits(to[2])};
    b.delta = uint32_t(f.frames - 2);  // a key comes delta + 1 frames after the one before
    WriteVec3Channel(f.stream, {8, 0, 0, {}}, {1, 1, 1}, {0, 0, 0}, {a, b});
    return -at;
}

// Appends a scalar channel rising straight from `from` at frame 0 to `to`
// at the clip's last frame; its position.
inline int32_t AcPutScalar(AnimFields& f, float from, float to)
{
    if (f.stream.BitCount() == 0) f.stream.Put(0, 1);
    const int32_t at = int32_t(f.stream.BitCount());
    AnimChannelKey a, b;
    a.v[0] = RawFloatBits(from);
    b.v[0] = RawFloatBits(to);
    b.delta = uint32_t(f.frames - 2);  // a key comes delta + 1 frames after the one before
    WriteScalarChannel(f.stream, {8, 0, 0, {}}, 1.0f, 0.0f, {a, b});
    return -at;
}

// A clip whose root walks straight from (0, 0, 0) to (0, 30, 0) along y,
// one unit a frame, with root motion on x and y.
inline AnimFields AcWalkClip(int32_t nodes, int32_t frames = 31)
{
    AnimFields f = AcStillClip(nodes, frames);
    f.nodes[0][2] = AcPutLine(f, {0, 0, 0}, {0, float(frames - 1), 0});
    f.flags = kAnimDefRootX | kAnimDefRootY;
    return f;
}

// The managers and frame globals a controller needs, with the skeletons and
// clips a test adds; Close releases them. Shared by the controller's tests
// and the pictures of drawn models, whose fixtures have other bases.
class AnimControllerResources {
protected:
    static void Open()
    {
        _animman.Init("animations");
        _characterman.Init("characters");
        _framecount = 100;
        _evenodd = 0;
        _dt = kAcFrameTime;
    }

    void Close()
    {
        for (ERAnim* clip : m_clips) _animman.DelRef(clip, DISABLE_CACHING);
        for (ERCharacter* c : m_characters) _characterman.DelRef(c, DISABLE_CACHING);
        m_clips.clear();
        m_characters.clear();
        _animman.Shutdown();
        _characterman.Shutdown();
        EACScratchPoses::ResetForTest();
    }

    // A skeleton of the nodes, mapped under id.
    ERCharacter* AddSkeleton(const std::vector<CharacterNodeFields>& nodes, uint32_t id = kAcSkeleton, float radius = 1.0f)
    {
        CharacterFields f;
        f.nodes = nodes;
        f.radius = radius;
        std::vector<uint8_t> entry;
        const WriteStatus s = BuildCharacterEntry("skeleton", f, entry);
        EXPECT_TRUE(s.Ok()) << s.Message();
        m_characters.push_back(MapLoaded<ERCharacter>(_characterman, entry, id));
        return m_characters.back();
    }
    // A chain of n nodes, node i hanging from node i - 1, every pivot at the
    // origin.
    ERCharacter* AddChain(int32_t n, uint32_t id = kAcSkeleton)
    {
        std::vector<CharacterNodeFields> nodes(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i) {
            nodes[size_t(i)].parent = i - 1;
            if (i + 1 < n) nodes[size_t(i)].children = {i + 1};
        }
        return AddSkeleton(nodes, id);
    }

    ERAnim* AddClip(uint32_t id, const AnimFields& fields)
    {
        std::vector<uint8_t> entry;
        const WriteStatus s = BuildAnimEntry("clip", 22, fields, entry);
        EXPECT_TRUE(s.Ok()) << s.Message();
        m_clips.push_back(MapLoaded<ERAnim>(_animman, entry, id));
        return m_clips.back();
    }

    // A resource read from its entry and mapped under id, as the loader
    // leaves it: with the reference of the request, the test's.
    template <class R, class Manager>
    static R* MapLoaded(Manager& manager, const std::vector<uint8_t>& entry, uint32_t id)
    {
        auto* const r = new R;
        EMemoryFile file(entry.data(), uint32_t(entry.size()));
        EXPECT_TRUE(r->Load(file, uint32_t(entry.size())));
        EXPECT_TRUE(manager.AddResource(r, id));
        return r;
    }

    static void NextFrame()
    {
        ++_framecount;
        _evenodd = int32_t(_framecount & 1);
    }

    std::vector<ERAnim*> m_clips;
    std::vector<ERCharacter*> m_characters;
};

class AnimControllerWorld : public testing::Test, protected AnimControllerResources {
protected:
    void SetUp() override { Open(); }

    void TearDown() override
    {
        m_ac.Shutdown();
        Close();
    }

    // One frame: the frame number moves on and every track advances.
    void Frame(EVec3* pos = nullptr, EVec3* rot = nullptr)
    {
        NextFrame();
        m_ac.Update(pos, rot, EVec3(1.0f));
    }

    EAnimController m_ac;
};
