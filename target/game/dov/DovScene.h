// DovScene: the character-creation stage's scene. Until the scenes land
// this is its least stand-in: a reference count, which starts at the
// creator's one reference; the last Release deletes the scene.
#pragma once

#include <cstdint>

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

protected:
    virtual ~DovScene() = default;

private:
    int32_t m_nRefCount = 1;
};
