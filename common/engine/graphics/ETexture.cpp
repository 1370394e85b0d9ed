/*
 * Supplies the texture base's defaults: creation copies the definition, updating a level yields no
 * storage, and destruction changes the signature.
 */
#include "common/engine/graphics/ETexture.h"

#include "common/base/stdio/Sprintf.h"

ETexture::~ETexture() { m_validsig = kDestroyed; }

uint8_t* ETexture::UpdateMipLevel(int, int& pitchX, int& pitchY)
{
    pitchX = 0;
    pitchY = 0;
    return nullptr;
}

bool ETexture::Create(const ETextureDef& def)
{
    m_textureDef = def;
    return true;
}

void ETexture::Test1(int, int, int, int) { Printf("base test\n"); }
