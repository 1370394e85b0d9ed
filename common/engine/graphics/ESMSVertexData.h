// Vertex-data blocks of the sub-model shaders: zeroed 32-byte aligned blocks
// from the graphics manager (the model heap without one), and the sizes of
// a strip's arrays in the layout its shader's flags give.
#pragma once

#include "common/engine/graphics/ESubModel.h"

#include <cstdint>

void* ESMSAllocVertexData(uint64_t bytes);
// Null is ignored.
void ESMSFreeVertexData(void* p);

// Bytes of one position (four components) and of one vertex's texture
// coordinates, and the texture-coordinate components per vertex.
inline uint32_t ESMSPositionBytes(uint32_t flags) { return (flags & ESubModelShader::kIntVerts) ? 8 : 16; }
inline uint32_t ESMSTexcoordComponents(uint32_t flags) { return (flags & ESubModelShader::kTwoTexcoordSets) ? 4 : 2; }
inline uint32_t ESMSTexcoordBytes(uint32_t flags)
{
    return ESMSTexcoordComponents(flags) * ((flags & ESubModelShader::kIntVerts) ? 2 : 4);
}
