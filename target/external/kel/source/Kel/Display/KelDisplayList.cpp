/*
 * Keeps the children of a clip or button in a linked list sorted by depth, and turns placement
 * records, replayed entries and script requests into instances on it. Each form of placeObject
 * that reads a record unpacks it and passes through placeObjectNCXForm to the general placeObject.
 * That one gets a handle from instantiateCharacter unless it is given one to move, then applies
 * transforms and clip actions, and only after that runs the events and class set-up. Placement and
 * removal can both run script that changes this same list, so handles are held across such calls
 * and positions are looked up again rather than remembered. References follow the links: linking
 * takes one, and code that unlinks a handle has to account for it.
 */
#include "target/external/kel/source/Kel/Display/KelDisplayList.h"

#include "target/external/kel/source/Kel/Display/KelPseudoDisplayList.h"
#include "target/external/kel/source/Kel/KelActionInterpreter.h"
#include "target/external/kel/source/Kel/KelCIH.h"
#include "target/external/kel/source/Kel/KelCharacterInst.h"
#include "target/external/kel/source/Kel/KelEventActions.h"
#include "target/external/kel/source/Kel/KelFile.h"
#include "target/external/kel/source/Kel/KelMovie.h"
#include "target/external/kel/source/Kel/KelPlayer.h"
#include "target/external/kel/source/Kel/KelValue/KelNativeHash.h"
#include "target/external/kel/source/Kel/KelValue/KelValueVector.h"
#include "target/external/kel/source/Kel/ov/string/OvStringC.h"

namespace {

using P = KelControlPlaceObject2Layout;

// Clip-event flags.
constexpr int kEventInitialize = 0x200;
constexpr int kEventConstruct = 0x40000;
// Load, EnterFrame, Unload, KeyDown, KeyUp, Data, KeyPress.
constexpr int kRecordedClipEvents = 0x201C7;
// KeyDown, KeyUp, KeyPress.
constexpr int kKeyEvents = 0x200C0;

bool IsClipParent(const KelCIH* parent)
{
    return parent != nullptr && parent->getSpritePart() != nullptr;
}

// The parent clip's current frame, or -1 when the parent is no clip.
int32_t ParentFrame(const KelCIH* parent)
{
    const KelCharacterSpriteInstBase* const sprite = parent != nullptr ? parent->getSpritePart() : nullptr;
    return sprite != nullptr ? sprite->nFrame : -1;
}

// Static text and morphs get their kinds here because CharTypeToKelVFT answers none for them. Code
// that makes instance data has to ask this function, or those two types would place nothing.
KelVirtualFunctionTable_Indices InstanceKind(KelCharacterType type)
{
    switch (type) {
        case KelCharacterType_StaticText:
            return KelVFT_CharacterStaticTextInst;
        case KelCharacterType_Morph:
            return KelVFT_CharacterMorphInst;
        default:
            return CharTypeToKelVFT(type);
    }
}

// The instance data a character of that type makes; null for the types that place nothing.
KelCharacterInst* MakeInstance(KelCharacter ch)
{
    KelCharacterInst* const data = KelNewCharacterInst(InstanceKind(ch.GetType()));
    if (ch.GetType() == KelCharacterType_Sprite) {
        auto* const sprite = static_cast<KelCharacterSpriteInst*>(data);
        // The clip starts before frame 0. ParentFrame therefore gives -1 for a child placed under
        // it at this stage, the same answer as for a parent that is no clip.
        sprite->nFrame = -1;
        sprite->setJustLoaded(true);
        sprite->setIsPlaying(true);
    } else if (ch.GetType() == KelCharacterType_Text) {
        using T = KelCharacterTextLayout;
        auto* const text = static_cast<KelCharacterTextInst*>(data);
        // The field takes its own copy of the record's formatting and bounds, so a later change to
        // one instance leaves the record and the other instances made from it alone.
        text->nColour = ch.Get<T, T::nColour>();
        text->fFontSize = ch.Get<T, T::fFontHeight>();
        text->eAlignment = KelStringAlignment(ch.Get<T, T::eAlignment>());
        text->nFontID = ch.Get<T, T::nFontID>();
        text->bMultiLine = ch.Get<T, T::bMultiLine>();
        text->bWordWrap = ch.Get<T, T::bWordWrap>();
        for (uint32_t i = 0; i < 4; ++i) text->rBounds[i] = StoredGetAt<T, T::rBounds>(ch.Bytes(), i);
    }
    return data;
}

// A clip or button placed under parent would nest past the bound.
bool NestsTooDeep(const KelCharacter& ch, const KelCIH* parent)
{
    const KelCharacterType type = ch.GetType();
    if (type != KelCharacterType_Sprite && type != KelCharacterType_Button) return false;
    int32_t levels = 0;
    for (const KelCIH* p = parent; p != nullptr; p = p->pParent) {
        // Counts the parent and each ancestor above it. A chain of 64 handles still passes; the
        // 65th refuses the placement and ends the walk there.
        if (++levels > kKelMaxClipNesting) return true;
    }
    return false;
}

// A text field's text and variable name from its record (empty when absent).
void TakeInitialText(KelCIH* field, KelCharacter ch, KelCIH* parent)
{
    using T = KelCharacterTextLayout;
    auto* const text = static_cast<KelCharacterTextInst*>(field->pData);
    const KelFile* const file = ch.File();
    // A character without a file resolves its texts against an empty block, and a text that
    // resolves to null becomes the empty string below.
    const ELoadedBlock image{file != nullptr ? file->GetImage() : nullptr, file != nullptr ? file->GetImageSize() : 0,
                             0};
    const char* const initial = image.ResolveString(ch.Get<T, T::szInitialText>());
    const char* const variable = image.ResolveString(ch.Get<T, T::szVariable>());
    text->mTextValue = OvStringC(initial != nullptr ? initial : "");
    text->mVarValue = OvStringC(variable != nullptr ? variable : "");
    // The binding reads the initial text from the record.
    text->pCharacter = ch;
    // The parent is passed in because instantiateCharacter sets the field's own pParent only after
    // this function has returned.
    text->SetText(parent);
    text->eFlags |= KelCharacterTextInst::kNewField;
}

// The character of the defined instance a placement at depth (or of that
// name) would keep; null when it would make a new one.
KelCharacter DefinedCharacterAt(const KelDisplayList& list, int depth, const OvStringC* name)
{
    KelCIH* prev = nullptr;
    KelCIH* found = nullptr;
    list.findInst(depth, name, &prev, &found);
    // An undefined instance counts as none here, since instantiateCharacter never keeps its data:
    // it makes new data whether or not it reuses the handle.
    if (found == nullptr || !found->getIsDefined() || found->getCharacterInst() == nullptr) return KelCharacter();
    return found->getCharacterInst()->pCharacter;
}

// Copies the init object's members onto the clip, as a script would assign them.
void CopyInitObject(KelCIH* clip, KelValue* initObject)
{
    KelNativeHash* const members = initObject->GetNativeHashVirtual();
    if (members == nullptr) return;
    const OvStringC proto("__proto__");
    const OvStringC prototype("prototype");
    for (KelHashItem* item = members->GetFirstItem(); item != nullptr; item = members->GetNextItem(item)) {
        // These two members describe the init object's own inheritance. Copying them would put
        // that object's prototype links on the clip in place of its own.
        if (item->Key == proto || item->Key == prototype) continue;
        gKelActionInterpreter.setVariable(clip, nullptr, &item->Key, item->mValue, 1, 1, 0);
    }
}

}  // namespace

bool KelDisplayList::PlacesItself(const KelCharacter& ch, const KelCIH* parent)
{
    // A null character never counts as nesting, even under a parent whose own character is null.
    if (ch.IsNull()) return false;
    for (const KelCIH* p = parent; p != nullptr; p = p->pParent) {
        const KelCharacterInst* const data = p->getCharacterInst();
        // The list head's data is a sentinel, so it is ruled out by address before pCharacter is
        // read.
        if (data != nullptr && data != kKelDisplayListHeadData && data->pCharacter == ch) return true;
    }
    return false;
}

KelVirtualFunctionTable_Indices CharTypeToKelVFT(KelCharacterType type)
{
    switch (type) {
        case KelCharacterType_Shape:
            return KelVFT_CharacterShapeInst;
        case KelCharacterType_Text:
            return KelVFT_CharacterTextInst;
        case KelCharacterType_Button:
            return KelVFT_CharacterButtonInst;
        case KelCharacterType_Sprite:
            return KelVFT_CharacterSpriteInst;
        default:
            return KelVFT_None;
    }
}

KelDisplayListState::KelDisplayListState() : pHead(new KelCIH(KelVFT_DisplayListHead, kKelDisplayListHeadData, nullptr))
{
    // The depth marks the head but does not keep it first. findInst compares only the entries
    // behind it, so an instance at depth -5 still lands after the head.
    pHead->setDepth(-1);
    pHead->AddRef();
}

// The head goes with its last reference rather than at once: inside a
// collection deletions wait for the collector, which may be walking to it.
KelDisplayListState::~KelDisplayListState()
{
    // The sentinel is no instance data of the head's own, so it is detached before the handle can
    // be disposed of.
    pHead->pData = nullptr;
    pHead->setGCRoot(0);
    pHead->Release();
}

KelDisplayList::KelDisplayList() : pState(new KelDisplayListState()) {}

KelDisplayList::~KelDisplayList()
{
    PreDestroy();
}

KelCIH* KelDisplayList::GetHead() const
{
    return pState != nullptr ? pState->pHead : nullptr;
}

KelCIH* KelDisplayList::GetFirst() const
{
    const KelCIH* const head = GetHead();
    return head != nullptr ? head->pNext : nullptr;
}

void KelDisplayList::findInst(int depth, const OvStringC* name, KelCIH** prev, KelCIH** found) const
{
    *prev = nullptr;
    *found = nullptr;
    KelCIH* const head = GetHead();
    if (head == nullptr) return;
    if (name != nullptr) {
        for (KelCIH* p = head->pNext; p != nullptr; p = p->pNext) {
            // Defined instances are passed over even when the name matches. The one found may sit
            // at a depth other than the one asked for, and prev is then its neighbour, not the
            // place where depth belongs.
            if (p->getIsDefined() || !(p->mMyName == *name)) continue;
            *prev = p->pPrev;
            *found = p;
            return;
        }
    }
    // With instances at 1, 5 and 9, depth 5 gives prev 1 and found 5, depth 7 gives prev 5 and
    // nothing found, and depth 20 gives prev 9. Where several share a depth, the first is found
    // and a new one would go in front of it.
    KelCIH* before = head;
    while (before->pNext != nullptr && before->pNext->getDepth() < depth) before = before->pNext;
    *prev = before;
    if (before->pNext != nullptr && before->pNext->getDepth() == depth) *found = before->pNext;
}

// Neither depth order nor an earlier link is checked: prev has to be the right neighbour and cih
// has to be unlinked. The old prev->pNext is read before it is overwritten, otherwise the rest of
// the list would be lost.
void KelDisplayList::insert(KelCIH* prev, KelCIH* cih)
{
    cih->pNext = prev->pNext;
    cih->pPrev = prev;
    if (prev->pNext != nullptr) prev->pNext->pPrev = cih;
    prev->pNext = cih;
    cih->AddRef();
}

void KelDisplayList::insert(int depth, KelCIH* cih)
{
    KelCIH* prev = nullptr;
    KelCIH* found = nullptr;
    findInst(depth, nullptr, &prev, &found);
    // On a list torn down the handle is left as it was, with no reference taken and its depth
    // unchanged.
    if (prev == nullptr) return;
    insert(prev, cih);
    cih->setDepth(depth);
}

KelCIH* KelDisplayList::insert(int depth, KelVirtualFunctionTable_Indices kind, KelCharacterInst* data)
{
    auto* const cih = new KelCIH(kind, data, nullptr);
    cih->setDepth(depth);
    KelCIH* prev = nullptr;
    KelCIH* found = nullptr;
    findInst(depth, nullptr, &prev, &found);
    if (prev == nullptr) {
        // A list torn down takes nothing: the new handle goes at once, leaving the data to the caller.
        cih->pData = nullptr;
        // Raising the count first lets the Release bring it back to zero, which disposes of the
        // handle.
        cih->AddRef();
        cih->Release();
        return nullptr;
    }
    insert(prev, cih);
    return cih;
}

void KelDisplayList::remove(KelCIH* cih)
{
    // The list's reference stays on the handle. A caller that links it again gives the extra one
    // back, as instantiateCharacter does, and clear releases it for undefined instances.
    cih->Unlink();
}

// Ends in one of three ways: a defined instance is kept with its data, an undefined one of the
// given name gets new data, or a new handle is linked. The out pointer is cleared first, so each
// early return reads as nothing placed.
void KelDisplayList::instantiateCharacter(int depth, KelCharacter ch, const OvStringC* name, KelCIH* parent,
                                          int replace, int clipDepth, KelCIH** out, int* outIsNew)
{
    *out = nullptr;
    *outIsNew = 0;
    // These refusals come before the lookup, so even with replace set a refused placement leaves
    // the instance at that depth alone.
    if (!KelCIH::DepthFits(depth) || GetHead() == nullptr || NestsTooDeep(ch, parent)) return;
    KelCIH* prev = nullptr;
    KelCIH* found = nullptr;
    findInst(depth, name, &prev, &found);

    KelCIH* reuse = nullptr;
    KelCIH* handle = nullptr;
    // With replace, nothing is kept or reused. A defined instance is removed, an undefined one
    // stays linked because removeObject passes over it, and a new handle is made in both cases.
    if (found != nullptr && replace != 0) {
        removeObject(found);
        found = nullptr;
    }
    if (found != nullptr && !found->getIsDefined()) {
        // An undefined instance found only by its depth is not taken back. The new handle is then
        // linked in front of it at the same depth.
        if (name != nullptr && *name == found->mMyName) reuse = found;
    } else if (found != nullptr) {
        handle = found;
    }

    if (handle == nullptr) {
        KelCharacterInst* const data = MakeInstance(ch);
        if (data == nullptr) return;
        // Under a clip on frame 4 this records 4. Without a clip parent it records -1.
        data->nCreatedOnFrame = IsClipParent(parent) ? ParentFrame(parent) : -1;
        const KelVirtualFunctionTable_Indices kind = InstanceKind(ch.GetType());
        if (reuse == nullptr) {
            // Looks the position up again instead of using prev, which the removal above may have
            // made stale.
            handle = insert(depth, kind, data);
            if (handle == nullptr) {
                // The refused insert detached the data from its handle, so it still belongs to
                // this function.
                delete data;
                return;
            }
        } else {
            // A handle taken back becomes the kind of its new data, whatever it was before.
            handle = reuse;
            handle->setIsDefined(true);
            handle->setVtblIndex(kind);
            // Found by name, the handle may sit at another depth and has to move to keep the list
            // sorted. Linking again adds a second reference, and the Release drops the one from
            // the old link. It comes last so that the count cannot reach zero in between.
            if (handle->getDepth() != depth) {
                remove(handle);
                insert(depth, handle);
                handle->Release();
            }
            delete handle->pData;
            handle->pData = data;
            handle->setGCRoot(1);
        }
        *outIsNew = 1;
    }

    // A clip whose construction left it no instance data takes no placing.
    KelCharacterInst* const instance = handle->pData;
    if (instance == nullptr) return;
    // A kept instance passes on the frame recorded when its data were made, not the parent's
    // current one.
    handle->setCreatedOnFrame(IsClipParent(parent) ? instance->nCreatedOnFrame : -1);
    if (name != nullptr) {
        handle->mMyName = *name;
        KelNativeHash* const members = parent != nullptr ? parent->getNativeHash() : nullptr;
        if (members != nullptr && name->GetLength() > 0) {
            const KelValue* const current = members->Lookup(name);
            // A member that already holds an instance keeps it, so of two children sharing a name
            // the first stays reachable by it. A missing member or a plain value is replaced.
            if (current == nullptr || !current->isCIH(true)) members->Set(name, handle);
        }
    }
    if (*outIsNew != 0) {
        if (handle->isSpriteInst(false) || handle->isButtonInst(false)) AppendNewInst(handle);
        if (handle->isTextInst()) TakeInitialText(handle, ch, parent);
    }
    // The new parent gains its reference before the old one loses its own. They are often the same
    // handle, and the other order could drop its last reference.
    if (parent != nullptr) parent->AddRef();
    KelCIH* const oldParent = handle->pParent;
    handle->pParent = parent;
    if (oldParent != nullptr) oldParent->Release();
    // This also writes over the character of a kept instance, which is why placeObject reads the
    // old one before calling here.
    instance->pCharacter = ch;
    instance->nClipDepth = clipDepth;
    // Runs for a kept button as well, so placing it again puts it back in its up state.
    if (ch.GetType() == KelCharacterType_Button) handle->gotoState(KelCharacterButtonRecordState_Up);
    *out = handle;
}

// A given existing handle is only changed, never looked up or replaced. Null transforms or actions
// leave what the handle already has.
KelCIH* KelDisplayList::placeObject(KelCIH* existing, int depth, KelCharacter ch, const OvStringC* name, KelCIH* parent,
                                    int replace, int clipDepth, const KelCXForm* cxform, const KelMatrix* matrix,
                                    KelEventActionSet* actions, float ratio, KelValue* initObject)
{
    KelCIH* handle = existing;
    int isNew = 0;
    bool newCharacter = false;
    if (handle == nullptr) {
        // Has to be read before the call below overwrites it. If a kept instance of character A is
        // placed as B, newCharacter becomes true; placed as A again, it stays false.
        const KelCharacter before = DefinedCharacterAt(*this, depth, name);
        instantiateCharacter(depth, ch, name, parent, replace, clipDepth, &handle, &isNew);
        const KelCharacterInst* const placed = handle != nullptr ? handle->getCharacterInst() : nullptr;
        newCharacter = placed != nullptr && (isNew != 0 || !(placed->pCharacter == before));
    }
    if (handle == nullptr) return nullptr;
    if (cxform != nullptr) handle->cxform = *cxform;
    if (matrix != nullptr) handle->matrix = *matrix;
    KelCharacterSpriteInstBase* const sprite = handle->getSpritePart();
    if (actions != nullptr && sprite != nullptr) sprite->pClipActions = actions;
    if (handle->isMorphInst()) static_cast<KelCharacterMorphInst*>(handle->pData)->fRatio = ratio;
    // The clip actions have to be stored by now, because this call reads their triggers. The
    // transforms are set too, so script run by the events sees the clip in its place.
    if (isNew != 0) _addToSetCaches(handle, 1);
    // The events may have replaced the clip's instance data, so from here on sprite is only tested
    // for null and not read through.
    if (sprite != nullptr) {
        if (initObject != nullptr && initObject->getIsDefined()) CopyInitObject(handle, initObject);
        // Association ticks the clip and runs its class constructor: a move,
        // or a placement that leaves the character as it was, would play the
        // clip at double speed and build its object again every frame.
        if (newCharacter) handle->associateInstToClass();
    }
    return handle;
}

KelCIH* KelDisplayList::placeObjectNCXForm(KelCIH* existing, int depth, KelCharacter ch, const OvStringC* name,
                                           KelCIH* parent, int replace, int clipDepth, const uint32_t* ncxform,
                                           const KelMatrix* matrix, KelEventActionSet* actions, float ratio)
{
    KelCXForm cxform{};
    if (ncxform != nullptr) cxform = _convertToCXForm(ncxform[0], ncxform[1]);
    // Without packed words a null goes on instead of the zeroed local, whose zero scales would
    // wipe out the colours the handle already shows.
    return placeObject(existing, depth, ch, name, parent, replace, clipDepth, ncxform != nullptr ? &cxform : nullptr,
                       matrix, actions, ratio, nullptr);
}

// A scale of 0x80FF00FF gives alpha 128/255, about 0.5, red 1.0, green 0 and blue 1.0. The bytes
// are unsigned, so a bias can add intensity but never take it away.
KelCXForm KelDisplayList::_convertToCXForm(uint32_t nScale, uint32_t nBias)
{
    KelCXForm cxform{};
    for (uint32_t i = 0; i < 4; ++i) {
        const uint32_t shift = 24 - 8 * i;
        cxform.scale[i] = static_cast<float>((nScale >> shift) & 0xFFu) / 255.0f;
        cxform.translate[i] = static_cast<float>((nBias >> shift) & 0xFFu) / 255.0f;
    }
    return cxform;
}

void KelDisplayList::placeObject(const KelControl& control, KelCIH* parent)
{
    const KelPseudoData_t pd(control, 0, KelCharacter());
    const uint32_t flags = pd.eFlags;
    const int32_t depth = control.Get<P, P::nDepth>();
    const uint32_t* const ncxform = (flags & KelPlaceObjectFlag_CXForm) != 0 ? pd.ncxform : nullptr;
    const KelMatrix* const matrix = (flags & KelPlaceObjectFlag_Matrix) != 0 ? &pd.matrix : nullptr;
    if ((flags & KelPlaceObjectFlag_Character) == 0) {
        // A record with neither character nor move asks for nothing. A move that finds no instance
        // at its depth goes on as a placement with the record's character ID.
        if ((flags & KelPlaceObjectFlag_Move) == 0) return;
        KelCIH* prev = nullptr;
        KelCIH* found = nullptr;
        findInst(depth, nullptr, &prev, &found);
        if (found != nullptr) {
            if (found->getASChanged() == 0) {
                // Depth, character and clip depth are fillers here, since the handle is given. The
                // transforms, actions and ratio do take effect.
                placeObjectNCXForm(found, 0, KelCharacter(), nullptr, parent, 0, -1, ncxform, matrix, pd.pActions,
                                   pd.fRatio);
            }
            return;
        }
    }
    const KelCharacterInst* const owner = parent != nullptr ? parent->pData : nullptr;
    if (owner == nullptr || owner == kKelDisplayListHeadData) return;
    // The ID is looked up in the animation that the parent's character belongs to, so a parent
    // without real instance data has nowhere to look and was turned away above.
    const KelCharacter ch =
        owner->pCharacter.GetParentAnim().GetAnimation().GetCharacter(control.Get<P, P::nCharacterID>());
    if (PlacesItself(ch, parent)) return;
    const char* const text =
        (flags & KelPlaceObjectFlag_Name) != 0 ? control.ResolveString(control.Get<P, P::szName>()) : nullptr;
    const OvStringC name(text != nullptr ? text : "");
    // Passing replace as 0 lets a timeline that runs over the same record again keep the instance
    // already there instead of building it anew.
    placeObjectNCXForm(nullptr, depth, ch, text != nullptr ? &name : nullptr, parent, 0,
                       control.Get<P, P::nClipDepth>(), ncxform, matrix, pd.pActions, pd.fRatio);
}

KelCIH* KelDisplayList::placeObject(const KelPseudoCIH_t* entry, KelCIH* parent)
{
    const KelPseudoData_t& pd = entry->pd;
    if (PlacesItself(pd.pCharacter, parent)) return nullptr;
    const char* const text = entry->GetName();
    const OvStringC name(text != nullptr ? text : "");
    const uint32_t* const ncxform = (pd.eFlags & KelPlaceObjectFlag_CXForm) != 0 ? pd.ncxform : nullptr;
    const KelMatrix* const matrix = (pd.eFlags & KelPlaceObjectFlag_Matrix) != 0 ? &pd.matrix : nullptr;
    // The clip depth is the record's low 16 bits, signed.
    const int32_t clipDepth = static_cast<int16_t>(static_cast<uint16_t>(pd.nClipDepth));
    // A stored clip depth of 0xFFFF arrives here as -1, which is no mask, while 0x0005 stays 5.
    // Replace is 1, so an instance already at that depth is removed first.
    KelCIH* const handle = placeObjectNCXForm(nullptr, entry->nDepth, pd.pCharacter, text != nullptr ? &name : nullptr,
                                              parent, 1, clipDepth, ncxform, matrix, pd.pActions, pd.fRatio);
    // Overrides the frame instantiateCharacter took from the parent, since a replayed entry
    // carries the frame that really placed it.
    if (handle != nullptr) handle->setCreatedOnFrame(pd.nFrameCreated);
    return handle;
}

void KelDisplayList::removeObject(KelCIH* cih)
{
    if (cih == nullptr || !cih->getIsDefined()) return;
    KelNativeHash* const members = cih->pParent != nullptr ? cih->pParent->getNativeHash() : nullptr;
    // The name is cleared only when it still leads to this instance. A script value or another
    // child of the same name stays in place.
    if (members != nullptr && cih->mMyName.GetLength() > 0 && members->Lookup(&cih->mMyName) == cih) {
        members->Unset(&cih->mMyName);
    }
    // Unlinking comes before Remove so that whatever the removal sets off no longer meets the
    // instance in the list.
    remove(cih);
    cih->Remove();
}

void KelDisplayList::removeObject(int depth)
{
    KelCIH* prev = nullptr;
    KelCIH* found = nullptr;
    findInst(depth, nullptr, &prev, &found);
    removeObject(found);
}

void KelDisplayList::removeClonedObject(KelCIH* cih)
{
    if (cih == nullptr) return;
    KelCIH* prev = nullptr;
    KelCIH* found = nullptr;
    findInst(cih->getDepth(), nullptr, &prev, &found);
    // Goes by depth rather than by handle: what is removed is the first instance this list has at
    // cih's depth.
    removeObject(found);
}

// Starts again from the first instance each time: an unload handler may
// remove any other instance of the list. An undefined instance still
// linked gives the list's reference back as it goes.
void KelDisplayList::clear(bool flag)
{
    for (KelCIH* p = GetFirst(); p != nullptr; p = GetFirst()) {
        // Keeps the instance alive through its removal, because the steps after it still use it.
        p->AddRef();
        if (!p->getIsDefined()) {
            remove(p);
            p->Release();
        } else {
            removeObject(p);
        }
        if (flag) {
            p->setGCRoot(0);
            p->ClearCIH(true);
        }
        // Queued values are let go between removals, but only while the interpreter's stack is
        // empty and so cannot still refer to them.
        if (gpValuesToRelease != nullptr && gpValuesToRelease->GetNumValues() > 0 &&
            gKelActionInterpreter.stack.size() == 0) {
            gpValuesToRelease->ReleaseValues();
        }
        p->Release();
    }
}

void KelDisplayList::PreDestroy()
{
    if (pState == nullptr) return;
    // Clearing needs the head, so it comes before the state is deleted. With pState null
    // afterwards, later lookups and inserts find no list and a second call does nothing.
    clear(false);
    delete pState;
    pState = nullptr;
}

void KelDisplayList::tick()
{
    for (KelCIH* p = GetFirst(); p != nullptr;) {
        // A tick can run script that removes this very instance. The hold lasts until pNext has
        // been read, and as that is read after the tick, an instance linked directly behind is
        // ticked in the same pass.
        const KelCIHHold held(p);
        if (p->isSpriteInstBase(false) || p->isButtonInst(false)) p->tick();
        p = p->pNext;
    }
}

void KelDisplayList::_addToSetCaches(KelCIH* cih, int initEvents)
{
    if (gpPool != nullptr && cih->isButtonInst(false) && !gpPool->buttonSet.has(cih)) gpPool->buttonSet.add(cih);
    KelCharacterSpriteInstBase* const sprite = cih->getSpritePart();
    if (sprite == nullptr || !cih->isSpriteInst(false)) return;
    bool keyEvents = false;
    // A block's whole trigger mask is recorded if it has at least one recorded flag. Triggers of
    // 0x81 pass both tests, so 0x81 is recorded and the clip joins the input set; 0x200 passes
    // neither.
    KelForEachEventAction(sprite->pClipActions, [&](const KelEventActionView& block) {
        if ((block.nTriggers & kRecordedClipEvents) != 0) sprite->SetClipAction(block.nTriggers);
        if ((block.nTriggers & kKeyEvents) != 0) keyEvents = true;
    });
    if (keyEvents && gpPool != nullptr && !gpPool->inputSet.has(cih)) gpPool->inputSet.add(cih);
    if (initEvents == 0) return;
    // The events may remove the clip, so it is held until the end. Both flags are set only while
    // Initialize and then Construct are queued.
    const KelCIHHold held(cih);
    sprite->SetClipAction(kEventInitialize | kEventConstruct);
    cih->queueClipEvents(kEventInitialize, 0, 1);
    cih->queueClipEvents(kEventConstruct, 0, 1);
    // The events run script at once, which may have given the clip other instance data or none.
    if (KelCharacterSpriteInstBase* const after = cih->getSpritePart())
        after->RemoveClipAction(kEventInitialize | kEventConstruct);
}

void KelDisplayList::AppendNewInst(KelCIH* cih)
{
    // When the instance cannot be listed, no reference is taken either, so there is none to give
    // back.
    if (gpPool == nullptr || gpPool->nNewInsts >= gpPool->apNewInsts.size()) return;
    cih->AddRef();
    gpPool->apNewInsts[gpPool->nNewInsts++] = cih;
}
