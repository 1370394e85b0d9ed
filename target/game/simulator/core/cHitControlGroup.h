// cHitControlGroup: the volume (0..1024) of one group of sound events: 1
// sound effects, 2 music, 3 voice. Owned by the hit manager, which makes
// one on first use; a change refreshes the group's running tracks.
#pragma once

#include <cstdint>

class cHitControlGroup {
public:
    static constexpr int32_t kFullVolume = 1024;

    explicit cHitControlGroup(int32_t id) : m_lControlGroupId(id) {}

    int32_t Volume() const { return m_lVolume; }
    bool SetVolume(int32_t volume);

private:
    int32_t m_lControlGroupId;
    int32_t m_lVolume = kFullVolume;
};
