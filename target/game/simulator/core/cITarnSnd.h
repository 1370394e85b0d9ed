// cITarnSnd: what the game holds of a sound, an effect (cTarnSnd) or a piece
// of music (cTarnMusic), both made by the sound system, zero-filled from the
// main heap, and counted by reference. A sound waits for its time,
// m_timeToPlayAt, in seconds of the system clock. Neither kind loads ahead,
// seeks or changes its rate: those ask nothing and say they did it.
// Application thread only.
#pragma once

#include <cstddef>
#include <cstdint>

class cITarnSnd {
public:
    static constexpr int32_t kFrequency = 22050;
    static constexpr int32_t kMaxVolume = 1024;
    static constexpr int32_t kCentrePan = 512;

    // Null when the main heap has no room.
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* p);

    virtual bool Init() { return true; }
    virtual uint32_t AddRef() = 0;
    // The references left; the last one lets the sound go.
    virtual uint32_t Release() = 0;
    virtual void Play() = 0;
    virtual bool IsPlaying() = 0;
    virtual void Stop() = 0;
    virtual void Pause() = 0;
    virtual void Unpause() = 0;
    virtual bool Load() { return true; }
    virtual bool Unload() { return true; }
    virtual int32_t GetVolume() = 0;
    // Volumes run 0..1024, pans 0..2047 around the listener (512 ahead).
    virtual void SetVolume(int32_t volume) = 0;
    virtual void FadeVolume(int32_t start, int32_t lEndingVolume, uint32_t lMilliseconds) = 0;
    virtual int32_t GetPan() = 0;
    virtual void SetPan(int32_t pan) = 0;
    virtual int32_t GetFrequency() { return kFrequency; }
    virtual bool SetFrequency(int32_t) { return true; }
    virtual bool SetPosition(uint32_t) { return true; }
    virtual ~cITarnSnd() = default;

    // -1.0 keeps the time there is.
    void SetTimeToPlayAt(float time)
    {
        if (time != -1.0f) m_timeToPlayAt = time;
    }
    float GetTimeToPlayAt() const { return m_timeToPlayAt; }

    bool m_IsFootStep = false;
    float m_timeToPlayAt = 0.0f;
};
