// CUnlockDisplay: a small 3D showcase drawn inside a rectangle of a screen.
// Until the showcase lands this is its least stand-in: it keeps the box it
// was given and its colour variant, and counts its updates and its draws
// with the context of the last one.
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

    void SetColorVariant(int32_t variant) { m_colorVariant = variant; }
    void Update() { ++m_updates; }

    const Box& GetDisplayBox() const { return m_box; }
    int32_t GetColorVariant() const { return m_colorVariant; }
    int32_t CountUpdates() const { return m_updates; }
    int32_t CountDraws() const { return m_draws; }
    ERC* LastRC() const { return m_pLastRC; }

private:
    Box m_box;
    int32_t m_draws = 0;
    int32_t m_colorVariant = 0;
    int32_t m_updates = 0;
    ERC* m_pLastRC = nullptr;
};
