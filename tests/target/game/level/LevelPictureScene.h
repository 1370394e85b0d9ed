// What pictures of a level share: a level read by the level reader from
// the level writer's bytes and lit white outdoors (so colours show as their
// texels hold them, room 0 the outdoors as a house gives a lot), a frame of
// it drawn through a window on the console's renderer and read back as a
// PNG, and the pixel at a world point.
#pragma once

#include "common/base/core/ByteStream.h"
#include "common/base/core/EMemoryFile.h"
#include "common/engine/graphics/E3DWindow.h"
#include "common/engine/ngc/ENgcRC.h"
#include "target/game/level/ERLevel.h"
#include "tests/common/engine/ngc/EfbPicture.h"
#include "tools/LevelWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Null when the level does not write or read.
inline ERLevel* LoadWhiteLitLevel(const LevelFields& fields)
{
    EByteWriter out;
    if (!WriteLevelData(out, fields).Ok()) return nullptr;
    const std::vector<uint8_t> bytes = out.Take();
    EMemoryFile file(bytes.data(), uint32_t(bytes.size()));
    ERLevel* const level = ERLevel::AllocAndLoadLevel(file);
    if (!level) return nullptr;
    level->Init();
    ELights& sky = level->m_skydomeLights;
    sky.amb.vColor = EVec3(1.0f);
    sky.numDir = 1;
    sky.dir[0].vColor = EVec3(1.0f);
    sky.dir[0].vDir = EVec3(0.0f, 0.0f, -1.0f);
    EIAmbLight* const ambient = level->GetSunAmbient();
    ambient->SetColor(EVec3(1.0f));
    ambient->SetIntensity(1.0f);
    ambient->UseScaleIntensity(false);
    level->SetRoomCount(1);
    EILight::SetHaveLightsChanged(true);
    return level;
}

// The level's frame from eye toward target, written as name and read back.
inline PngImage DrawLevelFrame(ERLevel& level, E3DWindow& window, const EVec3& eye, const EVec3& target,
                               float nearPlane, uint32_t width, uint32_t height, const std::string& name)
{
    window.SetProjection(60.0f, float(width) / float(height), nearPlane, 200.0f);
    window.SetLookAt(eye, target, EVec3(0.0f, 0.0f, 1.0f));
    ENgcRC rc;
    rc.Init(RC_IMMEDIATE);
    window.Select(&rc);
    level.Draw(&rc);
    rc.Terminate();
    return WriteAndReadEfb(name, width, height);
}

inline Rgb PixelAtWorld(const E3DWindow& window, const PngImage& png, const EVec3& p, uint32_t width, uint32_t height)
{
    EVec2 at(0.0f, 0.0f);
    EXPECT_TRUE(window.TransformToScreen(p, at));
    return PixelOf(png, uint32_t(at.x * float(width)), uint32_t(at.y * float(height)));
}
