// EPictureInPicture: the small second view of the lot. Until person and
// object drawables land this is its least stand-in: an object the hub owns
// that counts its frames and draws, and the live ones.
#pragma once

#include <cstdint>

class ERC;

class EPictureInPicture {
public:
    EPictureInPicture() { ++s_Live; }
    ~EPictureInPicture() { --s_Live; }
    EPictureInPicture(const EPictureInPicture&) = delete;
    EPictureInPicture& operator=(const EPictureInPicture&) = delete;

    static int32_t CountLive() { return s_Live; }
    void Update() { ++m_Updates; }
    void Draw(ERC*) { ++m_Draws; }
    int32_t m_Updates = 0;
    int32_t m_Draws = 0;

private:
    static inline int32_t s_Live = 0;
};
