// Drawing people and objects onto our rasteriser: the demo people's
// skeleton, bodies and shapes, a still clip of the skeleton under the
// adult idle id, and the demo object boxes on a disc built at test time (a
// test may add entries of its own), the model, character and
// animation managers over it, a 640 x 448 screen, and a frame drawn through
// an immediate context into the embedded buffer and read back as a PNG.
#pragma once

#include "common/base/core/EMat4.h"
#include "common/engine/graphics/EACScratchPoses.h"
#include "common/engine/ngc/ENgcRC.h"
#include "common/engine/resource/KindManagers.h"
#include "tests/common/engine/graphics/AnimControllerWorld.h"
#include "tests/common/engine/ngc/EfbPicture.h"
#include "tests/common/engine/resource/PictureKindsWorld.h"
#include "tools/DemoObjectModels.h"
#include "tools/DemoPersonModels.h"

#include <functional>
#include <string>
#include <vector>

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
    }

    void TearDown() override
    {
        _animman.Shutdown();
        _characterman.Shutdown();
        EACScratchPoses::ResetForTest();
        _modelman.Shutdown();
        PictureKindsWorld::TearDown();
    }

    // The test's own resources beside the demo ones.
    virtual void AddEntries(std::vector<ResourceEntry>&) {}

    // One frame on the backdrop colour, drawn by draw, as a PNG named name.
    PngImage DrawFrame(const std::string& name, const std::function<void(ERC*)>& draw)
    {
        ClearTo(kBackdrop);
        ENgcRC rc;
        rc.Init(RC_IMMEDIATE);
        draw(&rc);
        rc.Terminate();
        return WriteAndReadEfb(name, kWidth, kHeight);
    }

    static Rgb Backdrop() { return {kBackdrop.r, kBackdrop.g, kBackdrop.b}; }
    static EVec3 TranslationOf(const EMat4& m) { return EVec3(m.d[12], m.d[13], m.d[14]); }
};
