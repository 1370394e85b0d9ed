// ENgcGraphics: the console's graphics manager, the object behind `_pGfx`,
// built with the console's static objects. Its start-up brings the renderer
// (and with it the video retrace) up after the engine's part; the device
// objects it allocates join with the parts that draw.
#pragma once

#include "common/engine/graphics/EGraphics.h"

class ENgcGraphics : public EGraphics {
public:
    ~ENgcGraphics() override;
    bool Init() override;
};
