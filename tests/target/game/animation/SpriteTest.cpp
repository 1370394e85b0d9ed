// The sprite renderer and its manager over the demo's sprite shaders: what
// a slot's sprite id sets up, where numbers, icons and balloons are drawn
// about their anchor, the balloon's veto on the main sprite, the house's
// draw list, and the manager's sweep.
#include "target/game/level/EHouse.h"
#include "target/game/level/ELevelDrawData.h"
#include "target/game/level/ERLevel.h"
#include "tests/target/game/animation/SpriteWorld.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Fixture for tests that follow a sprite from its slot to the screen: Show fills in the slot,
// frames let the manager set up the renderer and load its shaders, and a recording context
// captures the rectangles. Expected places are given relative to the anchor, so most checks
// compare a rectangle's centre and half size.
class SpriteTest : public SpriteWorld {
protected:
    // The slot shows id from now on, and the sprite is up by the second
    // frame: the first sets it up, the loader brings its shaders, the second
    // picks them up.
    static void Show(SpriteSlot& slot, int32_t id, int32_t options = 0)
    {
        // The options decide how the id is read: 13 is a repair gauge under kSkillMeter, while
        // under kWantIcon the id names a shader. They are therefore in place before the id is.
        slot.SetOptions(options);
        slot.SetSprite(id, 1, false);
        slot.ActivateForever();
    }
    void TwoFrames()
    {
        Frame();
        Frame();
    }
    static EVec3 Centre(const SpriteRecordingRC::Rect& r) { return (r.a + r.b) * 0.5f; }
    // Corner a is the upper right and b the lower left, so a correctly oriented rectangle gives
    // positive halves and a mirrored one fails the comparison.
    static EVec3 Half(const SpriteRecordingRC::Rect& r) { return (r.a - r.b) * 0.5f; }
    static void ExpectNear(const EVec3& got, const EVec3& want, const char* what)
    {
        EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
        EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
        EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
    }
};

// The view looks along +y: right is +x, up +z.
TEST_F(SpriteTest, ANumberDrawsItsTensLeftAndOnesRightTheirWidthApartWhateverTheSlotsSize)
{
    // The first case leaves the slot at its normal size; the second pops it to twice that.
    struct Case {
        float pop;
        float multiplier;
    } cases[] = {{0.0f, 1.0f}, {2.0f, 2.0f}};
    for (const Case& c : cases) {
        SlottedObject<cXObject>* const thing = Thing(EVec3(0.5f, 0.0f, 0.4f));
        SpriteSlot& slot = thing->Slot();
        // The id carries 1000 on top of the number, so 1042 shows 42, with shader 4 for the tens
        // and shader 2 for the ones.
        Show(slot, 1042, c.pop > 0.0f ? SpriteSlot::kPop : 0);
        slot.SetPopSize(c.pop);
        // Replaces the endless activation from Show with a limited one, long enough to outlast the
        // seven ticks of the pop.
        slot.ActivateForTicks(100);
        // A popping slot is at its full size after seven ticks.
        if (c.pop > 0.0f)
            for (int t = 0; t < 7; ++t) slot.Tick();
        ASSERT_EQ(slot.GetSizeMultiplierX(), c.multiplier);
        TwoFrames();
        const ESpriteRender* const sprite = RendererOf(thing);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->GetShaderId(), 0u) << "no main sprite";
        EXPECT_EQ(sprite->GetShaderTensId(), int32_t(gValueIndexShaders[4]));
        EXPECT_EQ(sprite->GetShaderOnesId(), int32_t(gValueIndexShaders[2]));

        SpriteRecordingRC rc;
        DrawSprites(rc);
        ASSERT_EQ(rc.rects.size(), 2u) << "multiplier " << c.multiplier;
        // The anchor is the thing's middle at the slot's height (0), an
        // eighth towards the eye; a number stands 0.8 above it.
        const EVec3 anchor = EVec3(0.5f, 0.0f, 0.0f) + kTowardEye * 0.125f + EVec3(0.0f, 0.0f, 0.8f);
        // The offset of 0.03 is not multiplied. At multiplier 2 a digit is 0.06 wide on each side
        // of its centre, so the two overlap instead of moving apart.
        ExpectNear(Centre(rc.rects[0]), anchor - EVec3(0.03f, 0.0f, 0.0f), "tens");
        ExpectNear(Centre(rc.rects[1]), anchor + EVec3(0.03f, 0.0f, 0.0f), "ones");
        for (const auto& r : rc.rects) {
            ExpectNear(Half(r), EVec3(0.03f, 0.0f, 0.0875f) * c.multiplier, "a digit's half size");
            EXPECT_EQ(r.uv[0], 1.0f) << "the upper right corner takes the texture's far corner";
            EXPECT_EQ(r.uv[2], 0.0f);
            for (const uint8_t channel : r.colour) EXPECT_EQ(channel, 255);
        }
        // Without the sweep this thing's digits would be drawn again in the next case, which
        // expects exactly two rectangles.
        Drop(thing);
        m_sprites->RemoveMarkedSprites();
    }
}

TEST_F(SpriteTest, TheSlotsSpriteChoosesTheMainSpriteItsPlaceAndSize)
{
    // Expected results for one slot setting. A shader of 0 means that nothing is held, and half is
    // half the width and height.
    struct Case {
        const char* what;
        int32_t id;
        int32_t options;
        uint32_t shader;
        EVec3 offset;
        EVec2 half;
    };
    // Icons share this lift and a half size of 0.2, whether the shader is named by the id or is
    // the default one.
    const EVec3 icon(0.0f, 0.0f, 0.65f);
    const Case cases[] = {
        {"a want icon of id 0", 0, SpriteSlot::kWantIcon, ESpriteRender::kDefaultShaderId, icon, {0.2f, 0.2f}},
        {"a want icon names its shader", int32_t(kTableShaderId), SpriteSlot::kWantIcon, kTableShaderId, icon,
         {0.2f, 0.2f}},
        {"a table sprite", kTableSprite, 0, kTableShaderId, {0.0f, 0.0f, 0.5f}, {0.1f, 0.2f}},
        {"a table sprite without a shader", kNoShaderSprite, 0, ESpriteRender::kDefaultShaderId, EVec3(0.0f), {0.0f, 0.0f}},
        {"an id without a row", 777, 0, 0, EVec3(0.0f), {0.0f, 0.0f}},
        {"a type's sprite without a type", -1, 0, ESpriteRender::kDefaultShaderId, icon, {0.2f, 0.2f}},
    };
    // One thing goes through all the cases, so each setup must also clear what the last one left:
    // the row without a shader has to bring the table sprite's 0.5 lift and 0.1 by 0.2 size back
    // to zero.
    SlottedObject<cXObject>* const thing = Thing(EVec3(0.0f));
    for (const Case& c : cases) {
        Show(thing->Slot(), c.id, c.options);
        TwoFrames();
        const ESpriteRender* const sprite = RendererOf(thing);
        EXPECT_EQ(sprite->GetShaderId(), c.shader) << c.what;
        // The id alone could be set without the shader ever arriving, so the load is checked
        // separately.
        EXPECT_EQ(sprite->HoldsShader(), c.shader != 0) << c.what << ": loaded from the disc";
        ExpectNear(sprite->GetForeData().m_vPos, c.offset, c.what);
        EXPECT_EQ(sprite->GetForeData().m_vWH.x, c.half.x) << c.what;
        EXPECT_EQ(sprite->GetForeData().m_vWH.y, c.half.y) << c.what;
    }
}

TEST_F(SpriteTest, APersonsIconHangsAboveTheHeadWithTheBalloonBehindAndTheOverlayInFront)
{
    SlottedObject<cXPerson>* const person = Person(EVec3(1.0f, 2.0f, 1.5f));
    SpriteSlot& slot = person->Slot();
    Show(slot, int32_t(kTableShaderId), SpriteSlot::kWantIcon);
    slot.UseBalloonSprite(int32_t(demo_sprites::kBalloonSpriteId));
    slot.UseOverlaySprite(int32_t(kOverlaySpriteId));
    // For a person the offset counts from the head, giving 1.5 + 0.1 = 1.6. For a plain thing the
    // anchor's height is the slot's alone, which is why the number test has it at 0 for a thing at
    // 0.4.
    slot.SetAltOffset(0.1f);
    slot.ChangeToSprite(int32_t(kTableShaderId));
    TwoFrames();
    SpriteRecordingRC rc;
    DrawSprites(rc);
    // The recording keeps the drawing order, from back to front: balloon, icon, overlay.
    ASSERT_EQ(rc.rects.size(), 3u);
    const EVec3 anchor = EVec3(1.0f, 2.0f, 1.6f) + kTowardEye * 0.125f;
    // The balloon shader's sort offset of -10 pushes it a tenth away.
    ExpectNear(Centre(rc.rects[0]), anchor + EVec3(0.0f, 0.0f, demo_sprites::kBalloonLift) - kTowardEye * 0.1f,
               "balloon");
    ExpectNear(Half(rc.rects[0]), EVec3(demo_sprites::kBalloonHalf, 0.0f, demo_sprites::kBalloonHalf), "balloon");
    ExpectNear(Centre(rc.rects[1]), anchor + EVec3(0.0f, 0.0f, 0.65f), "icon");
    ExpectNear(Centre(rc.rects[2]), anchor + EVec3(0.1f, 0.0f, 0.7f), "overlay, unpushed at sort offset 0");
    ExpectNear(Half(rc.rects[2]), EVec3(0.05f, 0.0f, 0.05f), "overlay");
}

// Without a current 3-D window no rectangle can be made; a failed balloon
// then keeps the main sprite from even being selected, so the recording
// holds what the balloon alone records.
TEST_F(SpriteTest, AFailedBalloonSuppressesTheMainSprite)
{
    // Draws one thing with no window to draw into and returns how many commands were recorded. The
    // four runs are compared with each other, so each must start and end in the same condition.
    const auto recorded = [this](int32_t icon, bool balloon) {
        SlottedObject<cXObject>* const thing = Thing(EVec3(0.0f));
        Show(thing->Slot(), icon, SpriteSlot::kWantIcon);
        if (balloon) {
            thing->Slot().UseBalloonSprite(int32_t(demo_sprites::kBalloonSpriteId));
            thing->Slot().ChangeToSprite(icon);
        }
        TwoFrames();
        // A selection remembered from an earlier run could spare this one a command and spoil the
        // comparison of counts.
        ForgetSelections();
        {
            // Selecting a window and letting it go out of scope leaves no current 3-D window; the
            // inner braces are there to end its life before the drawing.
            E3DWindow gone;
            gone.Select(nullptr);
        }
        EXPECT_EQ(EWindow::GetCurrent3DWindow(), nullptr);
        SpriteRecordingRC rc;
        rc.Init(RC_IMMEDIATE);
        m_sprites->DrawDirectly(&rc);
        rc.Terminate();
        EXPECT_TRUE(rc.rects.empty());
        // Removes this run's renderer, so that the next count holds only its own sprite.
        m_sprites->MarkSprite(thing);
        m_sprites->RemoveMarkedSprites();
        // Restores the view for the next run, whose frames are set up before its window is taken
        // away.
        m_view.Select(nullptr);
        return rc.commands;
    };
    // An id the disc lacks is never held.
    const int32_t balloonAndMain = recorded(int32_t(kTableShaderId), true);
    // With an icon that is never held, only the balloon can add commands to the count.
    const int32_t balloonAlone = recorded(0x0BADF00D, true);
    const int32_t mainAlone = recorded(int32_t(kTableShaderId), false);
    const int32_t nothing = recorded(0x0BADF00D, false);
    // Shows that an unsuppressed main sprite does add commands. Without this, the equality below
    // would also hold if the main sprite never recorded anything.
    EXPECT_GT(mainAlone, nothing) << "selecting the main sprite records";
    EXPECT_GT(balloonAlone, nothing);
    EXPECT_EQ(balloonAndMain, balloonAlone);
}

TEST_F(SpriteTest, TheManagerMarksSetsUpAndSweepsInListOrder)
{
    SlottedObject<cXObject>* const a = Thing(EVec3(0.0f));
    SlottedObject<cXObject>* const b = Thing(EVec3(0.0f));
    ASSERT_EQ(m_sprites->GetSprites().size(), 2u) << "a renderer with each sprite slot";
    // Kept so that the list can be compared with this very renderer after the sweep.
    ESpriteRender* const ofB = RendererOf(b);

    SlottedObject<cXObject> stray(kThingType);
    m_sprites->MarkSprite(&stray);
    // SetSprite hands back the renderer the object already has. Once that is swept away it returns
    // null and does not create another.
    EXPECT_EQ(m_sprites->SetSprite(&stray.Slot()), RendererOf(&stray)) << "the stray's own";
    m_sprites->RemoveMarkedSprites();
    ASSERT_EQ(RendererOf(&stray), nullptr);
    EXPECT_EQ(m_sprites->SetSprite(&stray.Slot()), nullptr) << "no renderer of that object";
    EXPECT_FALSE(RendererOf(a)->GetMarkedAsNew());
    EXPECT_FALSE(ofB->GetMarkedAsNew()) << "nothing else changed";

    // Marked for removal and as new in one frame: deleted, not set up.
    Show(a->Slot(), kTableSprite);
    // Marked after Show has already asked for a setup, so both requests are pending when the
    // update comes; removal must win, or a deleted renderer would be set up.
    m_sprites->MarkSprite(a);
    Show(b->Slot(), kTableSprite);
    // Changing the slot only flags the renderer. The setup waits for the manager's update, which
    // also clears the flag.
    EXPECT_TRUE(ofB->GetMarkedAsNew());
    m_sprites->Update();
    EXPECT_EQ(m_sprites->GetSprites(), std::vector<ESpriteRender*>{ofB});
    EXPECT_FALSE(ofB->GetMarkedAsNew());
    EXPECT_EQ(ofB->GetShaderId(), kTableShaderId) << "set up at the sweep";
}

TEST_F(SpriteTest, InAHouseTheSpriteGoesIntoTheDrawListAndItsCallbackDrawsItWithTheLevelsStateDirtied)
{
    SlottedObject<cXObject>* const thing = Thing(EVec3(0.5f, 0.0f, 0.4f));
    Show(thing->Slot(), int32_t(kTableShaderId), SpriteSlot::kWantIcon);
    TwoFrames();
    // The object is ready to draw, but there is no current house to take an entry, so the call
    // must pass without one.
    m_sprites->DrawIntoOrderTable();
    EHouse house;
    ERLevel* const level = house.GetRLevel();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->m_houseObjectList, nullptr) << "no current house, no entry";

    GetULMGlobals()->_pCurHouse = &house;
    // Now the house is current, so an empty list can only be due to the inactive slot.
    thing->Slot().Deactivate();
    m_sprites->DrawIntoOrderTable();
    EXPECT_EQ(level->m_houseObjectList, nullptr) << "an inactive slot shows nothing";
    thing->Slot().ActivateForever();
    m_sprites->DrawIntoOrderTable();
    EOrderTableData* const entry = level->m_houseObjectList;
    ASSERT_NE(entry, nullptr);
    // The entry carries its renderer as an integer, which is how the callback knows what to draw.
    EXPECT_EQ(entry->callbackParam1, reinterpret_cast<uintptr_t>(RendererOf(thing)));
    ASSERT_NE(entry->pvPos, nullptr);
    ExpectNear(*entry->pvPos, EVec3(0.5f, 0.0f, 0.0f) + kTowardEye * 0.125f, "sorted at the anchor");

    SpriteRecordingRC rc;
    rc.Init(RC_IMMEDIATE);
    ELevelDrawData dd;
    dd.prc = &rc;
    EMat4 someMatrix;
    someMatrix.Id();
    // The matrices and the shader start out as non-null, non-zero values so that the clearing
    // shows. The sprite changes the drawing state behind the level's back, and forgetting the
    // current values makes the level set its own again.
    dd.m_pmCurrModelMatrix = &someMatrix;
    dd.m_pmCurrViewMatrix = &someMatrix;
    dd.m_pCurrShader = 1;
    entry->pfnCallback(dd, entry);
    rc.Terminate();
    EXPECT_EQ(rc.rects.size(), 1u);
    EXPECT_EQ(dd.m_pmCurrModelMatrix, nullptr);
    EXPECT_EQ(dd.m_pmCurrViewMatrix, nullptr);
    EXPECT_EQ(dd.m_pCurrShader, 0u);
    level->m_houseObjectList = nullptr;
    // The house is local to this test, so the global pointer must be cleared before it is
    // destroyed.
    GetULMGlobals()->_pCurHouse = nullptr;
}

TEST_F(SpriteTest, AnIconOverAPersonTakesTheMarkersPlaceUntilTheSlotGoesQuiet)
{
    SlottedObject<cXPerson>* const person = Person(EVec3(0.0f, 0.0f, 1.5f));
    EVok* const vok = person->GetEVokPerson();
    Show(person->Slot(), int32_t(kTableShaderId), SpriteSlot::kWantIcon);
    TwoFrames();
    EXPECT_EQ(vok->GetHalomarkState(), 10u);
    // Written straight into the field to imitate a marker on its way out. The active icon would
    // move a resting marker to 10, but it must leave this one at 3.
    vok->m_halomarkState = 3;  // the marker leaving, as a skill gauge comes
    Frame();
    EXPECT_EQ(vok->GetHalomarkState(), 3u) << "only a marker at rest gives way";
    person->Slot().Deactivate();
    Frame();
    // The marker is sent back even though its state was 3 and not the icon's own 10.
    EXPECT_EQ(vok->GetHalomarkState(), 7u) << "the marker returns";
}

// The second scheme: a sprite id from 10 up is a repair gauge at a tenth of
// the id past 10.
TEST_F(SpriteTest, ASkillMeterSpriteOf13FillsTheGaugeTo0Point3InTheRepairColours)
{
    // 13 is 3 past 10, which gives a fill of 3 / 10 = 0.3. An id below 10 is a skill gauge
    // instead, as 4 is for 0.4.
    SlottedObject<cXPerson>* const person = Person(EVec3(0.0f, 0.0f, 1.5f));
    Show(person->Slot(), 13, SpriteSlot::kSkillMeter);
    // One frame is enough, because a gauge has no sprite shader to wait for.
    Frame();
    const ESpriteRender* const sprite = RendererOf(person);
    EXPECT_FLOAT_EQ(sprite->GetSkillMeterValue(), 0.3f);
    EXPECT_EQ(sprite->GetSkillMeterState(), ESpriteRender::kMeterBeforeRepair);
    EXPECT_EQ(person->GetEVokPerson()->GetHalomarkState(), 3u) << "the marker is told to go";
    EXPECT_EQ(sprite->GetShaderId(), 0u) << "no rectangle";
    EVec3 inner, outer;
    // The renderer is fetched again because the pointer above is const and this call is not. The
    // colours can already be read while the marker is leaving, before any gauge is drawn.
    RendererOf(person)->UpdateSkillMeter(inner, outer);
    EXPECT_EQ(inner, SkillMeterParams::vRepairMeterColor);
    EXPECT_EQ(outer, SkillMeterParams::vRepairMeterColor * SkillMeterParams::OuterColorScaler);
}

}  // namespace
