// EPictureInPicture: the small second view of the lot. Until it lands this
// is its least stand-in: an object the hub owns that counts its frames and
// draws, and the live ones, and whose view is shown, and through which
// window, as a test sets them.
#pragma once

#include <cstdint>

class E3DWindow;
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
    bool IsPipActive() const { return m_bActive; }
    E3DWindow* GetWin() const { return m_pWin; }
    int32_t m_Updates = 0;
    int32_t m_Draws = 0;
    bool m_bActive = false;
    E3DWindow* m_pWin = nullptr;

private:
    static inline int32_t s_Live = 0;
};
