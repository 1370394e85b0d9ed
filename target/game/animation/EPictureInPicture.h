// EPictureInPicture: the small second view of the lot. Until person and
// object drawables land this is its least stand-in: an empty object the
// hub owns, counting the live ones.
#pragma once

#include <cstdint>

class EPictureInPicture {
public:
    EPictureInPicture() { ++s_Live; }
    ~EPictureInPicture() { --s_Live; }
    EPictureInPicture(const EPictureInPicture&) = delete;
    EPictureInPicture& operator=(const EPictureInPicture&) = delete;

    static int32_t CountLive() { return s_Live; }

private:
    static inline int32_t s_Live = 0;
};
