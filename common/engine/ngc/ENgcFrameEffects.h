// The console's full-screen drawing beside the frame effects: the copy of
// the previous frame drawn back over the whole screen (the home-button
// overlay keeps the last game frame behind its menu with it), and the two
// steps it is made of. They drive the processor directly, outside any
// recorded list, on the application thread.
#pragma once

#include "common/base/core/EVec.h"
#include "platform/gx/GX.h"
#include "platform/gx/GXRenderMode.h"

class ENgcRenderStateCache;

// Draws the renderer's half-size previous frame over the whole screen. The
// cache's viewport, depth, alpha-compare and mode state come back as they
// were; its current matrix is GX_PNMTX4 and its projection the normal one
// after, both marked to be sent again. Nothing without a previous frame.
void DrawPrevFrameBufferToScreen();

// A neutral state for one textured rectangle over the mode's frame buffer.
void SetDefaultRenderStates(ENgcRenderStateCache& cache, const GXRenderModeObj& mode);

// Draws tex over the part rect (x0, y0, x1, y1 as fractions) of a w × h
// viewport, its texture coordinates from offset over scale; with a
// destination the drawn rectangle is then copied into it as RGB565.
void CopyBufferToBufferScaled(void* dest, const GXTexObj* tex, int w, int h, int srcW, int srcH, const EVec4& rect,
                              ENgcRenderStateCache& cache, const EVec2& offset, const EVec2& scale);
