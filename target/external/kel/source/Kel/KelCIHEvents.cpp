// The clip events of a handle (its clip actions and script handlers),
// class association, the per-frame tick of clips and buttons, and the
// button states. Scripts run here may take any handle off the stage, this
// one included: each step holds the handle and finds its instance data
// again after anything that runs a script.
#include "target/external/kel/source/Kel/KelCIH.h"

#include "target/external/kel/source/Kel/KelActionInterpreter.h"
#include "target/external/kel/source/Kel/KelCharacterInst.h"
#include "target/external/kel/source/Kel/KelEventActions.h"
#include "target/external/kel/source/Kel/KelFile.h"
#include "target/external/kel/source/Kel/KelMovie.h"
#include "target/external/kel/source/Kel/KelMovieImage.h"
#include "target/external/kel/source/Kel/KelObject/KelObjRegistration.h"
#include "target/external/kel/source/Kel/KelObject/KelPrototype.h"
#include "target/external/kel/source/Kel/KelObject/KelScriptFunction.h"
#include "target/external/kel/source/Kel/KelPlayer.h"
#include "target/external/kel/source/Kel/KelValue/KelNativeHash.h"

// Order matters when a flag has several bits: ClipEventHandlerName takes the first match, so 0xC0
// gives onKeyUp. FindAndSetEvents tries each entry on its own.
const KelClipEventName _aClipEvents[6] = {
    {0x2, "onEnterFrame"}, {0x80, "onKeyUp"}, {0x40, "onKeyDown"},
    {0x1, "onLoad"},       {0x4, "onUnload"}, {0x100, "onData"},
};

namespace {

constexpr int kClipEventLoad = 0x1;
constexpr int kClipEventEnterFrame = 0x2;
// ClearCIH passes this value as a plain 4, so the two have to change together.
constexpr int kClipEventUnload = 0x4;
constexpr int kClipEventInitialize = 0x200;
constexpr int kClipEventKeyPress = 0x20000;
constexpr int kClipEventConstruct = 0x40000;
// KeyDown, KeyUp, KeyPress.
constexpr int kClipEventKeys = 0x200C0;

// Events without a table entry (Initialize, Construct and the pointer
// events) have no script handler: falling back to the first entry would
// run onEnterFrame for them.
const char* ClipEventHandlerName(int flag)
{
    for (const KelClipEventName& event : _aClipEvents) {
        if ((event.nFlag & flag) != 0) return event.pName;
    }
    return nullptr;
}

// Calls function with clip as this and with-object or this-object pushed
// around the call, dropping whatever the call leaves.
void CallOnClip(KelCIH* clip, KelValue* function, KelValuePtrStack<KelValue>& around)
{
    KelActionInterpreter& interp = gKelActionInterpreter;
    // This pair of references also covers a function made just for the call, as in
    // RunClipActionNow, which keeps none itself; the Release below lets it go.
    function->AddRef();
    KelActionSetup setup;
    void* const saved = interp.PrepareForExecution(&setup);
    const int sizeBefore = interp.stack.size();
    const bool pushed = around.push(clip);
    interp.callFunction(clip, function, 0);
    // The pop happens only after a successful push, and the value stack returns to sizeBefore: a
    // constructor that takes it from 3 to 4 has one value dropped.
    if (pushed) around.pop();
    if (interp.stack.size() > sizeBefore) interp.stackPop(interp.stack.size() - sizeBefore);
    interp.CleanupAfterExecution(saved, &setup);
    function->Release();
}

// Runs a clip-action block at once, as a function of clip named name.
void RunClipActionNow(KelCIH* clip, const KelActionBlock* block, const char* name)
{
    KelMovieImage image;
    const unsigned char* const stream = KelActionBlockStream(block, &image);
    if (stream == nullptr) return;
    auto* const function =
        new KelScriptFunctionByteCodeBlock(stream, -1, gKelActionInterpreter.constantPool, name, clip, nullptr);
    CallOnClip(clip, function, gKelActionInterpreter.thisStack);
}

// The constructor registered for the first export of clip's character;
// null when there is none or it is not defined.
KelValue* RegisteredConstructorOf(const KelCharacter& ch)
{
    if (gpObjRegistrationHash == nullptr || ch.IsNull()) return nullptr;
    const KelCharacterAnimation anim = ch.GetParentAnim().GetAnimation();
    for (int32_t n = 0; n < anim.GetExportCount(); ++n) {
        // The first matching export settles it: when that one has no name or no defined
        // constructor registered, later exports of the same character are not tried.
        if (!(anim.GetCharacter(anim.GetExportID(n)) == ch)) continue;
        const char* const text = anim.GetExportName(n);
        if (text == nullptr) return nullptr;
        const OvStringC name(text);
        KelValue* const constructor = gpObjRegistrationHash->Lookup(&name);
        return constructor != nullptr && constructor->getIsDefined() ? constructor : nullptr;
    }
    return nullptr;
}

// The button's record i in the image of its movie; null outside it.
const uint8_t* ButtonRecord(const KelCharacter& button, int32_t i)
{
    using B = KelCharacterButtonLayout;
    using R = KelCharacterButtonRecordLayout;
    const KelFile* const file = button.File();
    if (file == nullptr) return nullptr;
    const ELoadedBlock image{file->GetImage(), file->GetImageSize(), 0};
    // Asks for i + 1 records, so that the whole of record i lies within the image: for i = 2,
    // three records must fit, and the result points two records past the start.
    const uint8_t* const records = image.Resolve(button.Get<B, B::aButtonRecords>(), uint64_t(i + 1) * R::kStoredSize);
    return records != nullptr ? records + uint32_t(i) * R::kStoredSize : nullptr;
}

}  // namespace

int KelCIH::HasEvent(int flags) const
{
    const KelCharacterSpriteInstBase* const sprite = getSpritePart();
    if (sprite != nullptr && sprite->HasClipAction(flags)) return 1;
    const KelNativeHash* const members = getNativeHash();
    if (members == nullptr) return 0;
    // Looks at the marks one prototype up and no further. Handlers deeper in the chain count once
    // FindAndSetEvents has found them and marked this clip's own members.
    KelValue* const proto = members->Get__Proto__();
    const KelNativeHash* const protoMembers = proto != nullptr ? proto->GetNativeHashVirtual() : nullptr;
    if (protoMembers != nullptr && protoMembers->HasEventHandler(flags) != 0) return 1;
    return members->HasEventHandler(flags) != 0 ? 1 : 0;
}

void KelCIH::SetEventHandler(int flags)
{
    if (KelNativeHash* const members = getNativeHash()) members->SetEventHandler(flags);
}

void KelCIH::RemoveEventHandler(int flags)
{
    if (KelNativeHash* const members = getNativeHash()) members->RemoveEventHandler(flags);
}

int KelCIH::queueClipEvents(int flag, unsigned input, int withScriptHandlers)
{
    // HasEvent goes by clip actions and marks, so a handler that was never marked does not get the
    // event queued by itself, even if the member exists.
    if (isTextInst() || HasEvent(flag) == 0) return 0;
    const KelCIHHold hold(this);
    int done = 0;
    const KelCharacterSpriteInstBase* const sprite = getSpritePart();
    KelForEachEventAction(sprite != nullptr ? sprite->pClipActions : nullptr, [&](const KelEventActionView& block) {
        // Tested for each block, because one that runs at once may take the clip off the stage;
        // the blocks after it are then skipped.
        if ((block.nTriggers & flag) == 0 || gpPool == nullptr || !getIsDefined()) return;
        switch (flag) {
            case kClipEventEnterFrame:
                gpPool->addActionFront(block.pBlock, this, gNullInput);
                break;
            case kClipEventKeyPress:
                // The key code sits above bit 16 of input: key 13 is 13 << 17 = 1703936 before any
                // lower bits. A mismatch returns before done is set, so it does not count as
                // queued.
                if (block.nKeyCode != static_cast<int32_t>(input >> 17)) return;
                gpPool->addActionFront(block.pBlock, this, input);
                break;
            case kClipEventUnload:
            case kClipEventInitialize:
            case kClipEventConstruct:
                RunClipActionNow(this, block.pBlock, flag == kClipEventInitialize ? "onLoad" : "onUnload");
                break;
            default:
                gpPool->addActionBack(block.pBlock, this, input);
                break;
        }
        done = 1;
    });
    const char* const handlerName = withScriptHandlers != 0 ? ClipEventHandlerName(flag) : nullptr;
    // Fetched after the clip actions, since one that ran may have cleared the clip; getNativeHash
    // then gives null and no script handler is queued.
    KelNativeHash* const members = getNativeHash();
    if (handlerName == nullptr || members == nullptr || gpPool == nullptr) return done;
    const OvStringC name(handlerName);
    // The clip's own member hides a prototype's handler of the same name and is queued without
    // being rebound.
    if (KelValue* const own = members->Lookup(&name)) {
        gpPool->addFunctionFront(this, own, 0, input);
        return 1;
    }
    KelValue* handler = findChild(&name, nullptr);
    if (handler == nullptr || !handler->getIsDefined() || !KelIsScriptFunctionKind(handler)) return done;
    auto* const function = static_cast<KelScriptFunctionBase*>(handler);
    // A handler found on a class prototype is bound to the clip that
    // defined it; the call runs in this clip instead. The queue entry holds
    // the copy, and the queue is a collector root while it does.
    if (function->mpCIH != this) {
        KelScriptFunctionBase* const copy = function->Duplicate(this);
        if (copy != nullptr) handler = copy;
    }
    if (flag == kClipEventLoad) {
        gpPool->addFunctionBack(this, handler, 0, input);
    } else {
        gpPool->addFunctionFront(this, handler, 0, input);
    }
    // A copy that a full ring did not take goes now.
    handler->AddRef();
    handler->Release();
    return 1;
}

int KelCIH::FindAndSetEvents()
{
    KelNativeHash* const members = getNativeHash();
    if (members == nullptr) return 0;
    for (const KelClipEventName& event : _aClipEvents) {
        if (members->HasEventHandler(event.nFlag) != 0) continue;
        const OvStringC name(event.pName);
        const KelValue* const found = findChild(&name, nullptr);
        if (found != nullptr && found->getIsDefined()) members->SetEventHandler(event.nFlag);
    }
    // Tests the three key bits together, so key marks set before this call count too.
    return members->HasEventHandler(kClipEventKeys) != 0 ? 1 : 0;
}

void KelCIH::associateInstToClass()
{
    const KelCharacterSpriteInstBase* const sprite = getSpritePart();
    if (sprite == nullptr || sprite->bCreatedDynamic != 0) return;
    KelNativeHash* const members = getNativeHash();
    members->SetPrototype(new KelPrototype());
    members->Set__Proto__(gpGlobalMovieclipPrototype);
    KelValue* const constructor = RegisteredConstructorOf(sprite->pCharacter);
    if (constructor == nullptr) return;
    const KelCIHHold hold(this);
    // Scripts run below may register another constructor in its place; this reference keeps it
    // usable to the end.
    constructor->AddRef();
    const KelNativeHash* const constructorMembers = constructor->GetNativeHashVirtual();
    KelValue* const classPrototype = constructorMembers != nullptr ? constructorMembers->GetPrototype() : nullptr;
    // Without a defined prototype on the constructor, the clip keeps MovieClip's, set above. The
    // link is made before the tick, so events raised there can already find the class's handlers.
    if (classPrototype != nullptr && classPrototype->getIsDefined()) members->Set__Proto__(classPrototype);
    tick();
    // The tick may have run scripts that cleared the clip, in which case the constructor is not
    // called. The hold keeps the handle itself valid for this test.
    if (getSpritePart() != nullptr) {
        setHasClass(1);
        SetInCtor(1);
        CallOnClip(this, constructor, gKelActionInterpreter.withStack);
        SetInCtor(0);
        // Comes after the constructor, so that handlers it assigned are found as well. A key
        // handler puts the clip in inputSet once; ClearCIH takes it out.
        if (FindAndSetEvents() != 0 && gpPool != nullptr && !gpPool->inputSet.has(this)) gpPool->inputSet.add(this);
    }
    constructor->Release();
}

void KelCIH::tick()
{
    if (isButtonInst(false)) {
        if (KelDisplayList* const children = getDisplayList()) children->tick();
        return;
    }
    KelCharacterSpriteInstBase* sprite = getSpritePart();
    if (sprite == nullptr) return;
    const KelCIHHold hold(this);
    sprite->nGotoAnded = 0;
    const KelMovie movie = sprite->getMovie();
    const int32_t frames = movie.GetFrameCount();
    if (sprite->getIsPlaying()) {
        // A clip created by script stays on frame 0. Others step on by one: in a three-frame
        // movie, 1 goes to 2 and runs that frame, while 2 goes to 3, which equals the count and
        // jumps to 0.
        sprite->nFrame = sprite->bCreatedDynamic != 0 ? 0 : sprite->nFrame + 1;
        if (sprite->nFrame == 1 && frames == 1) {
            // A one-frame movie comes back to 0 without a jump, so its controls and actions are
            // not repeated on every tick.
            sprite->nFrame = 0;
        } else if (sprite->nFrame == frames) {
            jumpToFrame(0);
        } else {
            const int32_t frame = sprite->nFrame;
            movie.doFrameControls(&sprite->displayList, this, frame);
            if ((sprite = getSpritePart()) == nullptr) return;
            // Negative while this frame's actions are being queued, positive afterwards: frame 7
            // gives -7, then 7.
            sprite->nGotoAnded = -frame;
            movie.queueFrameActions(this, frame);
            sprite->nGotoAnded = frame;
        }
        if ((sprite = getSpritePart()) == nullptr) return;
    }
    // A sprite that has just loaded gets no enter-frame event on that tick, only load; an
    // animation can get both. Clearing the flag below lets enter-frame start with the next tick.
    if ((!sprite->getJustLoaded() || isAnimationInst(false)) && HasEvent(kClipEventEnterFrame) != 0) {
        queueClipEvents(kClipEventEnterFrame, gNullInput, 1);
        if ((sprite = getSpritePart()) == nullptr) return;
    }
    if (sprite->getJustLoaded()) {
        queueClipEvents(kClipEventLoad, gNullInput, 1);
        if ((sprite = getSpritePart()) == nullptr) return;
        sprite->setJustLoaded(false);
    }
    // Children come last, after this clip's own frame and events, and are reached only if the clip
    // still has its data.
    sprite->displayList.tick();
}

void KelCIH::gotoState(KelCharacterButtonRecordState state)
{
    using R = KelCharacterButtonRecordLayout;
    if (!isButtonInst(false) || !HasInstanceData()) return;
    auto* button = static_cast<KelCharacterButtonInst*>(pData);
    // Going to the current state leaves the children as they are instead of placing them afresh.
    if (button->nState == state) return;
    const KelCIHHold hold(this);
    button->nState = state;
    button->displayList.clear(false);
    // A local copy, as the loop must not depend on instance data that a placement's scripts may
    // destroy; button is read again for each record for the same reason.
    const KelCharacter ch = button->pCharacter;
    const KelCharacterAnimation movie = ch.GetParentAnim().GetAnimation();
    const int32_t count = ch.Get<KelCharacterButtonLayout, KelCharacterButtonLayout::nButtonRecords>();
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* const record = ButtonRecord(ch, i);
        // A placement's scripts may have taken the button off the stage.
        if (record == nullptr || !isButtonInst(false) || !HasInstanceData()) return;
        // The states are a mask, so one record may show in several of them.
        if ((StoredGet<R, R::eStates>(record) & state) == 0) continue;
        button = static_cast<KelCharacterButtonInst*>(pData);
        const KelCXForm cxform = KelReadCXForm(record + kStoredFieldOf<R, R::cxform>.offset);
        const KelMatrix matrix = KelReadMatrix(record + kStoredFieldOf<R, R::matrix>.offset);
        const KelCharacter placed = movie.GetCharacter(static_cast<int32_t>(StoredGet<R, R::pCharacter>(record)));
        if (KelDisplayList::PlacesItself(placed, this)) continue;
        // The record index is the depth, so skipped records leave gaps: with records 0 and 2
        // shown, depths 0 and 2 are used and 1 stays empty.
        button->displayList.placeObject(nullptr, i, placed, nullptr, this, 0, -1, &cxform, &matrix, nullptr, 0.0f,
                                        nullptr);
    }
}
