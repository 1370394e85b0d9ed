// The handlers that act on clips and on the world outside the script:
// frame navigation, cloning and removing clips, dragging, loading movies
// and variables, host commands and trace output, with the services the
// clip methods share (_doCloneSprite, loadVariables). Navigation acts on
// the with-object when it is a clip, else on the clip the stream runs in;
// a target without a timeline is left alone.
#include "target/external/kel/source/Kel/KelActionInterpreter.h"

#include "target/external/kel/include/kel/KelUserFunctions.h"
#include "target/external/kel/source/Kel/KelActionInterpreterNatives.h"
#include "target/external/kel/source/Kel/KelActionOperands.h"
#include "target/external/kel/source/Kel/KelActionRecords.h"
#include "target/external/kel/source/Kel/KelActionStreamOperands.h"
#include "target/external/kel/source/Kel/KelCIH.h"
#include "target/external/kel/source/Kel/KelCharacterInst.h"
#include "target/external/kel/source/Kel/KelLinker.h"
#include "target/external/kel/source/Kel/KelMovie.h"
#include "target/external/kel/source/Kel/KelPlayer.h"
#include "target/external/kel/source/Kel/KelRuntimeRecord.h"
#include "target/external/kel/source/Kel/string/KelString.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr char kFSCommand[] = "FSCommand:";
// The array includes the terminating zero, so 11 bytes give a prefix of 10 characters.
constexpr int kFSCommandLength = sizeof kFSCommand - 1;
// Fills all four limits when a drag starts, and stays there if the script gives no bounds.
constexpr float kNoDragLimit = -9999.0f;

// Null gives null, so callers can pass a context or a lookup result without testing it first.
KelCIH* DefinedClip(KelValue* value)
{
    return value != nullptr && value->isCIH(false) ? static_cast<KelCIH*>(value) : nullptr;
}

KelCharacterSpriteInstBase* SpritePartOf(KelValue* value)
{
    const KelCIH* const clip = DefinedClip(value);
    // A clip can lack a sprite part, so null here means either no clip or a clip without a
    // timeline.
    return clip != nullptr ? clip->getSpritePart() : nullptr;
}

// The with-object when it is a clip, else the current context when it is one.
KelCIH* NavigationTarget(const LocalContextT* ctx)
{
    if (KelCIH* const with = DefinedClip(ctx->pCurWith)) return with;
    return DefinedClip(ctx->pCurrentContext);
}

// Jumps when the clip has a timeline; playing afterwards as asked.
void JumpTo(KelCIH* clip, int32_t frame, bool playing)
{
    KelCharacterSpriteInstBase* const sprite = clip != nullptr ? clip->getSpritePart() : nullptr;
    if (sprite == nullptr) return;
    clip->jumpToFrame(frame);
    // Set after the jump, so the requested state wins over whatever the jump does to it.
    sprite->setIsPlaying(playing);
}

int32_t LabelFrame(KelValue* clip, const OvStringC& label)
{
    const KelCharacterSpriteInstBase* const sprite = SpritePartOf(clip);
    // A clip without a timeline gives -1, which callers take as no frame.
    return sprite != nullptr ? sprite->getMovie().labelToFrame(&label) : -1;
}

OvStringC TextOfValue(const KelValue* value)
{
    OvStringC text;
    value->toString(text);
    return text;
}

// The frame that the top entry names: an integer as given, a string as a
// label in the clip its path names; -1 for anything else.
int32_t FrameOperand(KelActionInterpreter* interp, const LocalContextT* ctx)
{
    KelValue* const top = interp->stackAt(0);
    // An integer is passed through unchecked, so a script that pushes -1 gets the same answer as a
    // value naming no frame, and the callers do nothing.
    if (top->isInteger()) return top->toInteger();
    if (!top->isString()) return -1;
    const OvStringC path = TextOfValue(top);
    KelValue* named = nullptr;
    OvStringC label;
    KelActionInterpreter::getContext(ctx->pCurrentContext, ctx->pCurWith, &path, &named, label);
    return LabelFrame(named, label);
}

void LoadMovie(const OvStringC& name, const OvStringC& target)
{
    if (gpLinker != nullptr) gpLinker->Load(name, target);
}

float DragLimit(KelActionInterpreter* interp, int entry)
{
    return interp->taggedAt(entry).toFloat();
}

}  // namespace

void KelActionInterpreter::_FunctionKelActionNothing(KelActionInterpreter*, LocalContextT*) {}

void KelActionInterpreter::_FunctionKelActionNextFrame(KelActionInterpreter*, LocalContextT* ctx)
{
    // Steps the current context only; the with-object is not consulted, unlike in the goto
    // handlers.
    const KelCharacterSpriteInstBase* const sprite = SpritePartOf(ctx->pCurrentContext);
    if (sprite != nullptr) JumpTo(DefinedClip(ctx->pCurrentContext), sprite->nFrame + 1, false);
}

void KelActionInterpreter::_FunctionKelActionPrevFrame(KelActionInterpreter*, LocalContextT* ctx)
{
    const KelCharacterSpriteInstBase* const sprite = SpritePartOf(ctx->pCurrentContext);
    // No range is checked here: from frame 0 this asks for frame -1, and jumpToFrame decides what
    // to do with it.
    if (sprite != nullptr) JumpTo(DefinedClip(ctx->pCurrentContext), sprite->nFrame - 1, false);
}

void KelActionInterpreter::_FunctionKelActionPlay(KelActionInterpreter*, LocalContextT* ctx)
{
    const KelValue* const context = ctx->pCurrentContext;
    // The test is on the current context even when a with-object is what would be played: a stream
    // running directly in a level instance does nothing here.
    if (context == nullptr || context->isUndefined() || context->getVtblIndex() == KelVFT_CharacterLevelInst) return;
    if (KelCharacterSpriteInstBase* const sprite = SpritePartOf(NavigationTarget(ctx))) sprite->setIsPlaying(true);
}

// Stop acts on the current clip even inside a tell-target block: movies
// rely on "stop" halting the clip whose frame runs.
void KelActionInterpreter::_FunctionKelActionStop(KelActionInterpreter*, LocalContextT* ctx)
{
    const KelValue* const context = ctx->pCurrentContext;
    if (context == nullptr || context->isUndefined() || context->getVtblIndex() == KelVFT_CharacterLevelInst) return;
    if (KelCharacterSpriteInstBase* const sprite = SpritePartOf(ctx->pCurrentContext)) sprite->setIsPlaying(false);
}

void KelActionInterpreter::_FunctionKelActionGotoFrame(KelActionInterpreter* interp, LocalContextT* ctx)
{
    const unsigned char* const operand = TakeAligned(ctx, KelOperand::Number);
    if (operand == nullptr) return;
    const auto frame = static_cast<int32_t>(StoredGet<KelAction_GotoFrame, KelAction_GotoFrame::nFrame>(operand));
    // This form of goto leaves the clip stopped; only GotoFrame2 can ask for it to go on playing.
    JumpTo(NavigationTarget(ctx), frame, false);
    interp->idleDrain();
}

void KelActionInterpreter::_FunctionKelActionGotoLabel(KelActionInterpreter*, LocalContextT* ctx)
{
    const unsigned char* const operand = TakeAligned(ctx, KelOperand::Text);
    if (operand == nullptr) return;
    const OvStringC label(TextAt(ctx, StoredGet<KelAction_GotoLabel, KelAction_GotoLabel::szLabel>(operand)));
    KelCIH* const target = NavigationTarget(ctx);
    const int32_t frame = LabelFrame(target, label);
    // An unknown label changes neither the frame nor the playing state.
    if (frame >= 0) JumpTo(target, frame, false);
}

void KelActionInterpreter::_FunctionKelActionGotoFrame2(KelActionInterpreter* interp, LocalContextT* ctx)
{
    const unsigned char* const operand = TakeAligned(ctx, KelOperand::Number);
    if (operand == nullptr) return;
    const uint32_t play = StoredGet<KelAction_GotoFrame2, KelAction_GotoFrame2::bPlay>(operand);
    const int32_t frame = FrameOperand(interp, ctx);
    // The play flag comes from the stream and the frame from the stack. The jump is made in the
    // navigation target, even if the label was looked up in another clip.
    if (frame != -1) JumpTo(NavigationTarget(ctx), frame, play != 0);
    KelPopOperands(interp, 1);
}

// A label is looked up in the clip its path names, but the frame that runs
// is always one of the current clip's timeline.
void KelActionInterpreter::_FunctionKelActionCallFrame(KelActionInterpreter* interp, LocalContextT* ctx)
{
    const int32_t frame = FrameOperand(interp, ctx);
    // Popped before the frame's actions run, so they do not find the operand on the stack.
    KelPopOperands(interp, 1);
    if (frame == -1) return;
    const KelCharacterSpriteInstBase* const sprite = SpritePartOf(ctx->pCurrentContext);
    if (sprite != nullptr) sprite->getMovie().runFrameActions(DefinedClip(ctx->pCurrentContext), frame);
}

// Places a copy of the source clip in its parent's display list at the given depth, with the
// original's matrix, colour transform, clip actions and morph ratio. Returns the placed clip, or
// undefined when the source is no clip, has no parent or data, or nothing could be placed.
KelValue* KelActionInterpreter::_doCloneSprite(KelCIH* context, KelValue* pWith, KelValue* source, KelValue* newName,
                                               int nDepthInt, KelValue* pInitObject)
{
    KelValue* object = nullptr;
    valueToObject(context, pWith, source, &object);
    KelCIH* const original = DefinedClip(object);
    // The copy goes beside the original, so a clip without a parent has no list to be placed in.
    if (original == nullptr || original->pParent == nullptr || original->pData == nullptr) return gpUndefinedValue;
    KelCIH* const parent = original->pParent;
    KelCharacterSpriteInstBase* const parentSprite = parent->getSpritePart();
    if (parentSprite == nullptr) return gpUndefinedValue;

    const float ratio =
        original->isMorphInst() ? static_cast<const KelCharacterMorphInst*>(original->pData)->fRatio : 0.0f;
    KelCharacterSpriteInstBase* const originalSprite = original->getSpritePart();
    KelEventActionSet* const actions = originalSprite != nullptr ? originalSprite->pClipActions : nullptr;
    const OvStringC name = TextOfValue(newName);

    // A clip a script created owns its record: its copy gets a record of its own.
    const bool dynamic = originalSprite != nullptr && originalSprite->bCreatedDynamic == 1;
    const KelCharacter& originalRecord = original->pData->pCharacter;
    // Only a script-created clip with a runtime record has its record copied; in other cases the
    // clone shares the original's record.
    const KelCharacter record =
        dynamic && KelIsRuntimeRecord(originalRecord) ? KelCopyRuntimeRecord(originalRecord) : originalRecord;
    if (record.IsNull()) return gpUndefinedValue;
    KelDisplayList& list = parentSprite->displayList;
    KelCIH* const placed = list.placeObject(nullptr, nDepthInt, record, &name, parent, 1, -1, &original->cxform,
                                            &original->matrix, actions, ratio, pInitObject);
    if (dynamic) {
        KelCharacterSpriteInstBase* const copy = placed != nullptr ? placed->getSpritePart() : nullptr;
        // The mark is set only when the placed clip really carries this record, because the mark
        // is what makes a clip own it.
        if (copy != nullptr && copy->pCharacter == record) {
            copy->bCreatedDynamic = 1;
        } else if (!(record == originalRecord)) {
            // A record copied above that no placed clip took has no owner, so it is freed here.
            // When the record is the original's own, it is left alone.
            KelFreeRuntimeRecord(record);
        }
    }
    // New instances are handled before the return, so script does not receive a clone still
    // waiting for that step.
    if (gpPool != nullptr) gpPool->_tickNewInsts();
    return placed != nullptr ? static_cast<KelValue*>(placed) : gpUndefinedValue;
}

void KelActionInterpreter::_FunctionKelActionCloneSprite(KelActionInterpreter* interp, LocalContextT* ctx)
{
    // From the top, the operands are depth, new name and source.
    const int32_t depth = interp->taggedAt(0).toInteger();
    interp->_doCloneSprite(DefinedClip(ctx->pCurrentContext), ctx->pCurWith, interp->stackAt(2), interp->stackAt(1),
                           depth, nullptr);
    KelPopOperands(interp, 3);
}

void KelActionInterpreter::_FunctionKelActionRemoveSprite(KelActionInterpreter* interp, LocalContextT* ctx)
{
    KelValue* const top = interp->stackAt(0);
    if (top->getIsDefined()) {
        KelValue* object = nullptr;
        interp->valueToObject(ctx->pCurrentContext, ctx->pCurWith, top, &object);
        KelCIH* const clip = DefinedClip(object);
        KelCharacterSpriteInstBase* const parent = clip != nullptr ? SpritePartOf(clip->pParent) : nullptr;
        // Removal goes through the parent's display list, so a clip without a parent sprite is
        // left in place. The operand is popped either way.
        if (parent != nullptr) parent->displayList.removeClonedObject(clip);
    }
    KelPopOperands(interp, 1);
}

void KelActionInterpreter::_FunctionKelActionStartDragMovie(KelActionInterpreter* interp, LocalContextT* ctx)
{
    KelValue* target = interp->stackAt(0);
    if (target->isString()) {
        const OvStringC path = TextOfValue(target);
        KelValue* named = nullptr;
        OvStringC name;
        getContext(ctx->pCurrentContext, ctx->pCurWith, &path, &named, name);
        target = named != nullptr ? interp->getVariable(named, ctx->pCurWith, &name, 1, 1, 0) : gpUndefinedValue;
    }
    // An integer in entry 2 means that four limits lie below it, which makes seven operands
    // instead of three. The count is settled here because the pop at the end needs it even without
    // a pool.
    const bool constrained = interp->stackAt(2)->isInteger();
    if (gpPool != nullptr) {
        gpPool->SetDragMC(target);
        KelMatrix& drag = gpPool->mDragPos;
        // The matrix serves as a plain record: a to d hold the limits, tx and ty the offset
        // between pointer and clip.
        drag = KelMatrix{kNoDragLimit, kNoDragLimit, kNoDragLimit, kNoDragLimit, 0.0f, 0.0f};
        if (!interp->stackAt(1)->isInteger()) {
            const KelCIH* const clip = DefinedClip(target);
            // Keeps the distance between pointer and clip as it was at the grab: with the mouse at
            // 120 and the clip at 100, tx is 20. If entry 1 is an integer, the offset stays 0.
            drag.tx = static_cast<float>(gpPool->nXMousePos) - (clip != nullptr ? clip->matrix.tx : 0.0f);
            drag.ty = static_cast<float>(gpPool->nYMousePos) - (clip != nullptr ? clip->matrix.ty : 0.0f);
        }
        if (constrained) {
            // The top limit goes to d and the deepest to a, so a to d follow the order in which
            // script pushed them.
            drag.d = DragLimit(interp, 3);
            drag.c = DragLimit(interp, 4);
            drag.b = DragLimit(interp, 5);
            drag.a = DragLimit(interp, 6);
        }
    }
    KelPopOperands(interp, constrained ? 7 : 3);
}

void KelActionInterpreter::_FunctionKelActionStopDragMovie(KelActionInterpreter*, LocalContextT*)
{
    // Ending a drag stores the undefined value, not null, as the dragged clip.
    if (gpPool != nullptr) gpPool->SetDragMC(gpUndefinedValue);
}

// A URL of any length is taken whole: a movie name is never cut short.
void KelActionInterpreter::_FunctionKelActionGetUrl(KelActionInterpreter*, LocalContextT* ctx)
{
    const unsigned char* const operand = TakeAligned(ctx, KelOperand::GetUrl);
    if (operand == nullptr) return;
    const char* const url = TextAt(ctx, StoredGet<KelAction_GetUrl, KelAction_GetUrl::szUrl>(operand));
    const char* const window = TextAt(ctx, StoredGet<KelAction_GetUrl, KelAction_GetUrl::szWin>(operand));
    // Tested before the movie test, so a host command is never loaded as a file. A URL that is
    // neither is ignored here, while GetUrl2 loads variables from it.
    if (isFSCommand(url)) {
        doFSCommand(url, window);
        return;
    }
    const OvStringC text(url);
    if (KelIsMovieUrl(text)) LoadMovie(KelMovieNameOfUrl(text), OvStringC(window));
}

// The two operands are consumed whatever the URL names, so that a host
// command leaves the stack as a load does.
void KelActionInterpreter::_FunctionKelActionGetUrl2(KelActionInterpreter* interp, LocalContextT* ctx)
{
    KelValue* const target = interp->stackAt(0);
    const OvStringC url = TextOfValue(interp->stackAt(1));
    const OvStringC targetText = TextOfValue(target);
    if (isFSCommand(url.c_str())) {
        doFSCommand(url.c_str(), targetText.c_str());
    } else if (KelIsMovieUrl(url)) {
        OvStringC window = targetText;
        KelValue* const named = interp->getVariable(ctx->pCurrentContext, ctx->pCurWith, &targetText, 1, 1, 0);
        // If the target text leads to a clip, the load is given that clip's name as getName writes
        // it; otherwise the text goes on as script wrote it.
        if (KelCIH* const clip = DefinedClip(named)) getName(clip, window);
        LoadMovie(KelMovieNameOfUrl(url), window);
    } else {
        KelValue* context = target;
        // Only a string is looked up; another kind of value is itself the object that receives the
        // variables.
        if (target->isString())
            context = interp->getVariable(ctx->pCurrentContext, ctx->pCurWith, &targetText, 1, 1, 0);
        // Held while the pairs are assigned: the assignments may drop its last other holder.
        context->AddRef();
        interp->loadVariables(context, ctx->pCurWith, &url);
        context->Release();
    }
    KelPopOperands(interp, 2);
}

void KelActionInterpreter::_FunctionKelActionTrace(KelActionInterpreter* interp, LocalContextT*)
{
    const OvStringC text = KelOperandText(interp->stackAt(0), KelIsSwf7());
    // Without a host print function the text is dropped, but the operand is still popped.
    if (gKelFuncs.pfnDebugPrint != nullptr) {
        OvStringC message("KelTrace: ");
        message += text;
        message += "\n";
        // The slot takes a writable pointer by its signature; it only reads it.
        gKelFuncs.pfnDebugPrint(const_cast<char*>(message.c_str()));
    }
    KelPopOperands(interp, 1);
}

// A host without an answer, or one answering null, gives the empty text:
// there is nothing to assign.
void KelActionInterpreter::loadVariables(KelValue* pContext, KelValue* pWith, const OvStringC* url)
{
    KelValue* answer = nullptr;
    if (url != nullptr) {
        if (gKelFuncs.pfnLoadVariables != nullptr) answer = gKelFuncs.pfnLoadVariables(const_cast<char*>(url->c_str()));
    } else if (gKelFuncs.pfnLoadVariablesNULL != nullptr) {
        answer = gKelFuncs.pfnLoadVariablesNULL();
    }
    if (answer == nullptr) return;
    const OvStringC text = TextOfValue(answer);
    OvStringC key;
    OvStringC value;
    // After the last pair urlDecode returns the address of the terminator; the next call finds no
    // pair there and returns null, which ends the loop.
    for (const char* at = urlDecode(text.c_str(), key, value); at != nullptr; at = urlDecode(at, key, value)) {
        // A pair such as =5 has no name to assign to and is passed over.
        if (key.GetLength() == 0) continue;
        setVariable(pContext, pWith, &key, KelString::Create(value.c_str()), 1, 1, 0);
        // An assignment can run into an unwind, and then the remaining pairs are left unassigned.
        if (doUnwindStack()) return;
    }
}

// Takes one pair from the text and returns where the next begins, or null when the piece up to the
// next & holds no =. Both outputs are cleared first, so they are empty after a null return.
const char* KelActionInterpreter::urlDecode(const char* text, OvStringC& sKey, OvStringC& sValue)
{
    sKey.Clear();
    sValue.Clear();
    const char* end = text;
    const char* split = nullptr;
    for (; *end != '\0' && *end != '&'; ++end) {
        if (*end == '=') split = end;
    }
    if (split == nullptr) return nullptr;
    sKey.Append(text, static_cast<unsigned>(split - text));
    // For k=v&m=n, split is at 1 and end at 3, so the value has 3 - 1 - 1 = 1 character.
    sValue.Append(split + 1, static_cast<unsigned>(end - split - 1));
    // Unescaping waits until the text is split, so an escaped & or = stays part of its key or
    // value.
    _unEscape(sKey);
    _unEscape(sValue);
    return *end == '&' ? end + 1 : end;
}

bool KelActionInterpreter::isFSCommand(const char* text)
{
    // The case of letters counts, and a text shorter than the prefix simply fails to match.
    return std::strncmp(text, kFSCommand, kFSCommandLength) == 0;
}

// The caller must have checked the command with isFSCommand, as the prefix is skipped without a
// test: FSCommand:quit reaches the host as quit. The result is 1 even without a host function.
int KelActionInterpreter::doFSCommand(const char* command, const char* argument)
{
    if (gKelFuncs.pfnCommand != nullptr) {
        // The slot takes writable pointers by its signature; it only reads them.
        gKelFuncs.pfnCommand(const_cast<char*>(command + kFSCommandLength), const_cast<char*>(argument));
    }
    return 1;
}
