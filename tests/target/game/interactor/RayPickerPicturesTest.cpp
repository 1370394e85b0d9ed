// The colour-id pick on our rasteriser: the demo lot's object boxes, placed
// on their tiles as the demo world lays them out, and the demo man on the
// people's row, drawn by the picker through the player's camera into its
// picture and read back. The graphics hand out
// the console's immediate context and keep a copy of each pick picture as it
// is destroyed, so a test can write it as a PNG and check it at named points.
#include "target/game/interactor/RayPicker.h"

#include "target/game/interactor/RayInteractor.h"
#include "target/game/level/EIObjectMan.h"
#include "target/game/ui/targets/CURTarget.h"

#include "common/engine/graphics/TextureUtils.h"
#include "common/engine/ngc/ENgcGraphics.h"
#include "common/engine/resource/ERShader.h"
#include "target/game/camera/EVoksCam.h"
#include "target/game/camera/VoksCameraParameters.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/animation/EVok.h"
#include "target/game/dov/DovVokDescription.h"
#include "target/game/dov/VokModelMorvo.h"
#include "target/game/level/IVokInstance.h"
#include "target/game/simulator/core/Neighbor.h"
#include "target/game/simulator/object/cXPerson.h"
#include "tests/target/game/animation/PersonPictureWorld.h"
#include "tools/DemoObjectModels.h"
#include "tools/DemoPersonModels.h"
#include "tools/DemoWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* kPickerImage = "*Picker_Image*";

// The console's graphics with its own immediate context, standing in for
// `_pGfx` while it lives; the last pick picture is copied out as it goes.
class PickGraphics : public ENgcGraphics {
public:
    PickGraphics() : m_replaced(_pGfx)
    {
        SetScreenSize(m_replaced->GetScreenXSize(), m_replaced->GetScreenYSize());
        SetUpNormalMapMatrix();
        _pGfx = this;
    }
    ~PickGraphics() override { _pGfx = m_replaced; }

    using ENgcGraphics::Destroy;
    void Destroy(ETexture* texture) override
    {
        const char* const name = texture ? texture->GetTextureDef().name : nullptr;
        if (name && std::strcmp(name, kPickerImage) == 0) Keep(texture);
        ENgcGraphics::Destroy(texture);
    }

    std::vector<uint8_t> picture;  // R, G, B, A rows from the top
    uint32_t width = 0;
    uint32_t height = 0;

private:
    void Keep(ETexture* texture)
    {
        const bool wasSwizzled = TextureUtils::PrepareTextureForUpdateBegin(texture);
        texture->UpdateBegin(E_TEXUPDATE_READONLY);
        width = texture->GetXSize();
        height = texture->GetYSize();
        picture.assign(size_t(width) * height * 4, 0);
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x)
                RayPicker::GetColorFromFrameBuffer(texture, int(x), int(y), &picture[(size_t(y) * width + x) * 4]);
        texture->UpdateEnd();
        TextureUtils::PostUpdateEnd(texture, wasSwizzled);
    }

    EGraphics* m_replaced;
};

// Where the demo world stands object i: every other tile of the first rows,
// twenty a row; tile (x, y) lies at world (y, x).
EVec3 DemoObjectPlace(int32_t i)
{
    const float tileX = float(2 + 2 * (i % 20));
    const float tileY = float(2 + 2 * (i / 20));
    return EVec3(tileY + 0.5f, tileX + 0.5f, 0.0f);
}

// A demo object the selected person could use or not, as the test says.
class Pointable : public IVokInstance {
public:
    bool HasInteractions() const override { return m_interactions; }
    bool m_interactions = false;
};

class RayPickerPicturesTest : public PersonPictureWorld {
protected:
    void AddEntries(std::vector<ResourceEntry>& entries) override
    {
        AddWhiteShader(entries, "white", EGlobal::kWhiteShaderID);
    }

    void SetUp() override
    {
        PersonPictureWorld::SetUp();
        m_white = _shaderman.AddRef(EGlobal::kWhiteShaderID);
        ASSERT_NE(m_white, nullptr);
        GetULMGlobals()->m_pWhiteShader = m_white;
        EVoksCam::s_params = VoksCameraParameters();
        m_cam = std::make_unique<EVoksCam>();
        GetULMGlobals()->_pCurCam = m_cam.get();
        LookAt(DemoObjectPlace(5) + EVec3(1.0f, 0.0f, 0.0f));
    }

    // The player's camera as live play turns it, looking along -x from the
    // people's side, at the look-at height over a point of the lot, from
    // its nearest distance and steepest tilt.
    void LookAt(const EVec3& ground)
    {
        const EVec3 lookAt = ground + EVec3(0.0f, 0.0f, EVoksCam::s_params.GetLookatHeight());
        m_cam->SetPosAndReset(lookAt + EVec3(1.0f, 0.0f, 0.0f), lookAt, EVec3(0.0f, 0.0f, 1.0f));
        m_cam->m_TargetParams.m_degTiltAng = EVoksCam::s_params.GetMaxTilt();
        m_cam->m_ActualParams = m_cam->m_TargetParams;
        m_cam->UpdateWin();
    }

    void TearDown() override
    {
        for (IVokInstance* const drawable : m_drawables) delete drawable;
        m_drawables.clear();
        GetULMGlobals()->_pCurCam = nullptr;
        m_cam.reset();
        GetULMGlobals()->m_pWhiteShader = nullptr;
        if (m_white) m_white->DelRef();
        PersonPictureWorld::TearDown();
    }

    // The demo lot's first count objects, each its kind's box on its tile.
    std::vector<IVokInstance*> DemoObjects(int32_t count)
    {
        std::vector<IVokInstance*> drawables;
        for (int32_t i = 0; i < count; ++i) {
            auto* const drawable = new Pointable;
            m_drawables.push_back(drawable);
            drawable->SetModel(demo_objects::kBoxModelIds[i % demo_objects::kKindCount], false, nullptr, nullptr);
            EXPECT_NE(drawable->GetModel(), nullptr) << "object " << i;
            EMat4 at;
            at.Id();
            const EVec3 p = DemoObjectPlace(i);
            at[3][0] = p.x;
            at[3][1] = p.y;
            at[3][2] = p.z;
            drawable->SetOrient(at);
            // The level's draw sets the adjusted matrix each frame.
            drawable->m_mAdjOrient = drawable->GetDrawMatrix();
            drawables.push_back(drawable);
        }
        return drawables;
    }

    // The pointer's place over a world point.
    EVec2 Pointer(const EVec3& p) const
    {
        EVec2 at(0.0f, 0.0f);
        EXPECT_TRUE(m_cam->GetWin()->TransformToScreen(p, at));
        return EVec2(at.x * m_picker.m_ScreenWidth, at.y * m_picker.m_ScreenHeight);
    }
    static EVec3 BoxCentre(int32_t i)
    {
        return DemoObjectPlace(i) + EVec3(0.0f, 0.0f, demo_objects::kBoxHeight / 2.0f);
    }

    struct Pick {
        std::vector<IVokInstance*> hits;
        bool floor = false;
    };
    Pick PickAt(const std::vector<IVokInstance*>& candidates, const EVec2& pointer)
    {
        Pick pick;
        const std::vector<EInstance*> walls;
        bool unused = false;
        m_picker.CreateImageMultiSampled(candidates, pointer.x, pointer.y, walls, pick.hits, pick.floor, unused);
        return pick;
    }

    // The green of the last pick picture at the pointer's pixel.
    int GreenUnder(const EVec2& pointer) const
    {
        const uint32_t x = uint32_t(pointer.x / m_picker.m_ScreenWidth * float(m_graphics.width));
        const uint32_t y = uint32_t(pointer.y / m_picker.m_ScreenHeight * float(m_graphics.height));
        return m_graphics.picture[(size_t(y) * m_graphics.width + x) * 4 + 1];
    }

    // The last pick picture, scaled up four times so it can be looked at;
    // the ids' greens are faint, so each shows brighter by its index.
    void WritePicture(const std::string& name) const
    {
        constexpr uint32_t kScale = 4;
        const uint32_t w = m_graphics.width * kScale;
        const uint32_t h = m_graphics.height * kScale;
        std::vector<uint8_t> rgb(size_t(w) * h * 3);
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x)
                if (const uint8_t g = m_graphics.picture[(size_t(y / kScale) * m_graphics.width + x / kScale) * 4 + 1])
                    rgb[(size_t(y) * w + x) * 3 + 1] = uint8_t(96 + (g >> 2) * 2);
        WriteRgbPicture(name, w, h, rgb);
    }

    PickGraphics m_graphics;
    RayPicker m_picker;
    ERShader* m_white = nullptr;
    std::unique_ptr<EVoksCam> m_cam;
    std::vector<IVokInstance*> m_drawables;
};

TEST_F(RayPickerPicturesTest, AnObjectsCentreNamesItsDrawableAndOpenGroundIsOnlyFloor)
{
    const std::vector<IVokInstance*> objects = DemoObjects(16);
    const int32_t target = 5;
    const EVec2 centre = Pointer(BoxCentre(target));
    const Pick onBox = PickAt(objects, centre);
    // The pick leaves the camera drawing to the screen, its surface gone.
    const TRect<float> after = m_cam->GetWin()->GetOutputCoordinates();
    EXPECT_EQ(after.right, float(kWidth));
    EXPECT_EQ(after.bottom, float(kHeight));
    EXPECT_EQ(_pGfx->GetRenderSurfaceCount(), 0);
    ASSERT_EQ(m_graphics.width, m_picker.m_FinalRenderTargetWidth);
    ASSERT_EQ(m_graphics.height, m_picker.m_FinalRenderTargetHeight);
    WritePicture("ray-picker-demo-objects");
    EXPECT_EQ(GreenUnder(centre) >> 2, target) << "the box is drawn in its own id under the pointer";
    ASSERT_FALSE(onBox.hits.empty());
    EXPECT_EQ(onBox.hits.front(), objects[target]);
    EXPECT_FALSE(onBox.floor);

    // Before the first row, on the camera's side, no object stands.
    const EVec2 ground = Pointer(DemoObjectPlace(target) + EVec3(1.5f, 0.0f, 0.0f));
    const Pick onGround = PickAt(objects, ground);
    EXPECT_TRUE(onGround.hits.empty());
    EXPECT_TRUE(onGround.floor);
    EXPECT_EQ(GreenUnder(ground), 0);
}

TEST_F(RayPickerPicturesTest, TheFortiethOfFortyCandidatesIsFoundAsItself)
{
    const std::vector<IVokInstance*> objects = DemoObjects(40);
    // Object 39 ends the second row, at the lot's far side; looked at
    // straight on, it is the only one under the pointer.
    LookAt(DemoObjectPlace(39));
    const Pick pick = PickAt(objects, Pointer(BoxCentre(39)));
    WritePicture("ray-picker-fortieth");
    EXPECT_EQ(pick.hits, std::vector<IVokInstance*>{objects[39]});
}

TEST_F(RayPickerPicturesTest, OverlappingObjectsReturnInTheOrderTheScanMeetsThem)
{
    // Object 3 stands a row behind object 23 as the camera looks, its top
    // showing over it: the window round the point between their centres
    // holds both, and each of its columns meets the far box first. Both are
    // square boxes (the comfort kind's oblong would hide behind the near).
    const std::vector<IVokInstance*> objects = DemoObjects(24);
    LookAt(DemoObjectPlace(23));
    const std::vector<IVokInstance*> candidates = {objects[23], objects[3]};
    const EVec2 far = Pointer(BoxCentre(3));
    const EVec2 near = Pointer(BoxCentre(23));
    ASSERT_LT(far.y, near.y);
    const Pick pick = PickAt(candidates, (far + near) * 0.5f);
    WritePicture("ray-picker-overlap");
    EXPECT_EQ(GreenUnder(far) >> 2, 1) << "the far box in its id, candidate 1";
    EXPECT_EQ(GreenUnder(near) >> 2, 0) << "the near box in its id, candidate 0";
    EXPECT_EQ(pick.hits, (std::vector<IVokInstance*>{objects[3], objects[23]}));
    EXPECT_FALSE(pick.floor);
}

TEST_F(RayPickerPicturesTest, ThePointerToolLightsEveryObjectWithInteractionsThatThePickShows)
{
    // The overlap above, as the pointer tool sees it: both boxes in the
    // registry, both with interactions, and a third with none beside them.
    const std::vector<IVokInstance*> objects = DemoObjects(24);
    EIObjectMan registry(nullptr);
    for (const int32_t i : {3, 23, 2}) {
        static_cast<Pointable*>(objects[size_t(i)])->m_interactions = i != 2;
        objects[size_t(i)]->SetInstAlpha(1.0f);
        registry.m_objects.Insert(uint32_t(i), objects[size_t(i)], false);
    }
    LookAt(DemoObjectPlace(23));
    InteractorModule::RayInteractor::ResetStaticsForTest();
    InteractorModule::RayInteractor tool;
    tool.AttachCamera(m_cam.get());
    tool.SetNewArrowPosition((Pointer(BoxCentre(3)) + Pointer(BoxCentre(23))) * 0.5f);
    for (int32_t call = 0; call < InteractorModule::RayInteractor::kHighlightPeriod; ++call)
        tool.UpdateObjectHighlights(&registry);
    const auto lit = [](const IVokInstance* d) { return (d->GetFlags() & IVokInstance::kCursorHighlight) != 0; };
    EXPECT_EQ(tool.GetFinalObjectsHitByRay(), (std::vector<IVokInstance*>{objects[3], objects[23]}));
    EXPECT_TRUE(lit(objects[3]));
    EXPECT_TRUE(lit(objects[23]));
    EXPECT_FALSE(lit(objects[2]));
    EXPECT_TRUE(tool.IsObjectHighlighted());
    EXPECT_EQ(tool.GetBaseCursorState(), kCursorState_Arrow);
    registry.m_objects.RemoveAll();
}

// The demo man, standing still on his tile, as his person and drawable.
class DemoMan {
public:
    DemoMan(const EVec3& at, uint32_t stillClip)
    {
        m_person.SetNeighbor(&m_neighbor);
        DressDemoPerson(m_model, m_man, true);
        m_vok = new EVok;
        m_vok->m_pPerson = &m_person;
        m_vok->SetXOb(&m_person);
        m_vok->m_pVokModel = &m_model;
        EMat4 orient;
        orient.Id();
        orient[3][0] = at.x;
        orient[3][1] = at.y;
        orient[3][2] = at.z;
        m_vok->SetOrient(orient);
        EAnimController& ac = *m_vok->GetAnimController();
        ac.SetModelScaler(1.0f / demo_people::kModelUnits);
        ac.Init(demo_people::kAdultCharacterId, E_AC_VOK_TYPE, 0);
        ac.SetTrackAnim(E_AC_IDLE_TRACK, stillClip, -1, -1.0f, nullptr);
        // The pose a frame would leave.
        ac.Update(nullptr, nullptr, EVec3(1.0f));
        ac.Compute(m_vok->GetDrawMatrix());
    }
    ~DemoMan()
    {
        m_vok->m_pVokModel = nullptr;
        m_vok->m_pPerson = nullptr;
        m_vok->SetXOb(nullptr);
        m_vok->GetAnimController()->Shutdown();
        delete m_vok;
    }
    DemoMan(const DemoMan&) = delete;
    DemoMan& operator=(const DemoMan&) = delete;

    EVok* Drawable() const { return m_vok; }

private:
    DovVokDescription m_man{true};
    Neighbor m_neighbor;
    cXPerson m_person{nullptr, nullptr};
    VokModelMorvo m_model;
    EVok* m_vok = nullptr;
};

TEST_F(RayPickerPicturesTest, APersonIsDrawnByThePersonRendererAndAModellessThingNotAtAll)
{
    // Person 0 of the demo family stands on the people's row; a thing
    // without a model stands in the candidates before him and keeps its id.
    const EVec3 tile(float(demo_world::kPeopleRow) + 0.5f, float(demo_world::PersonStartX(0)) + 0.5f, 0.0f);
    DemoMan man(tile, kAdultStillClipId);
    auto* const modelless = new IVokInstance;
    m_drawables.push_back(modelless);
    LookAt(tile);
    const EVec2 chest = Pointer(tile + EVec3(0.0f, 0.0f, 1.2f));
    const Pick pick = PickAt({modelless, man.Drawable()}, chest);
    WritePicture("ray-picker-person");
    EXPECT_EQ(GreenUnder(chest) >> 2, 1);
    EXPECT_EQ(pick.hits, std::vector<IVokInstance*>{man.Drawable()});
}

TEST_F(RayPickerPicturesTest, WithoutACameraWindowNothingChanges)
{
    const std::vector<IVokInstance*> objects = DemoObjects(1);
    GetULMGlobals()->_pCurCam = nullptr;
    Pick pick;
    pick.hits = {objects[0]};
    const std::vector<EInstance*> walls;
    bool unused = false;
    m_picker.CreateImageMultiSampled(objects, 320.0f, 224.0f, walls, pick.hits, pick.floor, unused);
    EXPECT_EQ(pick.hits, std::vector<IVokInstance*>{objects[0]});
    EXPECT_FALSE(pick.floor);
    EXPECT_EQ(_pGfx->GetRenderSurfaceCount(), 0);
}

}  // namespace
