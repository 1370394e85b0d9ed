// The camera rig the director plays its shots on, built by the character and
// clip writers and mapped as the loader leaves them: a one-node skeleton
// under the rig's id and clips whose node carries a field of view. Up maps
// the rig (before a director is made, so it finds it), Down lets it all go;
// other skeletons and clips can be mapped beside it.
#pragma once

#include "common/base/core/EMemoryFile.h"
#include "common/engine/graphics/EACScratchPoses.h"
#include "common/engine/resource/Anim.h"
#include "common/engine/resource/Character.h"
#include "common/engine/resource/KindManagers.h"
#include "target/game/camera/CameraDirector.h"
#include "tools/AnimWriter.h"
#include "tools/CharacterWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

class CameraRig {
public:
    void Up()
    {
        _characterman.Init("characters");
        _animman.Init("animations");
        AddSkeleton(CameraDirector::kCameraRigId);
    }
    // A one-node skeleton mapped under id.
    ERCharacter* AddSkeleton(uint32_t id)
    {
        CharacterFields f;
        f.nodes.resize(1);
        f.radius = 1.0f;
        std::vector<uint8_t> entry;
        const WriteStatus s = BuildCharacterEntry("skeleton", f, entry);
        EXPECT_TRUE(s.Ok()) << s.Message();
        m_characters.push_back(Map<ERCharacter>(_characterman, entry, id));
        return m_characters.back();
    }
    void Down()
    {
        // A clip whose last reference a test let go is the manager's to free.
        for (ERAnim* clip : m_clips) {
            if (clip->GetNumRefs() > 0) _animman.DelRef(clip, DISABLE_CACHING);
        }
        m_clips.clear();
        for (ERCharacter* c : m_characters) _characterman.DelRef(c, DISABLE_CACHING);
        m_characters.clear();
        _animman.Shutdown();
        _characterman.Shutdown();
        EACScratchPoses::ResetForTest();
    }

    // A still clip of frames frames at 60 per second whose node has the
    // field of view (radians) throughout, with the notes.
    ERAnim* AddClip(uint32_t id, float fov, int32_t frames = 31, const std::vector<AnimNoteFields>& notes = {})
    {
        AnimFields f;
        f.frames = frames;
        f.flags = 0;
        f.nodes.assign(1, {0, 0, 0, 0, 0, 0, 0, 0});
        f.stream.Put(0, 1);  // a position of 0 is no channel
        const int32_t at = int32_t(f.stream.BitCount());
        AnimChannelKey a, b;
        a.v[0] = RawFloatBits(fov);
        b.v[0] = RawFloatBits(fov);
        b.delta = uint32_t(frames - 2);  // a key comes delta + 1 frames after the one before
        WriteScalarChannel(f.stream, {8, 0, 0, {}}, 1.0f, 0.0f, {a, b});
        f.nodes[0][7] = -at;
        f.notes = notes;
        std::vector<uint8_t> entry;
        const WriteStatus s = BuildAnimEntry("clip", 22, f, entry);
        EXPECT_TRUE(s.Ok()) << s.Message();
        m_clips.push_back(Map<ERAnim>(_animman, entry, id));
        return m_clips.back();
    }

private:
    template <class R, class Manager>
    static R* Map(Manager& manager, const std::vector<uint8_t>& entry, uint32_t id)
    {
        auto* const r = new R;
        EMemoryFile file(entry.data(), uint32_t(entry.size()));
        EXPECT_TRUE(r->Load(file, uint32_t(entry.size())));
        EXPECT_TRUE(manager.AddResource(r, id));
        return r;
    }

    std::vector<ERCharacter*> m_characters;
    std::vector<ERAnim*> m_clips;
};
