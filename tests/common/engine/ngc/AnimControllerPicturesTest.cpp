// An animated model drawn through its controller onto our rasteriser: a
// two-node arm whose clip turns node 1 a quarter turn about z over 31
// frames, its skeleton, clip and model built by the writers, drawn by
// EAnimController::Draw at frames 0, 15 and 30 and checked at named pixels
// of the PNGs written from the buffer.
#include "common/engine/graphics/EGraphics.h"
#include "common/engine/graphics/ERC.h"
#include "common/engine/resource/ERModel.h"
#include "common/engine/wii/ConsoleStaticObjects.h"
#include "tests/common/engine/graphics/AnimControllerWorld.h"
#include "tests/common/engine/ngc/EfbPicture.h"
#include "tests/common/engine/ngc/RendererWorld.h"
#include "tools/ModelWriter.h"

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

struct ArmModelDeleter {
    void operator()(ERModel* m) const { m->SafeDelete(); }
};
using ArmModelPtr = std::unique_ptr<ERModel, ArmModelDeleter>;

constexpr uint32_t kArmClip = 0xA93;
constexpr uint32_t kArmPictureWidth = 640;
constexpr uint32_t kArmPictureHeight = 528;
// The view shows x and y in -200..200: one unit is 1.6 pixels across and
// 1.32 down, and (0, 0) is pixel (320, 264).
constexpr float kArmHalfView = 200.0f;

// The shoulder, node 1's pivot, sits away from the origin so that a turn
// about the wrong point moves the tip off its pixels. The arm reaches 200
// units along +x from it in the bind pose: a green body, then a red tip
// square whose centre is 188 units out.
constexpr float kShoulder = -80.0f;
constexpr float kTipReach = 188.0f;
constexpr float kBodyReach = 90.0f;  // a point on the body, well inside it
// The model matrix moves the whole model by this, node 1 through node 0.
constexpr float kPlaceX = 30.0f;
constexpr float kPlaceY = 20.0f;

// A rectangle as a four-vertex float strip of one colour, at depth -1.
SubModelStripFields ArmRectangle(float x0, float y0, float x1, float y1, std::array<uint8_t, 4> colour)
{
    SubModelStripFields s;
    s.positions = {{x0, y1, -1, 1}, {x0, y0, -1, 1}, {x1, y1, -1, 1}, {x1, y0, -1, 1}};
    s.colors.assign(s.positions.size(), colour);
    return s;
}

// A sub-model on the node whose strips each take that node's matrix into
// slot 0, as a hierarchical model's pieces do.
SubModelFields ArmPiece(int32_t node, const std::vector<SubModelStripFields>& strips)
{
    SubModelShaderFields shader;
    shader.flags = ESubModelShader::kColors;
    shader.strips = strips;
    for (size_t i = 0; i < strips.size(); ++i) {
        shader.commands.push_back({1, uint16_t(node), 0});
        shader.commands.push_back({0});
    }
    shader.commands.push_back({6});
    SubModelFields sub;
    sub.node = node;
    sub.shaders = {shader};
    return sub;
}

// Node 0 carries a blue base below the shoulder, node 1 the arm.
ArmModelPtr LoadArmModel()
{
    ModelFields f;
    f.flags = ERModel::kHierarchical;
    const SubModelStripFields base = ArmRectangle(-130, -130, -90, -90, {0, 0, 255, 255});
    const SubModelStripFields body =
        ArmRectangle(kShoulder, kShoulder - 8, kShoulder + 176, kShoulder + 8, {0, 255, 0, 255});
    const SubModelStripFields tip =
        ArmRectangle(kShoulder + 176, kShoulder - 12, kShoulder + 200, kShoulder + 12, {255, 0, 0, 255});
    f.subModels = {ArmPiece(0, {base}), ArmPiece(1, {body, tip})};
    std::vector<uint8_t> entry;
    if (!BuildModelEntry("arm", 69, f, entry).Ok()) return nullptr;
    ArmModelPtr model(new ERModel);
    EMemoryFile file(entry.data(), uint32_t(entry.size()));
    if (!model->LoadFromFile(file, uint32_t(entry.size()))) return nullptr;
    return model;
}

// 31 frames turning node 1 about z from 0 at frame 0 to a quarter turn at
// frame 30, one raw angle key at each end.
AnimFields ArmTurnClip()
{
    AnimFields f = AcStillClip(2);
    f.stream.Put(0, 1);  // a position of 0 is no channel
    const int32_t at = int32_t(f.stream.BitCount());
    WriteRotSelector(f.stream, true);
    AnimChannelKey from, to;
    from.v[0] = RawFloatBits(0.0f);
    to.v[0] = RawFloatBits(float(M_PI / 2));
    to.delta = uint32_t(f.frames - 2);  // a key comes delta + 1 frames after the one before
    WriteRot1DofChannel(f.stream, {0.0f, 0.0f, 1.0f}, {8, 0, 0, {}}, 0.0f, 0.0f, {from, to});
    f.nodes[1][0] = -at;
    return f;
}

struct ArmPixel {
    uint32_t x, y;
};

// The pixel of a model point once the model is placed.
ArmPixel ArmPixelOf(float x, float y)
{
    x += kPlaceX;
    y += kPlaceY;
    const float across = float(kArmPictureWidth) / (2 * kArmHalfView);
    const float down = float(kArmPictureHeight) / (2 * kArmHalfView);
    return {uint32_t(std::lround(320.0f + x * across)), uint32_t(std::lround(264.0f - y * down))};
}

// The pixel of a point reach units out from the shoulder, turned by degrees.
ArmPixel ArmPixelAt(float reach, float degrees)
{
    const float a = degrees * float(M_PI / 180);
    return ArmPixelOf(kShoulder + reach * std::cos(a), kShoulder + reach * std::sin(a));
}

class AnimControllerPicturesTest : public RendererWorld, protected AnimControllerResources {
protected:
    void SetUp() override
    {
        BuildConsoleStaticObjects();
        RendererWorld::SetUp();
        Open();
    }
    void TearDown() override
    {
        m_ac.Shutdown();
        Close();
        RendererWorld::TearDown();
    }

    // The controller drawn through the immediate context, as a frame draws,
    // after an orthographic view onto a cleared screen, the model placed by
    // its model matrix.
    bool DrawArm(const ERModel& model)
    {
        ClearScreen({0, 0, 0, 255});
        ERC* const rc = _pGfx->Open(RC_IMMEDIATE);
        if (!rc) return false;
        const EViewport screen = {EVec4(320.0f, -264.0f, 1.0f, 1.0f), EVec4(320.0f, 264.0f, 0.0f, 0.0f)};
        rc->Viewport(&screen);
        EMat4 projection;
        projection.Ortho(-kArmHalfView, kArmHalfView, -kArmHalfView, kArmHalfView, 0.5f, 10.0f);
        rc->ProjectionMatrix(&projection);
        EMat4 identity;
        identity.Id();
        rc->ViewMatrix(&identity, 0, 0.0f);
        EMat4 place;
        place.Translate(EVec3(kPlaceX, kPlaceY, 0.0f));
        m_ac.Draw(rc, &model, place);
        _pGfx->Close(rc);
        return true;
    }

    EAnimController m_ac;
};

TEST_F(AnimControllerPicturesTest, TheArmsTipFollowsItsClipAtFrames0_15And30)
{
    std::vector<CharacterNodeFields> nodes(2);
    nodes[0].children = {1};
    nodes[1].parent = 0;
    nodes[1].pivot = {kShoulder, kShoulder, 0.0f};
    AddSkeleton(nodes);
    AddClip(kArmClip, ArmTurnClip());
    const ArmModelPtr model = LoadArmModel();
    ASSERT_NE(model, nullptr);
    m_ac.Init(kAcSkeleton, E_AC_OBJECT_TYPE, 0);
    ASSERT_NE(m_ac.SetTrackAnim(E_AC_IDLE_TRACK, kArmClip, -1, -1.0f, nullptr), nullptr);

    const Rgb red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255}, black{0, 0, 0};
    const struct {
        float frame;
        float degrees;
    } poses[] = {{0, 0}, {15, 45}, {30, 90}};
    for (const auto& pose : poses) {
        SCOPED_TRACE("frame " + std::to_string(int(pose.frame)));
        NextFrame();
        m_ac.SetTrackFrame(E_AC_IDLE_TRACK, pose.frame, false);
        ASSERT_TRUE(DrawArm(*model));
        const PngImage png =
            WriteAndReadEfb("anim-arm-frame-" + std::to_string(int(pose.frame)), kArmPictureWidth, kArmPictureHeight);
        ASSERT_TRUE(png.ok);
        for (const auto& other : poses) {
            const ArmPixel tip = ArmPixelAt(kTipReach, other.degrees);
            EXPECT_EQ(PixelOf(png, tip.x, tip.y), other.degrees == pose.degrees ? red : black)
                << "the tip's pixel at " << other.degrees << " degrees";
        }
        const ArmPixel body = ArmPixelAt(kBodyReach, pose.degrees);
        EXPECT_EQ(PixelOf(png, body.x, body.y), green) << "the body, turned with the tip";
        const ArmPixel base = ArmPixelOf(-110.0f, -110.0f);
        EXPECT_EQ(PixelOf(png, base.x, base.y), blue) << "node 0's base stays put";
    }
}

}  // namespace
