// ESpriteRender: the sprites and skill gauge drawn over one object. Until
// the sprite renderer lands this is its least stand-in: it draws no gauge.
#pragma once

class ERC;

class ESpriteRender {
public:
    void DrawSkillMeter(ERC*) {}
};
