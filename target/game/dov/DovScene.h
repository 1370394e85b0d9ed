// DovScene: the character-creation stage's scene. Until the scenes land
// this is its least stand-in: a reference count, which starts at the
// creator's one reference (the last Release deletes the scene), one place
// on the stage (the origin, facing pi) and the lighting calls it is asked
// for, recorded.
#pragma once

#include "common/base/core/EVec.h"

#include <cstdint>
#include <vector>

class ERC;

class DovScene {
public:
    DovScene() = default;
    DovScene(const DovScene&) = delete;
    DovScene& operator=(const DovScene&) = delete;

    virtual void AddRef() { ++m_nRefCount; }
    virtual void Release()
    {
        if (--m_nRefCount <= 0) delete this;
    }
    int32_t GetRefCount() const { return m_nRefCount; }

    static constexpr float kStageFacing = 3.14159265f;
    // Where object index stands and which way it faces; index 0 only.
    virtual bool GetObjectPosition(uint32_t index, EVec3& pos, float& rotation) const
    {
        if (index != 0) return false;
        pos = EVec3(0.0f);
        rotation = kStageFacing;
        return true;
    }
    struct LightingCall {
        ERC* rc;
        EVec3 pos;
        bool lit;
    };
    virtual void ApplyLighting(ERC* rc, const EVec3& pos, bool lit) { m_lightingCalls.push_back({rc, pos, lit}); }
    const std::vector<LightingCall>& GetLightingCalls() const { return m_lightingCalls; }

protected:
    virtual ~DovScene() = default;

private:
    int32_t m_nRefCount = 1;
    std::vector<LightingCall> m_lightingCalls;
};
