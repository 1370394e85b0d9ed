// CUnlockDisplay: a small 3D showcase drawn inside a rectangle of a screen.
// Until the showcase lands this is its least stand-in: it keeps the box it
// was given and counts its draws with the context of the last one.
#pragma once

#include <cstdint>

class ERC;

class CUnlockDisplay {
public:
    struct Box {
        float left = 0.0f;
        float top = 0.0f;
        float right = 0.0f;
        float bottom = 0.0f;
    };

    // Normalised screen coordinates; an empty width or height becomes 0.01,
    // so the showcase's camera never divides by 0.
    void SetDisplayBox(float left, float top, float right, float bottom)
    {
        constexpr float kLeast = 0.01f;
        m_box = {left, top, right > left ? right : left + kLeast, bottom > top ? bottom : top + kLeast};
    }
    void Draw(ERC* rc)
    {
        ++m_draws;
        m_pLastRC = rc;
    }

    const Box& GetDisplayBox() const { return m_box; }
    int32_t CountDraws() const { return m_draws; }
    ERC* LastRC() const { return m_pLastRC; }

private:
    Box m_box;
    int32_t m_draws = 0;
    ERC* m_pLastRC = nullptr;
};
