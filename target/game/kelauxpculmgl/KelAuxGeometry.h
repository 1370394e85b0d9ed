// The movie host's geometry, textures and drawing: a level's ".geo" shapes
// registered as its characters, bitmaps loaded into the 350 texture slots,
// and shapes drawn unit by unit through the render context, masks by depth
// and stencil. The runtime reaches these through its callback table.
#pragma once

#include "target/external/kel/include/kel/KelUserFunctions.h"

#include <cstdint>

struct KelAuxLayerInfo;
struct KelAuxResolvedUnit;
struct KelMatrix;
struct KelCXForm;

// Registers the shapes of base + ".geo"; a level without one keeps no
// geometry.
void _loadGeometry(const char* base, KelAuxLayerInfo* level);

// The shape registered for the id, or null: only geometry entries answer.
void* loadRenderingUnit(void* level, int characterId);
void freeRenderingUnit(void* shape);
void drawRenderingUnit(void* shape, KelMaskRenderOperation op);

// A texture slot number, or -1 when the bitmap gets no texture.
void* loadTexture(void* level, int characterId);
void freeTexture(void* slot);
void bindTexture(void* level, int characterId, void* slot);

void setVertexMatrix(KelMatrix* m);
void setColourTransform(KelCXForm* cx);

// out = red, green, blue, alpha of the colour word under the transform.
void GetScaledVertexColor(int32_t out[4], uint32_t colour);
void DrawTriSolid(const KelAuxResolvedUnit& unit, KelMaskRenderOperation op);
void DrawTriTiledClipped(const KelAuxResolvedUnit& unit, KelMaskRenderOperation op);

// Every texture slot free: size (0, 0), no texture; shaders not touched.
void KelAuxResetTextureSlots();
