// What the audio-world tests share: the object world with a person type, a
// lamp type and a shell type that has an ambient sound, a room manager, the
// player's camera, and helpers that stand objects at world positions (world
// x is a tile's y) and aim the camera.
#pragma once

#include "tests/target/game/simulator/object/ObjectWorld.h"

#include "target/game/camera/EVoksCam.h"
#include "target/game/hub/GameData.h"
#include "target/game/simulator/core/cBoxX.h"

#include <gtest/gtest.h>

inline constexpr int32_t kAudioPersonGUID = 0x5A01;
inline constexpr int32_t kAudioLampGUID = 0x5A02;
inline constexpr int32_t kAudioShellGUID = 0x5A03;

class AudioWorld : public ObjectWorld {
protected:
    void SetUp() override
    {
        ObjectWorld::SetUp();
        ObjDefinitionRecord person = TypeRow(129, kAudioPersonGUID);
        person.Set<DL::type>(2);
        ObjDefinitionRecord shell = TypeRow(131, kAudioShellGUID);
        shell.Set<DL::hasAmbientSound>(1);
        Load({person, TypeRow(130, kAudioLampGUID), shell});
        RoomManager::CreateInstance();
        g_social_duck = 0.45f;
        g_cam_dist = 3.0f;
        g_cam_height = 2.0f;
    }
    void TearDown() override
    {
        GetULMGlobals()->_pSelectedVok = nullptr;
        GameData::ResetForTest();
        ObjectWorld::TearDown();
    }

    // An object of the type standing at world (x, y), raised by elevation.
    template <class T = TestObject>
    T* StandAt(int32_t guid, float x, float y, float elevation = 0.0f)
    {
        T* const obj = Make<T>(guid);
        FTilePt at;
        at.x.whole = ConsoleFloatToS32(y * 16.0f);
        at.y.whole = ConsoleFloatToS32(x * 16.0f);
        obj->SetLocation(at, 1);
        obj->SetElevation(elevation);
        return obj;
    }

    // The player's camera, held where it is put (no framing of its own),
    // looking along +y from eye (x, y - 3, 2): the listener stands at
    // (x, y, 0) facing +y.
    static EVoksCam* ListenerAt(float x, float y) { return Aim(EVec3(x, y - 3.0f, 2.0f), EVec3(x, y - 2.0f, 2.0f)); }
    static EVoksCam* Aim(const EVec3& eye, const EVec3& lookAt)
    {
        GameData::GetPlayer()->Reset(0);
        EVoksCam* const cam = GameData::GetPlayerCamera();
        EXPECT_NE(cam, nullptr);
        if (!cam) return nullptr;
        cam->SetAnimationMode(EVoksCam::kCameraAnimationOverride, nullptr, nullptr, false);
        cam->SetPos(eye, lookAt, EVec3(0.0f, 0.0f, 1.0f));
        return cam;
    }

    // The selected person, talking with the partner (0: with nobody).
    static void Select(cXPerson* person, int16_t partner)
    {
        person->SetPersonData(21, partner);
        GetULMGlobals()->_pSelectedVok = person;
    }
};
