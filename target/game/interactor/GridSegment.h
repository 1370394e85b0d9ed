// GridSegment: one 64 x 64-tile piece of the blueprint grid, the tiles
// x0..x1 along world x and y0..y1 along world y (inclusive), with the shader
// that shows its texture. The segment owns a shader resource from its
// construction; its destruction releases it through the shader manager
// without caching, so the grid's next build makes fresh textures.
#pragma once

#include <cstdint>

class ERShader;

namespace InteractorModule {

struct GridSegment {
    GridSegment();
    ~GridSegment();
    GridSegment(const GridSegment&) = delete;
    GridSegment& operator=(const GridSegment&) = delete;

    // Null when the shader could not be made.
    ERShader* GetERShader() const { return m_pShader; }

    int32_t m_x0 = 0;
    int32_t m_x1 = 0;
    int32_t m_y0 = 0;
    int32_t m_y1 = 0;
    ERShader* m_pShader = nullptr;
};

}  // namespace InteractorModule
