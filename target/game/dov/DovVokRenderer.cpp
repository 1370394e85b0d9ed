/*
 * Keeps one person on the character-creation stage idling, turning, sounding, drawn and dressed.
 * Clothing and focus events set flags and a goal idle id, and Update acts on them: it moves a
 * clothing change through its stages, fires due sound notes and picks the next clip when one ends.
 * Draw then renders the pose held by the animation controller. A change normally does its heavy
 * work through the data manager's queue, and the static s_changingVok admits one renderer at a
 * time. Clip ids are compared through the gender table chosen in SetupVok, so the goal id must be
 * translated whenever that table changes.
 */
#include "target/game/dov/DovVokRenderer.h"

#include "common/base/core/EAutoMutex.h"
#include "common/base/core/Rand.h"
#include "common/engine/core/EControllerManager.h"
#include "common/engine/core/FrameGlobals.h"
#include "common/engine/graphics/EACTrack.h"
#include "common/engine/graphics/EGraphics.h"
#include "common/engine/graphics/ERC.h"
#include "common/engine/graphics/ETexture.h"
#include "common/engine/resource/Anim.h"
#include "common/engine/resource/KindManagers.h"
#include "target/game/animation/AdultVokAnimator.h"
#include "target/game/animation/VokRenderer.h"
#include "target/game/ui/targets/CAFTarget.h"
#include "target/game/dov/DovMediator.h"
#include "target/game/dov/DovScene.h"
#include "target/game/dov/DovVokDescription.h"
#include "target/game/dov/VokModelMorvo.h"
#include "target/game/hub/EVoksDataManager.h"
#include "target/game/level/MidLotInstance.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/simulator/core/cSoundPlayer.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/simulator/utility/SimRandom.h"
#include "target/game/ui/core/UIDB.h"
#include "target/game/ui/targets/DOVTargetMorvo.h"
#include "target/game/ui/targets/UIObjectBase.h"

#include <cmath>
#include <new>

namespace {

constexpr float kModelScale = 1.0f / 4096.0f;
constexpr int32_t kSoundNoteKind = 5;
constexpr float kDegreesPerRadian = 180.0f / 3.14159265358979f;

void FlushGraphics()
{
    if (_pGfx) _pGfx->Flush();
}

// Calls a movie function that takes no arguments and whose result is not wanted.
void CallMovie(const char* fn) { UIObjectBase::KelViewer_CallFunction(fn, nullptr, 0, nullptr, 0, nullptr); }

}  // namespace

// Code addresses clips by index, so an index must mean the same thing in both tables. 0-2 are
// regular idles and 3-5 the fidget chain. Trousers use 6 in, 7, 19 and 20 as idles, 8 out; the
// shirt 9 in, 10-12 and 21, 13 out; shoes 14 in, 15 and 22, 16 out. 23-32 are personality clips.
// Sitting uses 33 in, 34-37, 38 out.
const uint32_t DovVokRenderer::s_nDovMaleVokAnimations[kNumAnimationsPerGender] = {
    0x042C6B49, 0x2E42AD0F, 0xB74BFCB5, 0x5249786C, 0x6865FF42, 0xB9F3B97C, 0x6DDB59D0, 0x57F7DEFE,
    0x22BFD0A3, 0xD2FDC87D, 0x0E11E935, 0x41E4F89D, 0xD8EDA927, 0x9DA9453B, 0xE0107677, 0xDA3CF159,
    0x899BED17, 0x4133EE55, 0xD83ABFEF, 0x2A3D2983, 0xB3347839, 0x952BBC1B, 0x81191437, 0x585A8D24,
    0x48F6B849, 0x7698514D, 0xDEBB326B, 0x2F745F81, 0x486503D4, 0x22E1F473, 0xC1863391, 0xF7EC7F6E,
    0x49A792EE, 0x98E3564F, 0xF3A7E495, 0x0585B454, 0x29761A19, 0xC7787B35, 0x3D81F01E,
};
// Entries 33 to 38 carry the same ids as the male table, so the sitting clips are shared. This
// table is also the one Entry reads until SetupVok has chosen.
const uint32_t DovVokRenderer::s_nDovFemaleVokAnimations[kNumAnimationsPerGender] = {
    0xFCCC90BE, 0x84B53623, 0x1DBC6799, 0xD272F32C, 0x275DC4AF, 0x39C8323C, 0xEDE0D290, 0x18CFE513,
    0xA2845BE3, 0xA4A1B266, 0xD0E54FCB, 0xCBF76D0B, 0x52FE3CB1, 0xEBF53F20, 0x602BFD37, 0x9504CAB4,
    0x09A06657, 0x376F944E, 0xAE66C5F4, 0xAA06A2C3, 0x330FF379, 0xE377C600, 0x01229F77, 0x294C766D,
    0x51109DAD, 0xFC8BC4DB, 0xD56F9CA5, 0x36927A65, 0x3973F89D, 0x2D901BBC, 0xCEF7DC5E, 0xEE0A5A8A,
    0x5041B70A, 0x98E3564F, 0xF3A7E495, 0x0585B454, 0x29761A19, 0xC7787B35, 0x3D81F01E,
};

// The goal idle comes from the female table here, because no description is known yet;
// UpdateClothingChange translates it later. The model is allocated without throwing, so
// m_pVokModel can be null and its users have to test for it.
DovVokRenderer::DovVokRenderer(int32_t charId, bool bInCAFMode) : m_pBaseOrient(std::make_unique<EMat4>()), m_CharId(charId)
{
    m_pBaseOrient->Id();
    SetFlag(kFlagCAFMode, bInCAFMode);
    SetFlag(kFlagFidgetAnims, true);
    SetFlag(kFlagRender, true);
    m_pVokModel = new (std::nothrow) VokModelMorvo;
    if (m_pVokModel) m_pVokModel->Reset();
    m_nextIdleId = Entry(bInCAFMode ? 34 : 0);
    if (cSimulator* const sim = GetSimulator()) sim->SetSpeedForDOVandCAP();
}

DovVokRenderer::~DovVokRenderer()
{
    // A queued command holds a pointer to this renderer and works on its model, so the queue is
    // flushed before anything is torn down.
    if (HasQueuedOperation()) _voksdataman.FlushCommands();
    // A renderer gone between its change's begin and swap must not keep
    // every other renderer waiting on it.
    if (s_changingVok == this) s_changingVok = nullptr;
    FlushGraphics();
    if (cSimulator* const sim = GetSimulator()) sim->UpdateSpeed();
    CharacterImageMaker::DestroyTexture(m_pFaceImage);
    m_pFaceImage = nullptr;
    // Gives back the reference taken by SetNextAnimation for a clip that has not reached the track
    // yet.
    if (m_pendingAnimation) _animman.DelRefAsync(m_pendingAnimation, ENABLE_CACHING);
    // Once CharacterModelCached has been called the model is no longer this renderer's to delete.
    if (!GetFlag(kFlagModelCached)) delete m_pVokModel;
    m_pVokModel = nullptr;
}

bool DovVokRenderer::IsEntry(uint32_t id, int32_t first, int32_t last) const
{
    for (int32_t i = first; i <= last; ++i)
        if (id == Entry(i)) return true;
    return false;
}

void DovVokRenderer::SetBoneTranslationOffsets(bool bMale) { AdultMaleVokAnimator::UpdateTranslationBones(m_ac, bMale); }

// Rebuilds the controller and model when forced, when the model has no description yet, or when
// the gender index of the edited person differs from the model's. Otherwise just the DOV_gender
// value is refreshed and the running idle is left alone.
void DovVokRenderer::SetupVokCommon(bool bForce)
{
    DovVokDescription* const edited = m_pMediator ? m_pMediator->GetEditVokDescription() : nullptr;
    if (!edited || !m_pVokModel) return;
    const DovVokDescription* const current = m_pVokModel->GetVokDescription();
    const int32_t gender = VokModelMorvo::ConvertSpeciesToGenderIndex(edited->GetSpecies());
    const bool rebuild =
        bForce || !current || VokModelMorvo::ConvertSpeciesToGenderIndex(current->GetSpecies()) != gender;
    UIDB::UIDBSetInt("DOV_gender", gender);
    if (!rebuild) return;
    // The controller is started afresh before the scale, speed and bone offsets go in, and before
    // SetupVok puts a clip on its track.
    m_ac.Shutdown();
    m_ac.Init(kSkeletonID, E_AC_DOV_TYPE, 0);
    m_ac.SetModelScaler(kModelScale);
    m_ac.SetGlobalSpeed(kGlobalSpeed);
    SetBoneTranslationOffsets(edited->GetFlag(0));
    edited->SetFlag(1, false);
    // The model is given the edited description before SetupVok, which reads the description back
    // from the model to choose the gender table.
    m_pVokModel->Init(edited, !GetFlag(kFlagCAFMode));
    SetupVok();
    m_pVokModel->CreateSkin(edited->GetCompositeTextureBaseName().c_str());
}

void DovVokRenderer::SetupVok()
{
    const DovVokDescription* const description = m_pVokModel ? m_pVokModel->GetVokDescription() : nullptr;
    m_dovVokAnimations =
        description && description->GetFlag(0) ? s_nDovMaleVokAnimations : s_nDovFemaleVokAnimations;
    // The idle restarts at the first sitting clip in CAF mode and at the first regular idle
    // otherwise.
    PlaceOnIdleTrack(Entry(GetFlag(kFlagCAFMode) ? 34 : 0));
}

void DovVokRenderer::PlaceOnIdleTrack(uint32_t id)
{
    m_ac.SetTrackAnim(E_AC_IDLE_TRACK, id, -1, -1.0f, nullptr);
    m_ac.RestartTrack(E_AC_IDLE_TRACK);
    // The sound clock restarts with the clip, so DoSoundEvents scans the notes from time 0.
    m_iAnimDuration = 0;
}

// A true result also promises a mediator and a scene, which Update and Draw then use without
// testing them again.
bool DovVokRenderer::IsShown() const
{
    if (!m_pMediator || !m_pMediator->GetScene()) return false;
    if (m_pMediator->GetCAFTarget()) return true;
    const DOVTargetMorvo* const editor = m_pMediator->GetNavTarget();
    return editor && editor->HasCharacterInSlot(m_CharId);
}

// A true result means GetNavTarget is not null, so callers can switch its input on or off
// directly.
bool DovVokRenderer::EditorHoldsPerson() const
{
    if (!m_pMediator || m_pMediator->GetCAFTarget()) return false;
    const DOVTargetMorvo* const editor = m_pMediator->GetNavTarget();
    return editor && editor->HasCharacterInSlot(m_CharId);
}

void DovVokRenderer::Update(float dt)
{
    if (!IsShown()) return;
    // The queue flag is lowered before the clothing change looks at it, so a command that has
    // finished is picked up in this same update.
    UpdateQueuedOperation();
    UpdateClothingChange();
    DoSoundEvents(dt);
    if (m_pMediator->GetCAFTarget()) {
        SetFlag(kFlagUseBaseOrient, true);
    } else if (DOVTargetMorvo* const editor = m_pMediator->GetNavTarget()) {
        const DOVTargetMorvo* const target = editor->GetDOVTarget();
        if (target && !target->IsViewingMirror()) SetFlag(kFlagUseBaseOrient, true);
    }
    if (!GetFlag(kFlagUseBaseOrient)) m_pMediator->GetScene()->GetObjectPosition(0, m_vPos, m_fBaseRotation);
    if (!GetFlag(kFlagNoTurning)) UpdateTurning();
    // While a clip is still loading the controller is not advanced, so the person holds the last
    // pose instead of choosing yet another clip.
    if (CheckPending()) return;
    if (GetFlag(kFlagFidgetAnims) && m_ac.IsTrackAnimComplete(E_AC_MAIN_TRACK)) SelectNextStandingAnimation();
    if (!m_bFreezeAnimations) m_ac.Update(nullptr, nullptr, EVec3(1.0f));
}

void DovVokRenderer::UpdateTurning()
{
    const EController* const controller = DovMediator::GetPlayerController();
    if (!controller) return;
    const unsigned filter = m_pMediator->GetPlayerFilterId();
    float direction = 0.0f;
    // Left wins when both commands are down.
    if (controller->GetCmdDown(ECTRL_CMD_CAMERA_ROTATE_LEFT, filter)) direction = 1.0f;
    else if (controller->GetCmdDown(ECTRL_CMD_CAMERA_ROTATE_RIGHT, filter)) direction = -1.0f;
    if (direction == 0.0f) return;
    // The global frame time: the stage turns at 90 degrees a second however
    // the caller paces its updates.
    float degrees = 45.0f * (2.0f * direction) * _dt + m_fCharRotation * kDegreesPerRadian;
    // One correction is enough, since a frame's step is far below a full turn. At 355 degrees with
    // a frame of 0.1 seconds, turning left adds 9, giving 364, which becomes 4.
    if (degrees > 360.0f) degrees -= 360.0f;
    if (degrees < 0.0f) degrees += 360.0f;
    m_fCharRotation = degrees / kDegreesPerRadian;
}

void DovVokRenderer::Draw(ERC* rc)
{
    if (!IsShown() || !rc) return;
    if (GetFlag(kFlagUseBaseOrient)) {
        m_ac.Compute(*m_pBaseOrient);
    } else {
        EMat4 orient;
        // The base rotation comes from the stage position and the character rotation from the
        // player or the focus; they are added about the z axis.
        EAnimController::CalcOrientMatrix(m_vPos, EVec3(0.0f, 0.0f, m_fBaseRotation + m_fCharRotation), m_vScale,
                                          orient);
        m_ac.Compute(orient);
    }
    const int32_t count = m_ac.GetNodeCount();
    EMat4* const nodes = m_ac.GetNodeMatrices();
    if (count <= 0 || !nodes) return;
    rc->ModelMatrixList(nodes, count);
    // A hidden person still has its matrices computed and handed over, but neither the body nor
    // the prop is drawn.
    if (!GetFlag(kFlagRender)) return;
    if (DovScene* const scene = m_pMediator->GetScene()) scene->ApplyLighting(rc, m_vPos, true);
    VokRenderer::Render(rc, m_pVokModel, m_ac, nullptr, nodes, unsigned(count), true, true, true);
    if (m_pCurrentProp) {
        EMat4 at;
        at.Id();
        // The bone's orientation comes from the pose computed above, so the prop follows the hand
        // or other bone in the same frame.
        m_ac.CalcNodeOrient(int32_t(m_iCurrentPropBone), at);
        m_pCurrentProp->SetDrawMatrix(at);
        m_pCurrentProp->Draw(rc);
    }
}

void DovVokRenderer::DrawFaceImage(ERC* rc)
{
    if (!rc || !m_pFaceImage || !m_pVokModel || !m_pVokModel->GetVokDescription()) return;
    rc->Texture(m_pFaceImage, 0);
    rc->Rect(EVec2(0.8f, 0.0f), EVec2(1.0f, 0.2f), EVec2(0.0f, 1.0f), EVec2(1.0f, 0.0f), EVec4(1.0f), 0.0f);
    // Unbinds the face image so that later drawing does not pick it up.
    rc->Texture(nullptr, 0);
}

// ---------------------------------------------------------------- clothing change

int32_t DovVokRenderer::QueueCount() const
{
    EAutoMutex lock(_voksdataman.GetDataMutex());
    return m_iQueueCount;
}

// The flag covers the time from queueing until the next update that finds the count at zero; the
// count covers commands the data manager still has to finish.
bool DovVokRenderer::HasQueuedOperation() const { return GetFlag(kFlagQueued) || QueueCount() > 0; }

void DovVokRenderer::UpdateQueuedOperation()
{
    if (GetFlag(kFlagQueued) && QueueCount() <= 0) SetFlag(kFlagQueued, false);
}

// Returns false while a change or a queued command is still under way. The caller then leaves its
// request flag up, so the start is tried again on the next update.
bool DovVokRenderer::StartClothingChange()
{
    if (HasQueuedOperation() || m_SkinChangeStage != kSKINCHANGE_STATE_NONE) return false;
    m_SkinChangeStage = kSKINCHANGE_STATE_BEGIN;
    SetFlag(kFlagChanging, true);
    return true;
}

// Steps the change from BEGIN through WAIT to END. A blocking change runs through all three in one
// call. A queued one takes at least three updates: queue the work, swap the models in once the
// queue is empty, then free the changing data.
void DovVokRenderer::UpdateClothingChange()
{
    if (GetFlag(kFlagChangeRequested) && !GetFlag(kFlagChanging) && StartClothingChange()) {
        SetFlag(kFlagChangeRequested, false);
        // The player is locked out and shown a loading clock just for queued changes; a blocking
        // one is over before this call returns. The END stage undoes both.
        if (!GetFlag(kFlagBlockOnLoad) && EditorHoldsPerson()) {
            m_pMediator->GetNavTarget()->SetHandleInput(false);
            CallMovie("showAnimatedLoadingClock");
        }
    }
    const bool block = GetFlag(kFlagBlockOnLoad);
    if (m_SkinChangeStage == kSKINCHANGE_STATE_BEGIN) {
        // Another renderer is between its begin and its swap, so this one stays in BEGIN and tries
        // again on the next update.
        if (s_changingVok) return;
        FlushGraphics();
        s_changingVok = this;
        m_SkinChangeStage = kSKINCHANGE_STATE_WAIT;
        SetupVokCommon(GetFlag(kFlagFullSetup));
        SetFlag(kFlagFullSetup, false);
        // SetupVokCommon may have switched gender tables, and an id from the other table would
        // match none of the idle tests. The goal is therefore looked up in both tables and
        // replaced by the same index in the current one: female entry 10 becomes male entry 10.
        for (int32_t i = 0; i < kNumAnimationsPerGender; ++i) {
            if (s_nDovFemaleVokAnimations[i] == m_nextIdleId || s_nDovMaleVokAnimations[i] == m_nextIdleId) {
                m_nextIdleId = Entry(i);
                break;
            }
        }
        if (block) {
            if (m_pVokModel) m_pVokModel->ChangeClothing(true, false);
        } else {
            if (HasQueuedOperation()) _voksdataman.FlushCommands();
            // The flag goes up before the command is queued, so HasQueuedOperation holds from this
            // point on.
            SetFlag(kFlagQueued, true);
            _voksdataman.QueueDOVCommand(this, kDOVCommandChangeClothing);
            return;
        }
    }
    if (m_SkinChangeStage == kSKINCHANGE_STATE_WAIT) {
        if (!block) {
            if (HasQueuedOperation()) return;
            // The queue is empty, so the prepared models can replace the shown ones; releasing
            // s_changingVok then lets the next waiting renderer begin.
            if (m_pVokModel) m_pVokModel->UseChangingModels();
        }
        s_changingVok = nullptr;
        m_SkinChangeStage = kSKINCHANGE_STATE_END;
        if (!block) return;
    }
    if (m_SkinChangeStage == kSKINCHANGE_STATE_END) {
        if (!block && m_pVokModel) m_pVokModel->DeallocateChangingData();
        m_SkinChangeStage = kSKINCHANGE_STATE_NONE;
        SetFlag(kFlagChanging, false);
        SetFlag(kFlagRender, true);
        SetFlag(kFlagBlockOnLoad, false);
        if (EditorHoldsPerson()) {
            m_pMediator->GetNavTarget()->SetHandleInput(true);
            CallMovie("hideAnimatedLoadingClock");
        }
    }
}

void DovVokRenderer::ProcessDataManagerCommand(unsigned int command)
{
    if (command == kDOVCommandChangeClothing) ChangeClothingOnOtherThread();
}

// Runs on the data manager's thread. The first argument is false here and true for the blocking
// change made directly in UpdateClothingChange.
void DovVokRenderer::ChangeClothingOnOtherThread()
{
    if (m_pVokModel) m_pVokModel->ChangeClothing(false, false);
}

bool DovVokRenderer::AllMorphDataDeallocated() const
{
    // The model is not asked while a queued command may still be working on it.
    if (HasQueuedOperation()) return false;
    return !m_pVokModel || m_pVokModel->AllMorphDataDeallocated();
}

// ---------------------------------------------------------------- events

void DovVokRenderer::HandleEventInitCharacter(const DovEventInitCharacter& event)
{
    if (event.getId() != m_CharId) return;
    SetFlag(kFlagRender, event.GetRenderCharacter());
    // The handler just records the request; the work is done by UpdateClothingChange on a later
    // update.
    SetFlag(kFlagChangeRequested, true);
    SetFlag(kFlagBlockOnLoad, event.GetBlockOnLoad());
    // A person who starts out hidden gets a forced rebuild, even if the gender is unchanged.
    if (!event.GetRenderCharacter()) SetFlag(kFlagFullSetup, true);
}

void DovVokRenderer::HandleEventResetCharacterDraw(const DovEventResetCharacterDraw& event)
{
    if (event.GetCharID() != m_CharId) return;
    SetFlag(kFlagRender, event.GetRenderCharacter());
    SetFlag(kFlagChangeRequested, true);
    SetFlag(kFlagBlockOnLoad, event.GetBlockOnLoad());
    if (event.DidSpeciesChange()) SetFlag(kFlagFullSetup, true);
}

void DovVokRenderer::HandleEventChangeCharacter(const DovEventChangeCharacter& event)
{
    using E = DovEventChangeCharacter;
    // Other kinds of change do not touch the clothes shown here.
    if (event.GetChangeType() != E::SET && event.GetChangeType() != E::WEAR_CLOTHING_INSTANCE) return;
    SetFlag(kFlagRender, true);
    SetFlag(kFlagChangeRequested, true);
    SetFlag(kFlagBlockOnLoad, event.GetBlockOnLoad());
    switch (event.GetPart()) {
    case E::INNER_LAYER_TORSO:
    // The new-garment flags let the next idle pick show off the piece, provided the person is
    // already in the idle group for it.
    case E::INNER_LAYER_TORSO_DEGRADATION: SetFlag(kFlagNewTop, true); break;
    case E::LOWERBODY:
    case E::LOWERBODY_DEGRADATION: SetFlag(kFlagNewTrousers, true); break;
    case E::SHOES:
    case E::SHOES_DEGRADATION: SetFlag(kFlagNewShoes, true); break;
    case E::BODY_TYPE: {
        DovVokDescription* const edited = m_pMediator ? m_pMediator->GetEditVokDescription() : nullptr;
        if (!edited) break;
        // A body shape morphs the shown model: no clothes change.
        SetFlag(kFlagChangeRequested, false);
        // The body type is turned into morph values first, because the three events below read
        // them back from the description.
        edited->SetBodyTypeMorphValues();
        using M = DovEventMorphCharacter;
        m_pMediator->PostEvent(
            M(M::VOK_TORSO, edited->GetLatticeMorphValue(kLATTICE_MORPH_REGION_VOK_TORSO)));
        m_pMediator->PostEvent(M(M::VOK_ARMS, edited->GetLatticeMorphValue(kLATTICE_MORPH_REGION_VOK_ARMS)));
        m_pMediator->PostEvent(M(M::VOK_LEGS, edited->GetLatticeMorphValue(kLATTICE_MORPH_REGION_VOK_LEGS)));
        break;
    }
    default: break;
    }
}

void DovVokRenderer::HandleEventChangeFocus(const DovEventChangeFocus& event)
{
    using F = DovEventChangeFocus;
    const F::FocusArea focus = event.GetNewFocus();
    // Taken from the previous focus, before m_currentFocus is overwritten. Moving between upper
    // and lower back therefore keeps whatever rotation the player has set, and chest tattoos reset
    // it only when coming from the back.
    const bool backNow = m_currentFocus == F::VOK_TATTOO_BACK_UPPER || m_currentFocus == F::VOK_TATTOO_BACK_LOWER;
    if ((focus == F::VOK_TATTOO_BACK_UPPER || focus == F::VOK_TATTOO_BACK_LOWER) && !backNow)
        m_fCharRotation = kBackTurn;
    else if ((focus == F::VOK_TATTOO_CHEST_UPPER || focus == F::VOK_TATTOO_CHEST_LOWER) && backNow)
        m_fCharRotation = 0.0f;
    m_currentFocus = focus;
    // This sets a goal, not the clip itself: SelectNextStandingAnimation gets there through the
    // lead-out and lead-in clips.
    switch (focus) {
    case F::VOK_UPPERBODY:
    case F::VOK_UPPERBODY_DECAL: m_nextIdleId = Entry(10); break;
    case F::VOK_LOWERBODY: m_nextIdleId = Entry(7); break;
    case F::VOK_SHOES: m_nextIdleId = Entry(15); break;
    case F::CAR_ADDVOK: m_nextIdleId = Entry(34); break;
    default: m_nextIdleId = Entry(0); break;
    }
    // This test and the one below compare ranges, so they depend on the order of the FocusArea
    // values; a value inserted inside a range is caught by it too.
    SetFlag(kFlagNoTurning, focus >= F::CAR_ADDVOK && focus <= F::CAR_DONE);
    const bool still = focus == F::VOK_LIPRING || focus == F::VOK_TATTOO ||
                       (focus >= F::VOK_TATTOO_LEFT_THIGH && focus <= F::VOK_TATTOO_BACK_LOWER) ||
                       (focus >= F::VOK_EARRING_LEFT && focus <= F::VOK_WRIST_RIGHT);
    // Close-up work such as tattoos and jewellery keeps the person from fidgeting. The flag starts
    // out down, so there are no fidgets before the first focus change.
    SetFlag(kFlagFidgetsAllowed, !still);
}

void DovVokRenderer::HandleEventMorphCharacter(const DovEventMorphCharacter& event)
{
    FlushGraphics();
    if (m_pVokModel) m_pVokModel->HandleEventMorphCharacter(event);
}

void DovVokRenderer::HandleEventSetMorphRegion(const DovEventSetMorphRegion& event)
{
    using M = DovEventMorphCharacter;
    const M::eMorphRegion region = event.GetMorphRegion();
    // Regions outside VOK_EYES to VOK_NONE are ignored and the current one stays selected.
    if (region < M::VOK_EYES || region > M::VOK_NONE) return;
    // The region being left is closed while m_morphTargetRegion still names it; the new one is
    // opened after the assignment.
    if (m_pVokModel) m_pVokModel->SetupPreMorphRegion(m_morphTargetRegion);
    // Subtracting VOK_EYES makes the eyes region 0, so both enums must list their regions in the
    // same order from there. VOK_NONE selects no region and opens nothing.
    m_morphTargetRegion = region == M::VOK_NONE ? kMORPH_TARGET_REGION_INVALID_REGION
                                                : eMorphTargetRegion(region - M::VOK_EYES);
    if (region != M::VOK_NONE && m_pVokModel) m_pVokModel->SetupPostMorphRegion(m_morphTargetRegion);
}

// ---------------------------------------------------------------- idles

void DovVokRenderer::SelectNextStandingAnimation()
{
    const uint32_t cur = m_ac.GetTrackAnimId(E_AC_IDLE_TRACK);
    const uint32_t next = m_nextIdleId;
    const auto randomBit = [] { return (Rand() & 1) != 0; };
    if (IsShirtIdleAnim(cur)) {
        // The goal lies outside the shirt group, so the lead-out clip comes first. With the goal
        // still here, a new top has an even chance of showing clip 21 instead of an ordinary shirt
        // idle.
        if (!IsShirtIdleAnim(next)) Play(13);
        else if (!GetFlag(kFlagNewTop) || randomBit()) SetNextRandomShirtIdle();
        else Play(21);
    } else if (IsPantIdleAnim(cur)) {
        if (!IsPantIdleAnim(next)) Play(8);
        else if (!GetFlag(kFlagNewTrousers) || randomBit()) Play(7);
        else Play(randomBit() ? 20 : 19);
    } else if (IsShoeIdleAnim(cur)) {
        if (!IsShoeIdleAnim(next)) Play(16);
        else if (!GetFlag(kFlagNewShoes) || randomBit()) Play(15);
        else Play(22);
    } else if (IsSittingIdleAnim(cur)) {
        if (IsSittingIdleAnim(next)) SetNextRandomSittingIdle();
        else Play(38);
    } else if (cur != Entry(13) && cur != Entry(8) && cur != Entry(16) && cur != Entry(5) && cur != Entry(38) &&
               !IsRegularIdleAnim(cur)) {
        // Clips in the middle of a sequence lead on to their fixed successor whatever the goal is;
        // a changed goal is dealt with once the group is reached. Exit clips and regular idles
        // skip this and go by the goal below.
        if (cur == Entry(3)) Play(4);
        else if (cur == Entry(9)) SetNextRandomShirtIdle();
        else if (cur == Entry(6)) Play(7);
        else if (cur == Entry(14)) Play(15);
        else if (cur == Entry(4)) Play(5);
        // The way into the sitting idles settles into one, as the other ways in do.
        else if (cur == Entry(33)) SetNextRandomSittingIdle();
        else m_nextIdleId = SetNextRandomRegularIdle();
    } else if (IsRegularIdleAnim(next)) {
        if (GetFlag(kFlagPersonalityPending)) {
            SetNextAnimation(m_personalityAnimId);
            // The goal becomes the personality clip itself. When that clip ends it belongs to no
            // group, so the branch above returns to a regular idle and resets the goal.
            m_nextIdleId = m_personalityAnimId;
            SetFlag(kFlagPersonalityPending, false);
        } else if (!GetFlag(kFlagFidgetsAllowed) || Rand() % 20 != 0) {
            m_nextIdleId = SetNextRandomRegularIdle();
        } else {
            // Reached on one draw in twenty when fidgets are allowed; it starts the chain 3, 4, 5.
            Play(3);
        }
    } else if (IsShirtIdleAnim(next)) {
        Play(9);
    } else if (IsSittingIdleAnim(next)) {
        Play(33);
    } else if (next == Entry(7)) {
        Play(6);
    } else if (next == Entry(15)) {
        Play(14);
    }
    // A new garment or personality request is good for a single pick and is dropped here even if
    // this pick could not use it.
    for (const int32_t bit : {kFlagNewTop, kFlagNewTrousers, kFlagNewShoes, kFlagPersonalityPending})
        SetFlag(bit, false);
}

// Puts a loaded clip on the track at once; otherwise it asks for it asynchronously and leaves the
// placing to CheckPending.
void DovVokRenderer::SetNextAnimation(uint32_t id)
{
    m_requestedAnimation = id;
    if (_animman.IsLoaded(id)) {
        PlaceOnIdleTrack(id);
        return;
    }
    // At most one pending reference is held, so the earlier one is given back before another is
    // taken.
    if (m_pendingAnimation) _animman.DelRefAsync(m_pendingAnimation, ENABLE_CACHING);
    m_pendingAnimation = 0;
    // A request that comes back with nothing is not waited for: the current
    // clip goes on.
    if (_animman.IsValid(id) && _animman.AddRefAsync(id)) m_pendingAnimation = id;
}

// Returns true while the requested clip is still loading, which makes Update hold the pose.
bool DovVokRenderer::CheckPending()
{
    if (!m_pendingAnimation) return false;
    const uint32_t id = m_pendingAnimation;
    // An id the manager does not know would freeze the person for good: the
    // request is dropped and the clip goes on.
    if (!_animman.IsValid(id)) {
        _animman.DelRefAsync(id, ENABLE_CACHING);
        m_pendingAnimation = 0;
        return false;
    }
    if (!_animman.IsLoaded(id)) return true;
    // The clip goes onto the track before the reference from the request is given back.
    PlaceOnIdleTrack(id);
    _animman.DelRef(id, ENABLE_CACHING);
    m_pendingAnimation = 0;
    return false;
}

// Returns the id so that callers can make it the new goal. A draw of 7 gives entry 1, 20 gives
// entry 2 and 64 gives entry 0.
uint32_t DovVokRenderer::SetNextRandomRegularIdle()
{
    const uint32_t r = RangedRandInt(100);
    const uint32_t id = Entry(r <= 14 ? 1 : r <= 29 ? 2 : 0);
    SetNextAnimation(id);
    return id;
}

// The goal is left alone, since any shirt idle already satisfies a shirt goal.
void DovVokRenderer::SetNextRandomShirtIdle()
{
    const uint32_t r = RangedRandInt(100);
    Play(r <= 14 ? 11 : r <= 29 ? 12 : 10);
}

void DovVokRenderer::SetNextRandomSittingIdle()
{
    const int32_t r = Rand() % 30;
    // Out of 30 values, one gives entry 36, one gives 37, ten give 35 and the other eighteen give
    // 34.
    Play(r == 0 ? 36 : r == 1 ? 37 : (r >= 10 && r <= 19) ? 35 : 34);
}

void DovVokRenderer::PlayPersonalityAnim(int16_t trait)
{
    if (trait >= 0 && trait <= 9) {
        // Traits 0 to 9 map to entries 23 to 32, so trait 4 gives 27. The clip waits until the
        // person is idling normally; any other trait cancels the request.
        m_personalityAnimId = Entry(23 + trait);
        SetFlag(kFlagPersonalityPending, true);
    } else {
        SetFlag(kFlagPersonalityPending, false);
    }
}

// ---------------------------------------------------------------- sound notes

void DovVokRenderer::DoSoundEvents(float dt)
{
    const uint32_t animId = m_ac.GetTrackAnimId(E_AC_IDLE_TRACK);
    const ERAnim* const anim = animId ? static_cast<const ERAnim*>(_animman.GetRef(animId)) : nullptr;
    const int32_t length = anim ? anim->m_duration : 0;
    m_fAnimInterval += 1000.0f * dt;
    const int32_t n = int32_t(m_fAnimInterval);
    // The fraction is carried over so that no time is lost. At 60 frames a second the first frame
    // counts 16 ms and keeps about 0.67, and the next counts 17.
    m_fAnimInterval -= float(n);
    if (n != 0) {
        processEvents(animId, m_iAnimDuration, n);
        m_iAnimDuration += n;
    }
    if (length > 0 && m_ac.ExecutingTrackIsLooping() && m_iAnimDuration > length) {
        // The time past the end is the start of the next loop, scanned now.
        const int32_t over = m_iAnimDuration - length;
        m_iAnimDuration = 0;
        processEvents(animId, 0, over);
        m_iAnimDuration = over;
    }
}

// Finds the first note whose time falls in the half-open span from start to start + count, so
// adjoining spans do not handle a note twice. A negative count means everything from start on.
bool DovVokRenderer::processEvents(uint32_t animId, int32_t start, int32_t count)
{
    const ERAnim* const anim = animId ? static_cast<const ERAnim*>(_animman.GetRef(animId)) : nullptr;
    if (!anim) return false;
    for (int32_t i = 0; i < anim->m_notes.GetSize(); ++i) {
        const EAnimNote& note = anim->m_notes[i];
        const bool sound = note.m_kind == kSoundNoteKind;
        // A sound is due ahead of its note, clamped to the start of the clip: a note at 1000 is
        // due at 600, one at 250 at 0.
        int32_t test = sound ? note.m_time - kSoundLeadMs : note.m_time;
        if (test < 0) test = 0;
        const bool inside = count < 0 ? test >= start : (test >= start && test < start + count);
        if (!inside) continue;
        if (sound) {
            // What the clamp cut off goes to the player as a negative offset: -150 for the note at
            // 250, and 0 for a note at 1000.
            const int32_t lead = note.m_time - kSoundLeadMs;
            if (cSoundPlayer* const player = GetSoundPlayer())
                player->PlayBySource(note.m_value.c_str(), 0, lead < 0 ? lead : 0, false);
        }
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- other

void DovVokRenderer::SetProp(EMidLotInstance* prop, uint32_t bone)
{
    if (m_pCurrentProp) m_pCurrentProp->SetVisible(false);
    m_pCurrentProp = prop;
    m_iCurrentPropBone = bone;
    if (m_pCurrentProp) m_pCurrentProp->SetVisible(true);
}

void DovVokRenderer::GetBonePos(uint32_t bone, EVec3& out) const
{
    EMat4 at;
    at.Id();
    m_ac.CalcNodeOrient(int32_t(bone), at);
    // The translation sits in elements 12 to 14 of the matrix.
    out = EVec3(at.d[12], at.d[13], at.d[14]);
}

void DovVokRenderer::SetFaceImage(ETexture* texture)
{
    // Setting the image already held must not destroy it. Otherwise the renderer takes over the
    // texture and destroys it on the next change or in the destructor.
    if (texture == m_pFaceImage) return;
    CharacterImageMaker::DestroyTexture(m_pFaceImage);
    m_pFaceImage = texture;
}

ETexture* DovVokRenderer::CreateImage(eImageModelSetType set, uint32_t width, uint32_t height, uint32_t depth,
                                      uint32_t background)
{
    if (!m_pVokModel) return nullptr;
    VokImageMaker maker(m_pVokModel);
    maker.SetSpecies(m_pVokModel->GetVokDescriptionRef().GetSpecies());
    maker.SetImageModels(set);
    maker.OverrideImageSize(width, height, depth);
    // A background of 0 keeps the image maker's own choice.
    if (background != 0) maker.OverrideBackground(background);
    return maker.CreateImage(false);
}
