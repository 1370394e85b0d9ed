// Sprites and the gauge on the rasteriser, from the demo's data: a green
// demo box with the number 42 above it, and beside it a selected person's
// skill gauge half full above the head (the body is the person drawable's
// to draw, and is left out). The view looks along +y from 1.2 in front.
// Pixels are read at named world points.
#include "common/engine/resource/ERModel.h"
#include "tests/target/game/animation/SpriteWorld.h"
#include "tools/DemoObjectModels.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const EVec3 kEyeNear(0.0f, -1.2f, 1.0f);
const EVec3 kBox(-0.45f, 0.0f, 0.0f);
const EVec3 kHead(0.35f, 0.0f, 1.0f);
constexpr float kAlt = 0.3f;
constexpr float kFill = 0.5f;

class SpritePicturesTest : public SpriteWorld {
protected:
    void SetUp() override
    {
        SpriteWorld::SetUp();
        m_view.SetLookAt(kEyeNear, kEyeNear + EVec3(0.0f, 1.0f, 0.0f), EVec3(0.0f, 0.0f, 1.0f));
        m_view.Select(nullptr);
        _dt = 1.0f / 32.0f;
    }

    Rgb At(const EVec3& p) const
    {
        EVec2 s(0.0f, 0.0f);
        const bool onScreen = m_view.TransformToScreen(p, s) && s.x >= 0.0f && s.x < 1.0f && s.y >= 0.0f && s.y < 1.0f;
        if (!onScreen) {
            ADD_FAILURE() << "off the picture";
            return {-1, -1, -1};
        }
        return PixelOf(m_png, uint32_t(s.x * float(kWidth)), uint32_t(s.y * float(kHeight)));
    }
    static bool Near(const Rgb& got, int r, int g, int b, int within)
    {
        return std::abs(got.r - r) <= within && std::abs(got.g - g) <= within && std::abs(got.b - b) <= within;
    }
};

TEST_F(SpritePicturesTest, ABoxWithANumberAndAPersonWithAGauge)
{
    SlottedObject<cXObject>* const box = Thing(kBox + EVec3(0.0f, 0.0f, demo_objects::kBoxHeight / 2.0f));
    SpriteSlot& slot = box->Slot();
    slot.SetSprite(1042, 1, false);
    slot.SetAltOffset(kAlt);
    slot.ActivateForever();
    SlottedObject<cXPerson>* const person = Person(kHead);
    GetULMGlobals()->_pSelectedVok = person;
    // A skill gauge's sprite id is its fill in tenths.
    person->Slot().SetOptions(SpriteSlot::kSkillMeter);
    person->Slot().SetSprite(int32_t(kFill * 10.0f), 1, false);
    person->Slot().ActivateForever();
    const ESpriteRender* const gauge = RendererOf(person);
    for (int f = 0; f < 24; ++f) Frame();
    ASSERT_EQ(gauge->GetSkillMeterState(), ESpriteRender::kMeterSkill);

    ERModel* const model = _modelman.AddRef(demo_objects::kBoxModelIds[0]);
    ASSERT_NE(model, nullptr);
    ELights white;
    white.amb.vColor = EVec3(1.0f);
    EMat4 at;
    at.Id();
    at.d[12] = kBox.x;
    at.d[13] = kBox.y;
    at.d[14] = kBox.z;
    ClearTo(kBackdrop);
    SpriteRecordingRC rc;
    rc.Init(RC_IMMEDIATE);
    m_view.Select(&rc);
    rc.Lights(&white);
    rc.ModelMatrix(&at);
    model->Draw(&rc);
    m_sprites->DrawDirectly(&rc);
    person->GetEVokPerson()->m_pSkillMeterRenderer->DrawSkillMeter(&rc);
    rc.Terminate();
    m_png = WriteAndReadEfb("sprite-number-and-gauge", kWidth, kHeight);
    ASSERT_TRUE(m_png.ok);
    model->DelRef();

    // The number: 42 stands 0.8 above the anchor, which is the box's x at
    // the slot's height, an eighth towards the eye. Each digit's right
    // quarter is clear of its pattern and shows the digit's own colour.
    const EVec3 number = EVec3(kBox.x, 0.0f, kAlt + 0.8f) + kTowardEye * 0.125f;
    const uint8_t* const four = demo_sprites::kDigitColours[4];
    const uint8_t* const two = demo_sprites::kDigitColours[2];
    const struct {
        const char* where;
        EVec3 p;
        Rgb want;
    } points[] = {
        {"the tens digit's clear right edge", number + EVec3(-0.006f, 0.0f, 0.0f), {four[0], four[1], four[2]}},
        {"the ones digit's clear right edge", number + EVec3(0.054f, 0.0f, 0.0f), {two[0], two[1], two[2]}},
        {"the box's face", kBox + EVec3(0.0f, -demo_objects::kBoxHalf, 0.7f),
         {demo_objects::kBoxColours[0][0], demo_objects::kBoxColours[0][1], demo_objects::kBoxColours[0][2]}},
        {"above the number", number + EVec3(0.0f, 0.0f, 0.15f), Backdrop()},
    };
    for (const auto& p : points) {
        const Rgb got = At(p.p);
        EXPECT_TRUE(Near(got, p.want.r, p.want.g, p.want.b, 24)) << p.where << ": " << testing::PrintToString(got);
    }

    // The gauge: 0.3 above the head, a quarter unit high at full; its fill
    // of 0.5 is lit blue by the skill colour alone (the light shines
    // straight up), its case bands darker, and between the fill's top and
    // the upper band the backdrop shows.
    const float k = demo_sprites::kGaugeScale;
    const EVec3 base = kHead + EVec3(0.0f, 0.0f, 0.3f);
    const Rgb fill = At(base + EVec3(0.0f, 0.0f, k * kFill / 2.0f));
    const Rgb lowerBand = At(base - EVec3(0.0f, 0.0f, k * demo_sprites::kCaseBand / 2.0f));
    const Rgb upperBand = At(base + EVec3(0.0f, 0.0f, k * (1.0f + demo_sprites::kCaseBand / 2.0f)));
    const Rgb gap = At(base + EVec3(0.0f, 0.0f, k * (kFill + 1.0f) / 2.0f));
    EXPECT_TRUE(Near(fill, 31, 31, 255, 24)) << "fill " << testing::PrintToString(fill);
    for (const Rgb& band : {lowerBand, upperBand}) {
        EXPECT_GT(band.b, band.r + 40) << testing::PrintToString(band);
        EXPECT_LT(band.b, fill.b) << "the case is darker";
        EXPECT_NE(band, Backdrop());
    }
    EXPECT_EQ(gap, Backdrop()) << "the fill stops at half";
}

}  // namespace
