// What a frame's controls do: on the live display list (initialisation
// actions first, then placements, removals, the background colour and
// sounds), replayed into a pseudo list for a rebuild, and the frame's
// action streams queued or run at once. Initialisation actions run once
// per loaded file, after the class-definition exports of their movie; the
// marks live in the file's side table and go with unresolving.
#include "target/external/kel/include/kel/Kel.h"
#include "target/external/kel/include/kel/KelUserFunctions.h"
#include "target/external/kel/source/Kel/Display/KelDisplayList.h"
#include "target/external/kel/source/Kel/Display/KelPseudoDisplayList.h"
#include "target/external/kel/source/Kel/KelActionInterpreter.h"
#include "target/external/kel/source/Kel/KelCIH.h"
#include "target/external/kel/source/Kel/KelCharacterInst.h"
#include "target/external/kel/source/Kel/KelFile.h"
#include "target/external/kel/source/Kel/KelMovie.h"
#include "target/external/kel/source/Kel/KelPlayer.h"

#include <cstring>

// Set to 1 by the first background colour control carried out, even when the host has no callback.
// While it is nonzero, doFrameControls skips later colours.
uint8_t gbBackgroundColorSet = 0;

namespace {

using P = KelControlPlaceObject2Layout;
using I = KelControlInitActionLayout;
using W = KelControlWordLayout;

// Searched for anywhere in an export's name, not just at its start.
constexpr char kClassPackages[] = "__Packages.";

// The image offset of a control of file, the key of its run-time mark.
uint32_t ControlOffset(const KelFile* file, const KelControl& control)
{
    return static_cast<uint32_t>(control.Bytes() - file->GetImage());
}

// Runs a stream of file with owner as the target and owner's root animation as the movie.
void RunControlStream(const KelFile* file, uint32_t stream, KelCIH* owner)
{
    // Zero stands for no stream. An unresolved file is refused because its image is not ready to
    // run.
    if (stream == 0 || file == nullptr || !file->IsResolved()) return;
    KelCIH* const root = owner != nullptr ? owner->getRootAnimation() : nullptr;
    KelCharacterInst* const movie = root != nullptr ? root->pData : nullptr;
    KelActionSetup setup;
    void* const saved = gKelActionInterpreter.PrepareForExecution(&setup);
    gKelActionInterpreter.runStream(file->GetImage() + stream, owner, -1, movie);
    gKelActionInterpreter.CleanupAfterExecution(saved, &setup);
}

// Runs a DoInitAction control that has not run yet, marking it first so a
// script it runs cannot start it again.
void RunInitAction(KelFile* file, const KelControl& control, KelCIH* owner)
{
    const uint32_t offset = ControlOffset(file, control);
    if (file->IsInitActionDone(offset)) return;
    file->MarkInitActionDone(offset);
    RunControlStream(file, control.Get<I, I::aActionStream>(), owner);
}

// The first DoInitAction of frame 0 for spriteId that has not run; null when none.
KelControl PendingInitAction(const KelCharacterAnimation& animation, int spriteId)
{
    // Looks at frame 0 only, and stops at the first match that is still unmarked. Several controls
    // for one sprite are therefore handed out one at a time, in control order, as each gets
    // marked.
    const KelMovie timeline = animation.Character().GetMovie();
    KelFile* const file = animation.Character().File();
    for (int32_t c = 0; c < timeline.GetControlCount(0); ++c) {
        const KelControl control = timeline.GetControl(0, c);
        if (control.GetType() != KelControlType_DoInitAction || control.Get<I, I::nSpriteID>() != spriteId) continue;
        if (!file->IsInitActionDone(ControlOffset(file, control))) return control;
    }
    return KelControl();
}

// The movie that owner's character belongs to; null for a handle without one.
KelCharacterAnimation MovieOf(const KelCIH* owner)
{
    const KelCharacterInst* const data = owner != nullptr ? owner->pData : nullptr;
    // The head data is a marker compared by address; it stands for no character, so it must be
    // ruled out before pCharacter is read.
    if (data == nullptr || data == kKelDisplayListHeadData) return KelCharacterAnimation();
    return data->pCharacter.GetParentAnim().GetAnimation();
}

// The control's word is a character id within movie, and what the host receives is that
// character's own handle.
void StartSound(const KelCharacterAnimation& movie, const KelControl& control)
{
    if (gKelFuncs.pfnStartSound == nullptr) return;
    const KelCharacter sound = movie.GetCharacter(control.Get<W, W::nValue>());
    gKelFuncs.pfnStartSound(reinterpret_cast<void*>(sound.GetHostID()), nullptr);
}

}  // namespace

// Works in two passes, so the frame's initialisation scripts run before its first placement
// wherever they stand among the controls. Each later control then takes effect in stored order.
void KelMovie::doFrameControls(KelDisplayList* list, KelCIH* owner, int frame) const
{
    if (m_pBytes == nullptr) return;
    const int32_t count = GetControlCount(frame);
    for (int32_t c = 0; c < count; ++c) {
        const KelControl control = GetControl(frame, c);
        if (control.GetType() == KelControlType_DoInitAction) RunInitAction(m_pFile, control, owner);
    }
    const KelCharacterAnimation movie = MovieOf(owner);
    for (int32_t c = 0; c < count; ++c) {
        const KelControl control = GetControl(frame, c);
        switch (control.GetType()) {
            case KelControlType_BackgroundColour:
                if (gbBackgroundColorSet != 0) break;
                if (gKelFuncs.pfnSetBackgroundColour != nullptr) {
                    gKelFuncs.pfnSetBackgroundColour(static_cast<uint32_t>(control.Get<W, W::nValue>()));
                }
                gbBackgroundColorSet = 1;
                break;
            case KelControlType_PlaceObject2:
                // Runs before the placement so that classes the character relies on are defined by
                // the time its instance is created. Repeated placements cost little, because
                // scripts that have run are marked in the file.
                movie.ExecuteInitActions(owner, control.Get<P, P::nCharacterID>());
                list->placeObject(control, owner);
                break;
            case KelControlType_RemoveObject2:
                list->removeObject(control.Get<W, W::nValue>());
                break;
            case KelControlType_StartSound:
                StartSound(movie, control);
                break;
            default:
                break;
        }
    }
}

// The queued block is the control's stream field, which holds the stream's offset.
void KelMovie::queueFrameActions(KelCIH* owner, int frame) const
{
    using D = KelControlDoActionLayout;
    if (m_pBytes == nullptr || gpPool == nullptr || owner == nullptr) return;
    for (int32_t c = 0; c < GetControlCount(frame); ++c) {
        const KelControl control = GetControl(frame, c);
        if (control.GetType() != KelControlType_DoAction || control.Get<D, D::aActionStream>() == 0) continue;
        // The address of the field inside the image is queued, not a copy, so the block is
        // readable only as long as the image is.
        const uint8_t* const field = control.Bytes() + kStoredFieldOf<D, D::aActionStream>.offset;
        gpPool->addActionBack(reinterpret_cast<const KelActionBlock*>(field), owner, gNullInput);
    }
}

// Runs the scripts on the spot, in control order, instead of queueing them. Zero streams are left
// to RunControlStream, which skips them.
void KelMovie::runFrameActions(KelCIH* owner, int frame) const
{
    if (m_pBytes == nullptr) return;
    for (int32_t c = 0; c < GetControlCount(frame); ++c) {
        const KelControl control = GetControl(frame, c);
        if (control.GetType() != KelControlType_DoAction) continue;
        RunControlStream(m_pFile, control.Get<KelControlDoActionLayout, KelControlDoActionLayout::aActionStream>(),
                         owner);
    }
}

// Records what the frame would do to the display list without touching live instances.
// Initialisation actions, frame actions and the background colour are passed over.
void KelMovie::DoTemporaryFrameControls(KelPseudoDisplayList* list, int frame) const
{
    if (m_pBytes == nullptr) return;
    KelCIH* const owner = list->GetParentSprite();
    const KelCharacterAnimation movie = MovieOf(owner);
    for (int32_t c = 0; c < GetControlCount(frame); ++c) {
        const KelControl control = GetControl(frame, c);
        switch (control.GetType()) {
            case KelControlType_PlaceObject2: {
                const int32_t depth = control.Get<P, P::nDepth>();
                const int32_t id = control.Get<P, P::nCharacterID>();
                // An id of -1 names no character: such a control only updates what already stands
                // at its depth.
                const KelCharacter ch = id != -1 ? movie.GetCharacter(id) : KelCharacter();
                KelPseudoCIH_t* prev = nullptr;
                KelPseudoCIH_t* found = nullptr;
                list->FindInst(depth, &prev, &found);
                // An update is folded into the record already at its depth. If depth 5 holds
                // character 12 and a later control with id -1 carries only a matrix, the record
                // gets the new matrix and keeps its character, colour transform, actions and
                // ratio. An update that finds no record is inserted as one of its own, with a null
                // character, so that it is not lost.
                if (found != nullptr && id == -1) {
                    const KelPseudoData_t update(control, frame, ch);
                    KelPseudoData_t& pd = found->pd;
                    if ((update.eFlags & KelPlaceObjectFlag_Matrix) != 0) pd.matrix = update.matrix;
                    if ((update.eFlags & KelPlaceObjectFlag_CXForm) != 0) {
                        pd.ncxform[0] = update.ncxform[0];
                        pd.ncxform[1] = update.ncxform[1];
                    }
                    if ((update.eFlags & KelPlaceObjectFlag_Actions) != 0) pd.pActions = update.pActions;
                    if ((update.eFlags & KelPlaceObjectFlag_Ratio) != 0) pd.fRatio = update.fRatio;
                    // Flags are joined, not replaced, so the record still declares the fields set
                    // by earlier controls as well as those copied now.
                    pd.eFlags |= update.eFlags;
                } else {
                    list->Insert(new KelPseudoCIH_t(control, frame, depth, ch));
                }
                break;
            }
            case KelControlType_RemoveObject2:
                list->Insert(new KelPseudoCIH_t(control, frame, control.Get<W, W::nValue>(), KelCharacter()));
                break;
            case KelControlType_StartSound:
                // Only frame 0 starts its sounds; replaying later frames for a rebuild must not
                // set off theirs again.
                if (frame == 0 && owner != nullptr) StartSound(movie, control);
                break;
            default:
                break;
        }
    }
}

// Runs the pending initialisation actions that placing characterId calls for: first those of the
// characters placed in frame 0 of a timeline, then its own. For an import the timeline is that of
// the exported character, otherwise it is the owner's.
void KelCharacterAnimation::ExecuteInitActions(KelCIH* owner, int characterId) const
{
    KelCharacterAnimation movie = *this;
    int32_t id = characterId;
    KelMovie timeline;
    const int import = IsImport(characterId);
    const int exported = import >= 0 ? GetIDFromImportFile(import) : -1;
    if (exported >= 0) {
        const KelFile* const exporter = m_character.File()->ImportedFile(import);
        // Ids from here on belong to the exporting movie. If character 9 is an import whose
        // exported id is 4, the sprites placed by character 4 are looked up in the exporter, and
        // the action for 4 is run there, still with the importing owner as target.
        movie = exporter->GetMainCharacter().GetAnimation();
        id = exported;
        timeline = movie.GetCharacter(id).GetMovie();
    } else {
        const KelCharacterInst* const data = owner != nullptr ? owner->pData : nullptr;
        if (data != nullptr && data != kKelDisplayListHeadData) timeline = data->pCharacter.GetMovie();
    }
    for (int32_t c = 0; c < timeline.GetControlCount(0); ++c) {
        const KelControl control = timeline.GetControl(0, c);
        const int32_t placed = control.Get<P, P::nCharacterID>();
        if (control.GetType() == KelControlType_PlaceObject2 && placed != -1) movie.ExecuteInitAction(owner, placed);
    }
    // Comes last, so scripts of the sprites placed in the timeline have run before the character's
    // own.
    movie.ExecuteInitAction(owner, id);
}

// Does nothing unless spriteId still has an action waiting, which also keeps the class exports
// from being run for sprites that need none. Runs at most one action for spriteId itself.
void KelCharacterAnimation::ExecuteInitAction(KelCIH* owner, int spriteId) const
{
    if (IsNull() || PendingInitAction(*this, spriteId).IsNull()) return;
    // Class definitions go first, so the sprite's own script finds them in place.
    ExportClassDefinitionAssets(owner);
    // The exports may have run it.
    const KelControl control = PendingInitAction(*this, spriteId);
    if (!control.IsNull()) RunInitAction(m_character.File(), control, owner);
}

// A class-definition export's DoInitAction is marked as run too, so that
// frame 0's own pass does not define the class a second time.
void KelCharacterAnimation::ExportClassDefinitionAssets(KelCIH* owner) const
{
    KelFile* const file = m_character.File();
    for (int32_t n = 0; n < GetExportCount(); ++n) {
        // Marks are set in index order, so a marked export means that a pass has already begun,
        // and this one ends. With class exports 0, 1 and 2, a script started by 0 that comes back
        // here stops at 0; the outer pass then goes on to 1 and 2, keeping the order. Once a pass
        // is complete, later calls stop at the first class export.
        if (file->IsClassExportDone(n)) break;
        const char* const name = GetExportName(n);
        if (name == nullptr || std::strstr(name, kClassPackages) == nullptr) continue;
        // Marked before its script runs, since the early exit above depends on it during a nested
        // call. An export without a waiting action is marked too.
        file->MarkClassExportDone(n);
        const KelControl control = PendingInitAction(*this, GetExportID(n));
        if (!control.IsNull()) RunInitAction(file, control, owner);
    }
}
