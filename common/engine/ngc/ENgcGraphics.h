// ENgcGraphics: the console's graphics manager, the object behind `_pGfx`,
// built with the console's static objects. Its start-up brings the renderer
// (and with it the video retrace) up after the engine's part. Its textures
// and shaders live in the texture and shader managers' heaps, so a full heap
// evicts cached resources to make room for them; the other device objects
// join with the parts that draw.
#pragma once

#include "common/engine/graphics/EGraphics.h"

class ENgcGraphics : public EGraphics {
public:
    ~ENgcGraphics() override;
    bool Init() override;
    // Until render contexts join, the empty selection goes to the renderer
    // directly, as an immediate context's would.
    void DeselectTextures() override;

protected:
    ETexture* AllocTexture() override;
    void FreeTexture(ETexture* texture) override;
    EShader* AllocShader() override;
    void FreeShader(EShader* shader) override;
    // The movie stand-in until the console's movie player joins.
    EMovie* AllocMovie() override;
    void FreeMovie(EMovie* movie) override;
};
