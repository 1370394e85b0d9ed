// DovSceneInGame: the stage used when people are edited from inside a lot:
// its time of day is the running game's ("DOV_CurrentGameTime"), it has the
// mirror but no props and no closing show. Application thread.
#pragma once

#include "target/game/dov/DovScene.h"
#include "target/game/dov/DovSceneMirror.h"

#include <cstdint>

class DovSceneInGame : public DovScene {
public:
    static constexpr uint32_t DOV_INGAME_ROOM_ID = 0x0DAF3615;
    static constexpr uint32_t kMirrorModelId = 0x92177793;
    static constexpr float kNearPlane = 0.65f;
    static constexpr float kFarPlane = 10000.0f;

    DovSceneInGame() = default;

    void Reload() override;
    void DrawRoom(ERC* rc, const EMat4& m) override;
    int32_t GetRoomID() const override { return 1; }
    const char* GetAmbientScoreName() const override { return "scoreDOV"; }
    bool GetMirrorCorners(EVec3* out) const override;
    const char* GetSceneName() const override { return "ingame"; }
    uint32_t GetRoomModelId() const override { return DOV_INGAME_ROOM_ID; }
    void SetMirrorProjectionParams(float fov, float nearPlane, float farPlane)
    {
        m_mirror.SetProjectionParams(fov, nearPlane, farPlane);
    }
    const DovSceneMirror& GetMirror() const { return m_mirror; }

protected:
    ~DovSceneInGame() override;
    void DoFirstUpdate() override;

private:
    DovSceneMirror m_mirror;
};
