// The clip methods a script calls on a handle: timeline navigation,
// building and removing instances, depths and masks, geometry, dragging
// and loading. Argument i lies at depth i of the interpreter's stack; a
// script depth d is display-list depth d + 16384. Every method answers
// undefined unless it says otherwise, and a wrong argument count does
// nothing.
#include "target/external/kel/source/Kel/KelCharacterInstMethods.h"

#include "target/external/kel/include/kel/KelUserFunctions.h"
#include "target/external/kel/source/Kel/Display/KelRenderingContext.h"
#include "target/external/kel/source/Kel/KelActionInterpreter.h"
#include "target/external/kel/source/Kel/KelCIH.h"
#include "target/external/kel/source/Kel/KelCharacterInst.h"
#include "target/external/kel/source/Kel/KelFile.h"
#include "target/external/kel/source/Kel/KelLinker.h"
#include "target/external/kel/source/Kel/KelObject/KelNativeMethodCache.h"
#include "target/external/kel/source/Kel/KelObject/KelObject.h"
#include "target/external/kel/source/Kel/KelPlayer.h"
#include "target/external/kel/source/Kel/KelRuntimeRecord.h"
#include "target/external/kel/source/Kel/KelSpriteMembers.h"
#include "target/external/kel/source/Kel/KelValue/KelFloat.h"
#include "target/external/kel/source/Kel/KelValue/KelInteger.h"
#include "target/external/kel/source/Kel/KelValue/KelNativeHash.h"
#include "target/external/kel/source/Kel/KelValue/KelNone.h"

#include <cstdint>

namespace {

// Written to all four limit slots by sMethod_startDrag before it reads the arguments, so a drag
// started without limits carries this value in each of them.
constexpr float kNoDragLimit = -9999.0f;
// Goes into both the record and the placed instance of a new text field, so the two agree on the
// size from the start.
constexpr float kNewFieldFontHeight = 12.0f;
constexpr uint32_t kNewFieldBorderColour = 0xFF000000u;
constexpr uint32_t kNewFieldBackColour = 0xFFFFFFFFu;

KelActionInterpreter& Interp()
{
    return gKelActionInterpreter;
}

KelValue* Arg(int i, int nArgs)
{
    return Interp().argumentAt(i, nArgs);
}

// The common guard of the methods below: a null value, or one that fails isCIH(false), gives null.
// Callers test the result and then answer undefined or their own zero value.
KelCIH* DefinedHandle(KelValue* value)
{
    return value != nullptr && value->isCIH(false) ? static_cast<KelCIH*>(value) : nullptr;
}

// Dereferences value without a test, so callers must pass a real argument.
OvStringC TextOf(const KelValue* value)
{
    OvStringC text;
    value->toString(text);
    return text;
}

// The display-list depth of a script depth; false when it cannot be stored.
bool ScriptDepth(const KelValue* value, int32_t* depth)
{
    // The sum is formed in 64 bits because a large script depth would overflow 32: 2147483647 +
    // 16384 does not fit an int32_t. Script depth 5 becomes 16389, and -16384 becomes 0.
    const int64_t listDepth = int64_t(value->toInteger()) + kKelScriptDepthBase;
    // On failure *depth is left as it was, so callers have to look at the result before using it.
    if (!KelCIH::DepthFits(listDepth)) return false;
    *depth = int32_t(listDepth);
    return true;
}

// Accepts null, so the result of DefinedHandle or PlaceOn can be passed straight in. The cast
// relies on the isTextInst test before it.
KelCharacterTextInst* TextPart(KelCIH* h)
{
    return h != nullptr && h->isTextInst() && h->getCharacterInst() != nullptr
               ? static_cast<KelCharacterTextInst*>(h->getCharacterInst())
               : nullptr;
}

KelValue* sMethod_gotoAndPlay(KelValue* self, int argumentCount)
{
    return _gotoAndX(self, argumentCount, 1);
}

KelValue* sMethod_gotoAndStop(KelValue* self, int argumentCount)
{
    return _gotoAndX(self, argumentCount, 0);
}

// Shared by play and stop. It changes only the playing flag and does not move the frame. A handle
// without a timeline is left alone.
KelValue* Playing(KelValue* self, bool playing)
{
    const KelCIH* const h = DefinedHandle(self);
    if (KelCharacterSpriteInstBase* const sprite = h != nullptr ? h->getSpritePart() : nullptr) {
        sprite->setIsPlaying(playing);
    }
    return gpUndefinedValue;
}

KelValue* sMethod_play(KelValue* self, int)
{
    return Playing(self, true);
}

KelValue* sMethod_stop(KelValue* self, int)
{
    return Playing(self, false);
}

// Handles without a timeline have no frame to step from: nothing happens.
KelValue* Step(KelValue* self, int by)
{
    KelCIH* const h = DefinedHandle(self);
    KelCharacterSpriteInstBase* const sprite = h != nullptr ? h->getSpritePart() : nullptr;
    if (sprite == nullptr) return gpUndefinedValue;
    // Keeps h referenced across the jump, because h is used again on the next line.
    const KelCIHHold hold(h);
    // nFrame counts from 0 and is passed on directly, unlike the script's frame numbers in
    // _gotoAndX, which count from 1. On nFrame 4, nextFrame asks for 5 and prevFrame for 3.
    h->jumpToFrame(sprite->nFrame + by);
    // The sprite part is fetched again instead of reusing the earlier pointer, since the jump may
    // have changed what h holds. Both step methods leave the clip stopped.
    if (KelCharacterSpriteInstBase* const after = h->getSpritePart()) after->setIsPlaying(false);
    return gpUndefinedValue;
}

KelValue* sMethod_nextFrame(KelValue* self, int)
{
    return Step(self, 1);
}

KelValue* sMethod_prevFrame(KelValue* self, int)
{
    return Step(self, -1);
}

// Places ch on h's list with replace at the depth under the name; null
// when h has no list or nothing was placed.
KelCIH* PlaceOn(KelCIH* h, KelCharacter ch, const OvStringC& name, int32_t depth, KelValue* initObject)
{
    KelDisplayList* const list = h->getDisplayList();
    if (list == nullptr) return nullptr;
    return list->placeObject(nullptr, depth, ch, &name, h, 1, -1, nullptr, nullptr, nullptr, 0.0f, initObject);
}

// Arguments are linkage name, instance name, depth and an optional init object. The depth is
// checked and the character looked up before anything is placed, so a bad depth or an unknown
// linkage leaves the display list unchanged. Answers the new handle.
KelValue* sMethod_attachMovie(KelValue* self, int argumentCount)
{
    KelCIH* const h = DefinedHandle(self);
    int32_t depth = 0;
    if (h == nullptr || !ScriptDepth(Arg(2, argumentCount), &depth)) return gpUndefinedValue;
    const OvStringC linkage = TextOf(Arg(0, argumentCount));
    // Imports are allowed here, but findCharacterInLibrary applies that to the first handle of its
    // walk only, not to the parents.
    const KelCharacter ch = findCharacterInLibrary(h, &linkage, true);
    if (ch.IsNull()) return gpUndefinedValue;
    const KelCIHHold hold(h);
    KelValue* const initObject = argumentCount >= 4 ? Arg(3, argumentCount) : nullptr;
    KelCIH* const placed = PlaceOn(h, ch, TextOf(Arg(1, argumentCount)), depth, initObject);
    if (placed == nullptr) return gpUndefinedValue;
    // The new handle is used after the tick as the return value, so it is held while _tickNewInsts
    // runs.
    const KelCIHHold holdPlaced(placed);
    if (gpPool != nullptr) gpPool->_tickNewInsts();
    return placed;
}

// Arguments are the new name, the depth and an optional init object. The depth handed to
// _doCloneSprite is already a display-list depth, so the base must not be added again. The answer
// is whatever the clone call gives.
KelValue* sMethod_duplicateMovieClip(KelValue* self, int argumentCount)
{
    KelCIH* const h = DefinedHandle(self);
    int32_t depth = 0;
    if (h == nullptr || !ScriptDepth(Arg(1, argumentCount), &depth)) return gpUndefinedValue;
    KelValue* const initObject = argumentCount >= 3 ? Arg(2, argumentCount) : nullptr;
    return Interp()._doCloneSprite(h, nullptr, h, Arg(0, argumentCount), depth, initObject);
}

// Shared by removeMovieClip and removeTextField. The handle is first resolved through
// valueToObject, and the result, which need not be h, is what gets removed. object starts as null
// so that an unresolved handle ends in no removal.
KelValue* RemoveSelf(KelValue* self)
{
    KelCIH* const h = DefinedHandle(self);
    if (h == nullptr) return gpUndefinedValue;
    KelValue* object = nullptr;
    Interp().valueToObject(h, nullptr, h, &object);
    KelCIH* const target = DefinedHandle(object);
    // An instance is removed from its parent's list, not its own. A target without a parent, such
    // as a root, therefore stays where it is.
    KelDisplayList* const list =
        target != nullptr && target->pParent != nullptr ? target->pParent->getDisplayList() : nullptr;
    if (list != nullptr) list->removeClonedObject(target);
    return gpUndefinedValue;
}

KelValue* sMethod_removeMovieClip(KelValue* self, int)
{
    return RemoveSelf(self);
}

KelValue* sMethod_removeTextField(KelValue* self, int)
{
    return RemoveSelf(self);
}

// The file of the movie that defines h's character; null when none.
KelFile* MovieFileOf(const KelCIH* h)
{
    const KelCharacterInst* const data = h->getCharacterInst();
    return data != nullptr ? data->pCharacter.File() : nullptr;
}

// Makes a sprite character at run time, with no entry in the movie's character table, and places
// it under the given name and depth. Answers the new handle, or undefined when the placement
// fails.
KelValue* sMethod_createEmptyMovieClip(KelValue* self, int argumentCount)
{
    KelCIH* const h = DefinedHandle(self);
    int32_t depth = 0;
    // The count is tested first, so Arg(1) is read only when there are two arguments. Checking the
    // display list here also avoids allocating a record that could not be placed.
    if (argumentCount != 2 || h == nullptr || h->getDisplayList() == nullptr ||
        !ScriptDepth(Arg(1, argumentCount), &depth)) {
        return gpUndefinedValue;
    }
    uint8_t* const bytes = KelNewRuntimeRecord();
    if (bytes == nullptr) return gpUndefinedValue;
    // The type has to be stored before the record is placed, because it is what marks the bytes as
    // a sprite.
    StoredSet<KelCharacterLayout, KelCharacterLayout::eType>(bytes, KelCharacterType_Sprite);
    const KelCharacter record(bytes, MovieFileOf(h), -1);
    const KelCIHHold hold(h);
    KelCIH* const placed = PlaceOn(h, record, TextOf(Arg(0, argumentCount)), depth, nullptr);
    KelCharacterSpriteInstBase* const sprite = placed != nullptr ? placed->getSpritePart() : nullptr;
    // Placement may give nothing, or an instance that uses another character. In both cases no
    // instance found here refers to the new record, so it is freed. On success it must stay alive,
    // because the instance's pCharacter refers to it.
    if (sprite == nullptr || !(sprite->pCharacter == record)) {
        KelFreeRuntimeRecord(record);
        return gpUndefinedValue;
    }
    sprite->bCreatedDynamic = 1;
    return placed;
}

// The index of the first font character of the movie h's character belongs to; -1 when none.
int32_t FirstFont(const KelCIH* h)
{
    const KelCharacterInst* const data = h->getCharacterInst();
    if (data == nullptr) return -1;
    const KelCharacterAnimation movie = data->pCharacter.GetParentAnim().GetAnimation();
    for (int32_t i = 0; i < movie.GetCharacterCount(); ++i) {
        if (movie.GetCharacter(i).GetType() == KelCharacterType_Font) return i;
    }
    return -1;
}

// Arguments are name, depth, x, y, width and height. The values are written to a run-time record
// first, the record is placed, and the instance is then filled in from it and from the defaults.
// Unlike createEmptyMovieClip it answers undefined on success too.
KelValue* sMethod_createTextField(KelValue* self, int argumentCount)
{
    using T = KelCharacterTextLayout;
    KelCIH* const h = DefinedHandle(self);
    int32_t depth = 0;
    if (argumentCount != 6 || h == nullptr || h->getDisplayList() == nullptr ||
        !ScriptDepth(Arg(1, argumentCount), &depth)) {
        return gpUndefinedValue;
    }
    uint8_t* const bytes = KelNewRuntimeRecord();
    if (bytes == nullptr) return gpUndefinedValue;
    StoredSet<KelCharacterLayout, KelCharacterLayout::eType>(bytes, KelCharacterType_Text);
    // Only slots 2 and 3 of the bounds come from the arguments. Slots 0 and 1 keep what
    // KelNewRuntimeRecord left there. For a width of 100 and a height of 20 the slots hold 100 and
    // 20.
    StoredSetAt<T, T::rBounds>(bytes, 2, Arg(4, argumentCount)->toFloat());
    StoredSetAt<T, T::rBounds>(bytes, 3, Arg(5, argumentCount)->toFloat());
    // Stores -1 when the movie has no font.
    StoredSet<T, T::nFontID>(bytes, FirstFont(h));
    StoredSet<T, T::fFontHeight>(bytes, kNewFieldFontHeight);
    const KelCharacter record(bytes, MovieFileOf(h), -1);
    const KelCIHHold hold(h);
    KelCIH* const placed = PlaceOn(h, record, TextOf(Arg(0, argumentCount)), depth, nullptr);
    KelCharacterTextInst* const text = TextPart(placed);
    // The same ownership rule as in createEmptyMovieClip: the record is freed unless the placed
    // text instance really uses it.
    if (text == nullptr || !(text->pCharacter == record)) {
        KelFreeRuntimeRecord(record);
        return gpUndefinedValue;
    }
    text->bCreatedDynamic = true;
    text->bBorder = false;
    text->bBackground = false;
    text->nBorderColor = kNewFieldBorderColour;
    text->nBackColor = kNewFieldBackColour;
    // Copies all four slots from the record, so the instance starts with the same bounds as its
    // character.
    for (uint32_t i = 0; i < 4; ++i) text->rBounds[i] = StoredGetAt<T, T::rBounds>(bytes, i);
    text->fTextWidth = 0.0f;
    text->fTextHeight = 0.0f;
    text->nColour = 0;
    text->fFontSize = kNewFieldFontHeight;
    text->eAlignment = KelStringAlignment(record.Get<T, T::eAlignment>());
    text->nFontID = record.Get<T, T::nFontID>();
    text->eFlags = KelCharacterTextInst::kNewField;
    // The position is set on the placed handle through its properties and is not part of the
    // record's bounds.
    placed->setProceduralProperty(KelProp_X, Arg(2, argumentCount)->toFloat(), false);
    placed->setProceduralProperty(KelProp_Y, Arg(3, argumentCount)->toFloat(), false);
    return gpUndefinedValue;
}

// The inverse of ScriptDepth: list depth 16389 answers 5, and list depth 0 answers -16384. It
// tests isCIH(true) itself instead of going through DefinedHandle.
KelValue* sMethod_getDepth(KelValue* self, int)
{
    if (self == nullptr || !self->isCIH(true)) return gpUndefinedValue;
    return KelInteger::Create(static_cast<KelCIH*>(self)->getDepth() - kKelScriptDepthBase);
}

// Takes h off its place and puts it back at depth, the list's reference balanced.
void MoveTo(KelDisplayList& list, KelCIH* h, int32_t depth)
{
    list.remove(h);
    list.insert(depth, h);
    h->Release();
}

// The argument may be a handle, a sibling's name or a script depth. If it leads to a defined
// sibling, the two trade depths. A number that leads to none moves h there alone, and an unknown
// name or a foreign handle does nothing.
KelValue* sMethod_swapDepths(KelValue* self, int argumentCount)
{
    KelCIH* const h = DefinedHandle(self);
    KelDisplayList* const list = h != nullptr && h->pParent != nullptr ? h->pParent->getDisplayList() : nullptr;
    if (argumentCount != 1 || list == nullptr) return gpUndefinedValue;
    KelValue* const target = Arg(0, argumentCount);
    const bool isNumber = target->isInteger() || target->isFloat();
    int32_t depth = 0;
    // The range check comes before any change to the list, so a depth that cannot be stored leaves
    // both instances in place.
    if (isNumber && !ScriptDepth(target, &depth)) return gpUndefinedValue;
    KelCIH* other = nullptr;
    if (target->isCIH(true)) {
        other = static_cast<KelCIH*>(target);
    } else if (target->isString()) {
        const OvStringC name = TextOf(target);
        KelCIH* prev = nullptr;
        list->findInst(0, &name, &prev, &other);
    } else if (isNumber) {
        // Asking for the depth h already has ends here, which avoids taking h out and putting it
        // back for nothing.
        if (depth == h->getDepth()) return gpUndefinedValue;
        KelCIH* prev = nullptr;
        list->findInst(depth, nullptr, &prev, &other);
    }
    const KelCIHHold hold(h);
    // Only instances with the same parent can trade places, since both depths refer to this one
    // list.
    if (other != nullptr && other->getIsDefined() && other != h && other->pParent == h->pParent) {
        const KelCIHHold holdOther(other);
        // Both depths are read before the first removal. With h at 16389 and other at 16394, other
        // is taken out, h moves to the vacated 16394, and other then goes into 16389, so neither
        // insert meets the other instance.
        const int32_t mine = h->getDepth();
        const int32_t theirs = other->getDepth();
        list->remove(other);
        MoveTo(*list, h, theirs);
        list->insert(mine, other);
        // Balances the reference in the same way as MoveTo does for h. holdOther keeps the
        // instance alive up to this point.
        other->Release();
    } else if (isNumber) {
        MoveTo(*list, h, depth);
    }
    return gpUndefinedValue;
}

KelValue* sMethod_setMask(KelValue* self, int argumentCount)
{
    KelCIH* const h = DefinedHandle(self);
    KelCharacterInst* const data = h != nullptr ? h->getCharacterInst() : nullptr;
    if (argumentCount != 1 || data == nullptr) return gpUndefinedValue;
    KelValue* const argument = Arg(0, argumentCount);
    if (KelCIH* const mask = DefinedHandle(argument)) {
        const int32_t old = mask->getDepth();
        mask->setDepth(h->getDepth());
        data->nClipDepth = old + 1;
    } else if (argument == gpUndefinedValue) {
        data->nClipDepth = -1;
    }
    return gpUndefinedValue;
}

// Answers a new object with xMin, xMax, yMin and yMax. An explicit undefined argument answers
// undefined, while any other argument that is not a usable handle falls back to the clip itself as
// the space.
KelValue* sMethod_getBounds(KelValue* self, int argumentCount)
{
    KelCIH* const h = DefinedHandle(self);
    if (h == nullptr || argumentCount >= 2) return gpUndefinedValue;
    if (argumentCount == 1 && Arg(0, argumentCount)->isUndefined()) return gpUndefinedValue;
    const KelCIH* space = argumentCount == 1 ? DefinedHandle(Arg(0, argumentCount)) : nullptr;
    if (space == nullptr) space = h;
    KelRect r;
    h->getBoundingRect(&r);
    auto* const bounds = new KelObject(KelVFT_Object, 8);
    const auto put = [bounds](const char* name, float value) {
        const OvStringC key(name);
        bounds->Set(&key, KelFloat::Create(value));
    };
    // The space's translation is subtracted from each edge. A left edge of 30 with tx 10 gives an
    // xMin of 20.
    put("xMin", r.fLeft - space->matrix.tx);
    put("xMax", r.fRight - space->matrix.tx);
    put("yMin", r.fTop - space->matrix.ty);
    put("yMax", r.fBottom - space->matrix.ty);
    return bounds;
}

// The comparisons include the edges, so rectangles that merely touch overlap: a right edge of 50
// against a left edge of 50 counts.
bool Overlap(const KelRect& a, const KelRect& b)
{
    return a.fLeft <= b.fRight && b.fLeft <= a.fRight && a.fTop <= b.fBottom && b.fTop <= a.fBottom;
}

// With one argument it compares bounding rectangles. With two or three it tests the point x, y. It
// always answers an integer, 0 or 1 on the rectangle paths, and a wrong count or an unusable
// handle answers 0, not undefined.
KelValue* sMethod_hitTest(KelValue* self, int argumentCount)
{
    KelCIH* const h = DefinedHandle(self);
    int hit = 0;
    if (h != nullptr && argumentCount == 1) {
        if (const KelCIH* const target = DefinedHandle(Arg(0, argumentCount))) {
            KelRect mine;
            KelRect theirs;
            h->getBoundingRect(&mine);
            target->getBoundingRect(&theirs);
            hit = Overlap(mine, theirs) ? 1 : 0;
        }
    } else if (h != nullptr && (argumentCount == 2 || argumentCount == 3)) {
        const float x = Arg(0, argumentCount)->toFloat();
        const float y = Arg(1, argumentCount)->toFloat();
        // A true third argument leaves the decision to the host's point test. Without that
        // callback the answer is 0, and the bounding rectangle is not tried instead.
        if (argumentCount == 3 && Arg(2, argumentCount)->toBool()) {
            hit = gKelFuncs.pfnPointHitTest != nullptr ? gKelFuncs.pfnPointHitTest(x, y, h) : 0;
        } else {
            KelRect r;
            h->getBoundingRect(&r);
            hit = x >= r.fLeft && x <= r.fRight && y >= r.fTop && y <= r.fBottom ? 1 : 0;
        }
    }
    return KelInteger::Create(hit);
}

// The arguments are a flag followed by up to four limits. The drag state is kept in one matrix: a,
// b, c and d hold the limits, and tx and ty the distance from the clip's origin to the mouse.
KelValue* sMethod_startDrag(KelValue* self, int argumentCount)
{
    KelCIH* const h = DefinedHandle(self);
    if (h == nullptr || gpPool == nullptr) return gpUndefinedValue;
    gpPool->SetDragMC(h);
    KelMatrix& drag = gpPool->mDragPos;
    drag = KelMatrix{kNoDragLimit, kNoDragLimit, kNoDragLimit, kNoDragLimit, 0.0f, 0.0f};
    // Without a true flag the distance is kept, so the clip does not jump to the mouse. With the
    // mouse at x 120 and the clip at 100, tx becomes 20. With a true flag both stay 0.
    if (argumentCount < 1 || !Arg(0, argumentCount)->toBool()) {
        drag.tx = float(gpPool->nXMousePos) - h->matrix.tx;
        drag.ty = float(gpPool->nYMousePos) - h->matrix.ty;
    }
    // Once any limit is given, all four are replaced and the missing ones become 0. With three
    // arguments, a and b are read from the stack while c and d are 0.
    if (argumentCount >= 2) {
        float* const limits[4] = {&drag.a, &drag.b, &drag.c, &drag.d};
        for (int i = 0; i < 4; ++i) *limits[i] = i + 1 < argumentCount ? Arg(i + 1, argumentCount)->toFloat() : 0.0f;
    }
    return gpUndefinedValue;
}

// Rewrites the x and y of the given point object in place. A missing coordinate counts as 0.
KelValue* sMethod_localToGlobal(KelValue* self, int argumentCount)
{
    const KelCIH* const h = DefinedHandle(self);
    KelNativeHash* const point = argumentCount == 1 ? Arg(0, argumentCount)->GetNativeHashVirtual() : nullptr;
    if (h == nullptr || point == nullptr) return gpUndefinedValue;
    const OvStringC xKey("x");
    const OvStringC yKey("y");
    const KelValue* const xValue = point->Lookup(&xKey);
    const KelValue* const yValue = point->Lookup(&yKey);
    float x = xValue != nullptr ? xValue->toFloat() : 0.0f;
    float y = yValue != nullptr ? yValue->toFloat() : 0.0f;
    // Applies the clip's own matrix first and then each parent's, up to the root. With a plain
    // shift of 10 in h and a parent with scale 2 and shift 5, x = 3 becomes 13 and then 31.
    for (const KelCIH* p = h; p != nullptr; p = p->pParent) {
        const KelMatrix& m = p->matrix;
        // The new x is kept aside because the formula for y still needs the old one.
        const float mappedX = m.a * x + m.c * y + m.tx;
        y = m.b * x + m.d * y + m.ty;
        x = mappedX;
    }
    point->Set(&xKey, KelFloat::Create(x));
    point->Set(&yKey, KelFloat::Create(y));
    return gpUndefinedValue;
}

// The linker is given the clip's path as text, not the handle, so the target is identified by
// name. Without a linker nothing happens.
void LoadInto(KelCIH* h, const OvStringC& movie)
{
    if (gpLinker == nullptr) return;
    OvStringC path;
    KelActionInterpreter::getName(h, path);
    gpLinker->Load(movie, path);
}

KelValue* sMethod_loadMovie(KelValue* self, int argumentCount)
{
    KelCIH* const h = DefinedHandle(self);
    if (h == nullptr) return gpUndefinedValue;
    const OvStringC url = TextOf(Arg(0, argumentCount));
    // A URL that KelIsMovieUrl does not accept is ignored. Otherwise only the movie name taken
    // from it reaches the linker.
    if (KelIsMovieUrl(url)) LoadInto(h, KelMovieNameOfUrl(url));
    return gpUndefinedValue;
}

KelValue* sMethod_unloadMovie(KelValue* self, int)
{
    if (KelCIH* const h = DefinedHandle(self)) LoadInto(h, OvStringC(""));
    return gpUndefinedValue;
}

KelValue* sMethod_loadVariables(KelValue* self, int argumentCount)
{
    KelCIH* const h = DefinedHandle(self);
    if (h == nullptr || argumentCount < 1) return gpUndefinedValue;
    const OvStringC url = TextOf(Arg(0, argumentCount));
    // Held while the pairs are assigned: the assignments may drop its last other holder.
    const KelCIHHold hold(h);
    Interp().loadVariables(h, nullptr, &url);
    return gpUndefinedValue;
}

// slot selects which host callback to ask, so both byte counters share this code. Handles that are
// not animation instances, a missing file and an unset callback all answer 0 as a float, not
// undefined.
KelValue* Bytes(KelValue* self, int (*KelUserFunctions::*slot)(char*, KelGetBytesEnum))
{
    const KelCIH* const h = DefinedHandle(self);
    const KelFile* const file = h != nullptr && h->isAnimationInst(false) ? MovieFileOf(h) : nullptr;
    const auto host = gKelFuncs.*slot;
    if (file == nullptr || host == nullptr) return KelFloat::Create(0.0f);
    // The slot's signature takes a writable name; the host only reads it.
    return KelFloat::Create(float(host(const_cast<char*>(file->GetName().c_str()), KelGetBytesEnum_MovieClip)));
}

KelValue* sMethod_getBytesLoaded(KelValue* self, int)
{
    return Bytes(self, &KelUserFunctions::pfnGetBytesLoaded);
}

KelValue* sMethod_getBytesTotal(KelValue* self, int)
{
    return Bytes(self, &KelUserFunctions::pfnGetBytesTotal);
}

KelValue* sMethod_setTextFormat(KelValue* self, int argumentCount)
{
    KelCharacterTextInst* const text = TextPart(DefinedHandle(self));
    if (text != nullptr && argumentCount >= 1 && argumentCount <= 3) text->setTextFormat(Arg(0, argumentCount));
    return gpUndefinedValue;
}

KelValue* sMethod_getNewTextFormat(KelValue* self, int argumentCount)
{
    KelCharacterTextInst* const text = TextPart(DefinedHandle(self));
    return text != nullptr && argumentCount == 0 ? text->getNewTextFormat() : gpUndefinedValue;
}

// Passes the argument count on, since getTextFormat reads the arguments itself. getNewTextFormat,
// by contrast, accepts no arguments at all.
KelValue* sMethod_getTextFormat(KelValue* self, int argumentCount)
{
    KelCharacterTextInst* const text = TextPart(DefinedHandle(self));
    return text != nullptr ? text->getTextFormat(argumentCount) : gpUndefinedValue;
}

// Ids 100..127 but getURL, which has no method object.
constexpr int kMethods = kSprite_localToGlobal - kSprite_attachMovie;
// constinit makes the compiler insist on static initialization, so the table does not depend on
// the order in which other globals are constructed.
constinit KelNativeMethods<kMethods> sSpriteMethods{KelNativeClass_CharacterInst};

// The order must follow the method ids with getURL left out, because KelSpriteMethod finds an
// entry by position alone. A new method needs its id and its entry at matching places.
constexpr KelNativeFunction::Entry kMethodOfSlot[kMethods] = {
    sMethod_attachMovie,
    sMethod_duplicateMovieClip,
    sMethod_gotoAndPlay,
    sMethod_gotoAndStop,
    sMethod_loadMovie,
    sMethod_loadVariables,
    sMethod_play,
    sMethod_prevFrame,
    sMethod_removeMovieClip,
    sMethod_stop,
    sMethod_getBytesLoaded,
    sMethod_getBytesTotal,
    sMethod_nextFrame,
    sMethod_createTextField,
    sMethod_getDepth,
    sMethod_createEmptyMovieClip,
    sMethod_getBounds,
    sMethod_hitTest,
    sMethod_removeTextField,
    sMethod_swapDepths,
    sMethod_unloadMovie,
    sMethod_setMask,
    sMethod_getNewTextFormat,
    sMethod_getTextFormat,
    sMethod_setTextFormat,
    sMethod_startDrag,
    sMethod_localToGlobal,
};

}  // namespace

KelValue* KelSpriteMethod(int32_t id)
{
    if (id < kSprite_attachMovie || id > kSprite_localToGlobal || id == kSprite_getURL) return nullptr;
    // Ids after getURL move down by one to close its gap. Id 100 gives slot 0, and id 127 gives
    // 127 - 100 - 1 = 26, the last of the 27 entries.
    const int slot = id - kSprite_attachMovie - (id > kSprite_getURL ? 1 : 0);
    return sSpriteMethods.Get(slot, kMethodOfSlot[slot]);
}

// Defined here because the method table is local to this file and cannot be reached from
// elsewhere.
void KelCharacterInst::CleanNativeFunctions()
{
    sSpriteMethods.Clean();
}

KelValue* _gotoAndX(KelValue* self, int argumentCount, int play)
{
    KelCIH* const h = DefinedHandle(self);
    if (h == nullptr || argumentCount < 1 || h->isLevelInst()) return gpUndefinedValue;
    KelCharacterSpriteInstBase* const sprite = h->getSpritePart();
    if (sprite == nullptr) return gpUndefinedValue;
    KelValue* const argument = Arg(0, argumentCount);
    int32_t frame = 0;
    if (argument->isString()) {
        const OvStringC label = TextOf(argument);
        // labelToFrame counts from 0, so one is added to match the script's numbering, and an
        // unknown label ends up below 1. A string is always taken as a label, even one that looks
        // like a number.
        frame = sprite->getMovie().labelToFrame(&label) + 1;
    } else {
        frame = argument->toInteger();
    }
    // Stops unknown labels as well as zero and negative numbers before the jump, so neither the
    // frame nor the playing flag changes.
    if (frame < 1) return gpUndefinedValue;
    const KelCIHHold hold(h);
    // Script frames count from 1 and jumpToFrame from 0, so gotoAndPlay(5) jumps to 4.
    h->jumpToFrame(frame - 1);
    if (KelCharacterSpriteInstBase* const after = h->getSpritePart()) after->setIsPlaying(play != 0);
    return gpUndefinedValue;
}

KelCharacter findCharacterInLibrary(KelCIH* h, const OvStringC* name, bool withImports)
{
    // withImports is cleared in the loop step, which continue also runs. Imports are therefore
    // searched for h alone, even when h itself is skipped for having no usable data.
    for (const KelCIH* p = h; p != nullptr; p = p->pParent, withImports = false) {
        const KelCharacterInst* const data = p->getCharacterInst();
        // The display list's head marker is not a real character instance, so its pCharacter must
        // not be read.
        if (data == nullptr || data == kKelDisplayListHeadData) continue;
        const KelCharacterAnimation movie = data->pCharacter.GetParentAnim().GetAnimation();
        for (int32_t n = 0; n < movie.GetExportCount(); ++n) {
            const char* const exported = movie.GetExportName(n);
            // The first match ends the search, so an export wins over an import of the same movie,
            // and a nearer movie over a parent's.
            if (exported != nullptr && name->EqualNoCase(exported)) return movie.GetCharacter(movie.GetExportID(n));
        }
        if (!withImports) continue;
        for (int32_t n = 0; n < movie.GetImportCount(); ++n) {
            const char* const imported = movie.GetImportName(n);
            if (imported != nullptr && name->EqualNoCase(imported)) return movie.GetCharacter(movie.GetImportID(n));
        }
    }
    return KelCharacter();
}
