// Drawing people and objects onto our rasteriser: the demo people's
// skeleton, body-part models, skin textures and shapes and the demo
// appearance tables that dress them, a still clip of the skeleton under the
// adult idle id, and the demo object boxes on a disc built at test time (a
// test may add entries of its own), the model, character and
// animation managers over it, a 640 x 448 screen, and a frame drawn through
// an immediate context into the embedded buffer and read back as a PNG.
#pragma once

#include "common/base/core/EMat4.h"
#include "common/engine/graphics/EACScratchPoses.h"
#include "common/engine/graphics/ELights.h"
#include "common/engine/graphics/E3DWindow.h"
#include "common/engine/ngc/ENgcRC.h"
#include "common/engine/ngc/ENgcRenderer.h"
#include "common/engine/resource/KindManagers.h"
#include "tests/common/engine/graphics/AnimControllerWorld.h"
#include "tests/common/engine/ngc/EfbPicture.h"
#include "tests/common/engine/resource/PictureKindsWorld.h"
#include "target/game/dov/DovVokDescription.h"
#include "target/game/dov/VokModelMorvo.h"
#include "tests/target/game/dov/AppearanceImage.h"
#include "tools/DemoAppearanceTables.h"
#include "tools/DemoObjectModels.h"
#include "tools/DemoPersonModels.h"
#include "tools/ShaderWriter.h"

#include <functional>
#include <string>
#include <vector>

// Draws as the immediate context does and notes what the views asked of it.
class ViewRecordingRC : public ENgcRC {
public:
    struct RectCall {
        EVec2 ul, lr;
        EVec4 colour;
    };
    void DisplayList(EDL* list) override
    {
        ++lists;
        ENgcRC::DisplayList(list);
    }
    void Lights(const ELights* l) override
    {
        lights.push_back(*l);
        ENgcRC::Lights(l);
    }
    void Rect(const EVec2& ul, const EVec2& lr, const EVec2& ulTC, const EVec2& lrTC, const EVec4& colour,
              float depth) override
    {
        rects.push_back({ul, lr, colour});
        ENgcRC::Rect(ul, lr, ulTC, lrTC, colour, depth);
    }
    void ZClear(float l, float t, float r, float b, float z) override
    {
        ++zClears;
        ENgcRC::ZClear(l, t, r, b, z);
    }
    int lists = 0;
    int zClears = 0;
    std::vector<ELights> lights;
    std::vector<RectCall> rects;
};

// A demo person of that sex in everyday clothes, as the game builds one for
// live play: its parts loaded, welded and final, its skin composited. The
// demo tables must be entered.
inline void DressDemoPerson(VokModelMorvo& model, DovVokDescription& description, bool male)
{
    description.ClearVok(male, false, true);
    model.Init(&description, false);
    model.CreateSkin(male ? "demo_man" : "demo_woman");
    model.ChangeClothing(true, true);
}

// How brightly a light set lights, channel by channel (0..1 per unit of the
// surface's colour), a side of the demo's boxes, whose normals all point up:
// the ambient and each directional light as the renderer scales them and
// clamps them to a byte, a light by how steeply it falls on an upward
// normal.
inline EVec3 LitUpwardFacing(const ELights& lights)
{
    const auto byte = [](float v) { return v > 1.0f ? 1.0f : v; };
    EVec3 lit;
    for (int c = 0; c < 3; ++c) {
        lit[c] = byte(_gxAmbientLightMultiplier * lights.amb.vColor[c]);
        for (int i = 0; i < lights.numDir && i < 4; ++i) {
            const float fall = lights.dir[i].vDir.z < 0.0f ? -lights.dir[i].vDir.z : 0.0f;
            lit[c] += byte(_gxDiffuseLightMultiplier * lights.dir[i].vColor[c]) * fall;
        }
        lit[c] = byte(lit[c]);
    }
    return lit;
}

class PersonPictureWorld : public PictureKindsWorld {
protected:
    static constexpr uint32_t kWidth = 640;
    static constexpr uint32_t kHeight = 448;
    static constexpr GXColor kBackdrop = {255, 0, 255, 255};
    static constexpr uint32_t kAdultStillClipId = 0xC00A15D1;

    PersonPictureWorld() : PictureKindsWorld(int(kWidth), int(kHeight)) {}

    void SetUp() override
    {
        PictureKindsWorld::SetUp();
        std::vector<ResourceEntry> entries;
        ASSERT_TRUE(AddDemoPersonEntries(entries).Ok());
        ASSERT_TRUE(AddDemoObjectModelEntries(entries).Ok());
        std::vector<uint8_t> clip;
        ASSERT_TRUE(BuildAnimEntry("adult_still", 22, AcStillClip(demo_people::kAdultNodes), clip).Ok());
        entries.push_back({"animations", "adult_still", std::move(clip), kAdultStillClipId});
        AddEntries(entries);
        StartKinds(entries);
        _modelman.Init("models");
        _characterman.Init("characters");
        _animman.Init("animations");
        m_appearance.Enter(DemoAppearanceTables());
    }

    void TearDown() override
    {
        m_appearance.Leave();
        _animman.Shutdown();
        _characterman.Shutdown();
        EACScratchPoses::ResetForTest();
        _modelman.Shutdown();
        PictureKindsWorld::TearDown();
    }

    // The test's own resources beside the demo ones.
    virtual void AddEntries(std::vector<ResourceEntry>&) {}

    // A plain white shader under id, so a rectangle drawn with it shows the
    // colour it is given.
    static void AddWhiteShader(std::vector<ResourceEntry>& entries, const std::string& name, uint32_t id)
    {
        ShaderFields white;
        white.passes.resize(1);
        for (float& c : white.diffuse) c = 1.0f;
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(BuildShaderEntry(name, white, bytes).Ok());
        entries.push_back({"shaders", name, std::move(bytes), id});
    }

    // One frame on the backdrop colour, drawn by draw through a context
    // recording into rc, as a PNG named name. The user interface's full-screen
    // window is current when draw starts.
    PngImage DrawFrame(const std::string& name, const std::function<void(ViewRecordingRC*)>& draw,
                       ViewRecordingRC& rc)
    {
        ClearTo(kBackdrop);
        rc.Init(RC_IMMEDIATE);
        m_ui.Select(&rc);
        draw(&rc);
        rc.Terminate();
        return WriteAndReadEfb(name, kWidth, kHeight);
    }

    E3DWindow m_ui;
    AppearanceImage m_appearance;

    static Rgb Backdrop() { return {kBackdrop.r, kBackdrop.g, kBackdrop.b}; }
    static EVec3 TranslationOf(const EMat4& m) { return EVec3(m.d[12], m.d[13], m.d[14]); }
};
