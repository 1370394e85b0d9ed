// KelShaderWord: a controller-button icon that a "<BUTTON_XX>" tag puts in
// a paragraph's text. It is laid out as a word as tall as a line of the
// font (at least the icon's minimum size) and 15/14 as wide, plus the space
// after it, and is drawn as one textured rectangle with the icon's shader
// from the interface's button table.
#pragma once

#include "target/game/kelstring/KelWord.h"

class KelShaderWord : public KelWord {
public:
    void Draw(ERC* rc, const EMat4* matrix, const EVec4* scale, const EVec4* translation) override;
    void InsertSpace() override;
    void Resize(float restore) override;

    // The icon number and the icon's size at the font's current size.
    void SetShader(int index);

    float m_spaceWidth = 0.0f;
    int32_t m_buttonIndex = 0;

private:
    // The icon's height at the font's current size.
    float IconHeight() const;
};
