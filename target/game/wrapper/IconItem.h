// IconItem: a picture item drawn as a tinted rectangle centred on its
// position, with a reference on its shader taken by id and let go at
// Shutdown. DrawIcon is the rectangle itself, blended when the colour is
// not opaque.
#pragma once

#include "target/game/wrapper/PaneItem.h"

#include <cstdint>

class ERShader;

class IconItem : public PaneItem {
public:
    IconItem();

    void Startup() override { m_pShader = nullptr; }
    void Shutdown() override { ReleaseShader(); }
    // Nothing without a context, a shader or while disabled.
    void Draw(ERC* rc, float alpha) override;
    virtual void SetColor(const EVec4& color);
    virtual EVec4 GetColor() const;

    // A shader already held is not let go: the caller releases it first.
    void SetShader(uint32_t id);
    void ReleaseShader();
    void SetAlpha(float alpha) { m_alpha = alpha; }
    ERShader* GetShader() const { return m_pShader; }

private:
    EVec3 m_vColor{1.0f, 1.0f, 1.0f};
    float m_alpha = 1.0f;
    ERShader* m_pShader = nullptr;
};

// The rectangle of size around centre, textured by shader, in colour.
void DrawIcon(ERC* rc, const EVec2& centre, const EVec2& size, const EVec4& colour, ERShader* shader);
