/*
 * Runs a demo that references every resource the indexes list, reports what was found, and draws a
 * small scene for a set number of frames. Init takes the references, places the campfire, hands a
 * routine to the background and requests a movie. Each Update steps shaders and effects, draws,
 * and checks whether the last frame is reached. Shutdown gives the references back and counts what
 * is still held, so it relies on the totals and flags that Init and the background routine left in
 * the app.
 */
#include "common/engine/core/VoksDemoApp.h"

#include "common/base/stdio/DbgTrace.h"
#include "common/engine/core/EControllerManager.h"
#include "common/engine/core/EDemoEffects.h"
#include "common/engine/core/FrameGlobals.h"
#include "common/engine/graphics/EGETypes.h"
#include "common/engine/graphics/EGraphics.h"
#include "common/engine/graphics/ERC.h"
#include "common/engine/graphics/ELights.h"
#include "common/engine/graphics/EShader.h"
#include "common/engine/resource/AmbientScore.h"
#include "common/engine/resource/Anim.h"
#include "common/engine/resource/ERFont.h"
#include "common/engine/resource/ERModel.h"
#include "common/engine/resource/Effects.h"
#include "common/engine/resource/AudioStream.h"
#include "common/engine/resource/Background.h"
#include "common/engine/resource/Binary.h"
#include "common/engine/resource/Character.h"
#include "common/engine/resource/Dataset.h"
#include "common/engine/resource/ERShader.h"
#include "common/engine/resource/ERTexture.h"
#include "common/engine/resource/Flash.h"
#include "common/engine/resource/KindManagers.h"
#include "common/engine/resource/OrvelTreeSet.h"
#include "common/engine/resource/Quickdata.h"
#include "common/engine/resource/QuickdataManager.h"
#include "common/engine/resource/ResourceLoader.h"
#include "common/engine/resource/SocialAnimationSet.h"
#include "common/engine/resource/SoundEvent.h"
#include "common/engine/resource/SoundTrackData.h"

namespace {

// The campfire's sparks, in front of the camera above the ground strip.
EDemoEffects gDemoEffects;
constexpr EVec3 kCampfireAt{0.0f, -0.6f, -0.9f};
// The rock: its unit square of bark scaled down to the lower right, in
// front of the grass.
constexpr float kRockSize = 0.25f;
constexpr EVec3 kRockAt{0.5f, -0.5f, -0.8f};

// The cast is unchecked: `_pResLoader` must be set and be an EResourceLoaderImpl before Init or
// Shutdown walks the managers.
EResourceManager* FirstManager() { return static_cast<EResourceLoaderImpl*>(_pResLoader)->GetFirstManager(); }

uint32_t IndexCount(const EResourceManager& manager)
{
    // A kind without an index counts as 0, which keeps the loops over records from touching a null
    // index.
    return manager.GetIndex() ? manager.GetIndex()->GetCount() : 0;
}

// The resources of the kind's index that are mapped with a reference.
uint32_t CountReferenced(EResourceManager& manager)
{
    uint32_t count = 0;
    for (uint32_t i = 0; i < IndexCount(manager); ++i) {
        // Records are looked up by id, and one whose resource is not mapped gives null and is left
        // out, so the result can be lower than the index count.
        if (manager.GetRef(manager.GetIndex()->GetRecord(i).m_id)) ++count;
    }
    return count;
}

// What a small kind's resource holds, added to items; the name of what is
// counted, or null for the other kinds.
const char* SmallKindItems(const EResourceManager& manager, EResource* res, uint32_t& items)
{
    // The manager's address tells the kind, and that alone justifies each downcast below: res must
    // come from this same manager.
    if (&manager == &_characterman) {
        items += uint32_t(static_cast<ERCharacter*>(res)->m_nodes.GetSize());
        return "character nodes";
    }
    if (&manager == &_animman) {
        items += uint32_t(static_cast<ERAnim*>(res)->m_nodes.GetSize());
        return "animated nodes";
    }
    if (&manager == &_modelman) {
        const auto* const model = static_cast<ERModel*>(res);
        items += uint32_t(model->m_dummies.GetSize() + model->m_cameras.GetSize());
        return "model dummies and cameras";
    }
    if (&manager == &_fontman) {
        // A font holds one glyph list per size, so all sizes are summed: two sizes of 90 and 100
        // glyphs add 190.
        for (auto it = static_cast<ERFont*>(res)->m_fd.m_sizeList.Head(); it; it = ENodeList::Next(it)) {
            items += uint32_t(TNodeList<EFontSize*>::GetData(it)->m_characters.GetSize());
        }
        return "font glyphs";
    }
    if (&manager == &_datasetman) {
        items += uint32_t(static_cast<ERDataset*>(res)->GetResourceList().GetSize());
        return "dataset members";
    }
    if (&manager == &_binaryman) {
        items += static_cast<ERBinary*>(res)->GetDataSize();
        return "bytes of binaries";
    }
    if (&manager == &g_socialanimationsetman) {
        items += uint32_t(static_cast<ERSocialAnimationSet*>(res)->m_animSetIndex.GetSize());
        return "social animation pairs";
    }
    if (&manager == &g_ambientscoreman) {
        items += uint32_t(static_cast<ERAmbientScore*>(res)->m_sounds.GetSize());
        return "ambient sounds";
    }
    if (&manager == &g_soundtrackdataman) {
        items += uint32_t(static_cast<ERSoundTrackData*>(res)->GetProgramSize());
        return "track instructions";
    }
    if (&manager == &g_effectsAttachmentMan) {
        items += uint32_t(static_cast<REffectsAttachment*>(res)->GetNodes().GetSize());
        return "effect attachment points";
    }
    if (&manager == &g_effectsEmitterMan) {
        const auto* const emitter = static_cast<REffectsEmitter*>(res);
        // An emitter counts as 1 only with both its initial data and its texture, so a total below
        // the number of referenced emitters shows that some lack one.
        items += emitter->GetEmitterInitData() && emitter->GetTexture() ? 1 : 0;
        return "emitters with their texture";
    }
    if (&manager == &g_effectsSequencerMan) {
        items += res->GetResSize();
        return "bytes of sequencers";
    }
    if (&manager == &g_soundeventman) {
        items += static_cast<ERSoundEvent*>(res)->m_trackData ? 1 : 0;
        return "sound events with their track";
    }
    // Null makes TraceContents print no total for a kind that is not handled here.
    return nullptr;
}

// What the kinds that read their entries found in them.
void TraceContents(EResourceManager& manager)
{
    // What items counts depends on the kind; one call handles one manager, so the units never mix.
    uint32_t items = 0;
    uint32_t multiState = 0;
    uint32_t textures = 0;
    const char* smallKindCounts = nullptr;
    for (uint32_t i = 0; i < IndexCount(manager); ++i) {
        EResource* const res = manager.GetRef(manager.GetIndex()->GetRecord(i).m_id);
        if (!res) continue;
        if (&manager == &_quickdataman) {
            // A table whose entry was refused holds no image.
            const ERQuickdata& table = *static_cast<ERQuickdata*>(res);
            // The size is tested first because the table count is read out of the image itself.
            if (table.GetImageSize() > 0) items += table.GetImage().Get<QD_IMAGE::uNumTables>();
        } else if (&manager == &_orveltreesetman) {
            items += static_cast<EROrvelTreeSet*>(res)->GetNumTrees();
        } else if (&manager == &_shaderman) {
            const auto* const shader = static_cast<ERShader*>(res);
            // A shader that is neither multi-state nor has a device shader enters neither count,
            // so the two can add up to less than the number referenced.
            if (shader->IsMultiShader()) ++multiState;
            else if (shader->GetShader()) ++items;
        } else if (&manager == &_textureman) {
            if (static_cast<ERTexture*>(res)->GetTexture()) ++items;
        } else if (&manager == &_flashman) {
            if (const FlashBigFile* const big = static_cast<ERFlash*>(res)->GetBigFile()) {
                items += uint32_t(big->GetPresentCount());
                textures += uint32_t(big->GetTextureCount());
            }
        } else if (&manager == &_audiostreamman) {
            const auto* const stream = static_cast<ERAudioStream*>(res);
            // Streams are traced one by one, as offsets do not add up to a useful total.
            ULMDbgTrace("Demo:   a stream of bytes %u to %u\n", unsigned(stream->m_uStartOffset),
                        unsigned(stream->m_uEndOffset));
        } else {
            smallKindCounts = SmallKindItems(manager, res, items);
        }
    }
    // The name is set only by a referenced resource, so a small kind with none prints nothing,
    // while the kinds below print their line even at 0.
    if (smallKindCounts) ULMDbgTrace("Demo:   %u %s\n", unsigned(items), smallKindCounts);
    if (&manager == &_quickdataman) ULMDbgTrace("Demo:   %u tables\n", unsigned(items));
    if (&manager == &_orveltreesetman) ULMDbgTrace("Demo:   %u behaviour trees\n", unsigned(items));
    if (&manager == &_shaderman) {
        ULMDbgTrace("Demo:   %u device shaders, %u multi-state\n", unsigned(items), unsigned(multiState));
    }
    if (&manager == &_textureman) ULMDbgTrace("Demo:   %u device textures\n", unsigned(items));
    if (&manager == &_flashman) ULMDbgTrace("Demo:   %u movie files, %u textures\n", unsigned(items), unsigned(textures));
}

}  // namespace

void EDemoApp::Init()
{
    if (m_commands && _pCtrlMan) _pCtrlMan->MapControllerCommands(m_commands, m_numCommands);
    ERModel::InitializeWhatShouldBeMetaData();
    for (EResourceManager* manager = FirstManager(); manager; manager = manager->m_pNext) {
        const uint32_t listed = IndexCount(*manager);
        // Shutdown skips empty kinds by the same test, which keeps AddRefAll and DelRefAll paired.
        if (listed == 0) continue;
        manager->AddRefAll();
        // Counted again after AddRefAll instead of taken from the index, so entries that did not
        // get mapped show up, as in "3 of 5 referenced".
        const uint32_t referenced = CountReferenced(*manager);
        m_referenced += referenced;
        ULMDbgTrace("Demo: \"%s\" %u of %u referenced\n", manager->GetDataType(), unsigned(referenced),
                    unsigned(listed));
        TraceContents(*manager);
    }
    // The campfire is placed by the call inside the trace's arguments, so taking out this trace
    // would take out the effects too.
    ULMDbgTrace("Demo: \"campfire\" placed %u effects\n", unsigned(gDemoEffects.CreateAttachment("campfire", kCampfireAt)));
    // The routine gets this app as its argument and writes into it, so the app must still exist
    // when it runs.
    _pBackground->ExecuteArgRoutine(BackgroundRoutine, this);
    PlayMovie(EResourceManager::CalcId(kMovieName), 0, 0);
    ULMDbgTrace("Demo: movie \"%s\" requested, starting %s\n", kMovieName, IsMovieStarting() ? "yes" : "no");
}

// The trace names the coming frame: with `_framecount` at 0 it says frame 1.
void EDemoApp::SetupForMovie() { ULMDbgTrace("Demo: movie set up before frame %u\n", unsigned(_framecount + 1)); }

void EDemoApp::CleanupAfterMovie()
{
    ULMDbgTrace("Demo: movie over, cleaned up before frame %u\n", unsigned(_framecount + 1));
}

void EDemoApp::BackgroundRoutine(void* self)
{
    auto* const app = static_cast<EDemoApp*>(self);
    // The frame is stored before the flag, since Shutdown reads the frame only when the flag is
    // set.
    app->m_backgroundFrame = _framecount;
    app->m_backgroundDone = true;
}

void EDemoApp::TraceInput() const
{
    const EController* const c = _pCtrlMan ? _pCtrlMan->GetController(0) : nullptr;
    if (!c || !c->IsInUse()) return;
    constexpr uint32_t kAll = EController::kNoFilter;
    // Set to 0, 0 so that the trace prints defined values even if the call leaves the cursor
    // unwritten.
    EVec2 cursor{0.0f, 0.0f};
    c->GetControllerCursorPosition(&cursor);
    ULMDbgTrace("Demo: input in frame %u: down %X pressed %X stick %.2f %.2f cursor %.1f %.1f%s\n",
                unsigned(_framecount), unsigned(c->GetBtnDownMask(kAll)), unsigned(c->GetBtnPressedMask(kAll)),
                c->GetStick(0, 0, kAll), c->GetStick(0, 1, kAll), cursor.x, cursor.y,
                c->GetCmdPressed(ECTRL_CMD_SELECT, kAll) ? " select" : "");
}

void EDemoApp::Draw()
{
    ERC* const rc = _pGfx ? _pGfx->Open(RC_IMMEDIATE) : nullptr;
    // Without a context the frame is not drawn at all. Past this point nothing returns early, so
    // every successful Open reaches the Close at the end.
    if (!rc) return;
    const float w = float(_pGfx->GetScreenXSize());
    const float h = float(_pGfx->GetScreenYSize());
    // x and y from -1 to 1 over the whole screen, y up, looking down -z.
    const EViewport viewport = {EVec4(w / 2, -h / 2, 1.0f, 1.0f), EVec4(w / 2, h / 2, 0.0f, 0.0f)};
    // Scale first, then offset: on a 640 by 480 screen y = 1 gives -240 + 240 = 0, the top edge,
    // and y = -1 gives 480, the bottom.
    rc->Viewport(&viewport);
    EMat4 projection;
    // The depth range of 0.5 to 10 takes in the ground at z = -1, the sparks at -0.9 and the rock
    // at -0.8.
    projection.Ortho(-1.0f, 1.0f, -1.0f, 1.0f, 0.5f, 10.0f);
    rc->ProjectionMatrix(&projection);
    EMat4 identity;
    identity.Id();
    rc->ViewMatrix(&identity, 0, 0.0f);
    rc->ModelMatrixId();
    // The ground's shader is lit: a white ambient light shows its texture as
    // it is.
    ELights lights;
    lights.amb.vColor = EVec3(1.0f);
    rc->Lights(&lights);
    // Ground, rock and font are each looked up anew every frame, and one that is not mapped is
    // just left out of the picture.
    if (auto* const ground = static_cast<ERShader*>(_shaderman.GetRef(kGroundName))) {
        ground->Select(rc, 0);
        // The lower half, the grass texture once over it, wound clockwise on
        // screen: the video start-up culls back faces.
        static const float kCorners[4][4] = {{-1, 0, 0, 0}, {1, 0, 1, 0}, {-1, -1, 0, 1}, {1, -1, 1, 1}};
        EGEVert strip[4] = {};
        for (int i = 0; i < 4; ++i) {
            // Each corner is x, y, then the texture's u and v: {1, 0, 1, 0} is the right end of
            // the screen's middle line with the texture's u = 1, v = 0.
            strip[i].vModel = EVec4(kCorners[i][0], kCorners[i][1], -1.0f, 1.0f);
            strip[i].tc = EVec4(kCorners[i][2], kCorners[i][3], 0.0f, 0.0f);
            for (uint32_t& c : strip[i].color) c = 255;
        }
        rc->TriStrip(strip, 4);
    }
    if (const auto* const rock = static_cast<const ERModel*>(_modelman.GetRef(kRockName))) {
        EMat4 place;
        // The scale applies before the move, so a point at x = 1 lands at 0.25 + 0.5 = 0.75; the
        // other way round the offset would shrink as well.
        place.Scale(kRockSize).PostTranslate(kRockAt);
        rc->ModelMatrix(&place);
        rock->Draw(rc);
        // Puts the identity back, or the rock's scale and place would carry over to what is drawn
        // next.
        rc->ModelMatrixId();
    }
    gDemoEffects.Draw(rc);
    if (auto* const font = static_cast<ERFont*>(_fontman.GetRef(kFontName))) {
        // Room for the 10 digits of the largest 32-bit number and the terminator. Digits are
        // filled in from the end: 427 puts '7', '2', '4' at 10, 9 and 8, and the text starts at 8.
        // The do loop runs at least once, so frame 0 shows "0".
        char number[12];
        uint32_t n = _framecount;
        int at = int(sizeof number) - 1;
        number[at] = 0;
        do {
            number[--at] = char('0' + n % 10);
            n /= 10;
        } while (n && at > 0);
        font->Select(rc);
        // Rectangles are drawn in shares of the screen: the text is laid out
        // in pixels and normalised.
        font->Draw(rc, number + at, EVec2(8.0f / w, 8.0f / h), E_FAX_LEFT, E_FAY_TOP, nullptr, nullptr,
                   E_MATTYPE_APPLYCHAR, nullptr, true);
    }
    _pGfx->Close(rc);
}

void EDemoApp::Update()
{
    TraceInput();
    // Shaders and effects are stepped by the frame time before Draw, so the picture shows this
    // frame's state and not the last one's.
    EShader::UpdateAll(_dt);
    ERShader::UpdateAll(_dt, kHours, kMinutes, 0);
    gDemoEffects.Update(_dt);
    Draw();
    if (IsMoviePlaying()) ULMDbgTrace("Demo: movie playing in frame %u\n", unsigned(_framecount));
    // Tested after Draw, so the frame that reaches the limit is still drawn; with m_frames at 3
    // the demo is done in the update where `_framecount` is 3.
    if (_framecount >= m_frames) m_done = true;
}

void EDemoApp::Shutdown()
{
    ULMDbgTrace("Demo: %u frames, _framecount %u, %u retraces, %.2f s\n", unsigned(m_frames), unsigned(_framecount),
                unsigned(_retracecount), _time);
    if (m_backgroundDone) ULMDbgTrace("Demo: the background routine ran before frame %u\n", unsigned(m_backgroundFrame + 1));
    else ULMDbgTrace("Demo: the background routine did not run\n");
    // Read while Init's references are still held; after the release below the shader might no
    // longer be mapped.
    if (const auto* const sky = static_cast<ERShader*>(_shaderman.GetRef(kSkyName))) {
        ULMDbgTrace("Demo: \"%s\" shows state %u\n", kSkyName, unsigned(sky->GetCurrentGraphicsState()));
    }
    // The effects go first, before the references to the resources are dropped.
    gDemoEffects.Release();
    for (EResourceManager* manager = FirstManager(); manager; manager = manager->m_pNext) {
        if (IndexCount(*manager) == 0) continue;
        manager->DelRefAll();
    }
    // Cached resources may hold others (a sound event its track program):
    // those are released when the caches are emptied.
    _pResLoader->FreeUnreferencedResources();
    uint32_t stillReferenced = 0;
    for (EResourceManager* manager = FirstManager(); manager; manager = manager->m_pNext) {
        // Empty kinds need no skip here, as they add 0. Anything left over is held by something
        // other than the references Init took.
        stillReferenced += CountReferenced(*manager);
    }
    // The first number is the total Init counted, not a count of what was freed here.
    ULMDbgTrace("Demo: %u resources released, %u still referenced\n", unsigned(m_referenced), unsigned(stillReferenced));
}
