// How scripts name things: the path splitter, the variable read and write
// with their order of places (function scopes, the with-object, the context
// clip, the movie's own variables, the global fall-backs), target objects,
// the path text of a clip, and the handlers that read, write, define and
// delete variables and members, set the tell-target and the with-object,
// list members and reach clip properties by number.
#include "target/external/kel/source/Kel/KelActionInterpreter.h"

#include "target/external/kel/include/kel/Kel.h"
#include "target/external/kel/include/kel/KelUserFunctions.h"
#include "target/external/kel/source/Kel/KelActionOperands.h"
#include "target/external/kel/source/Kel/KelActionRecords.h"
#include "target/external/kel/source/Kel/KelActionStreamOperands.h"
#include "target/external/kel/source/Kel/KelCIH.h"
#include "target/external/kel/source/Kel/KelObject/KelArray.h"
#include "target/external/kel/source/Kel/KelObject/KelGlobal.h"
#include "target/external/kel/source/Kel/KelObject/KelPrototype.h"
#include "target/external/kel/source/Kel/KelObject/KelScriptFunctionBase.h"
#include "target/external/kel/source/Kel/KelValue/KelExtern.h"
#include "target/external/kel/source/Kel/KelValue/KelInteger.h"
#include "target/external/kel/source/Kel/KelValue/KelNativeHash.h"
#include "target/external/kel/source/Kel/KelValue/KelProtoChain.h"
#include "target/external/kel/source/Kel/KelValue/KelValueSystem.h"
#include "target/external/kel/source/Kel/KelValue/KelValueVector.h"
#include "target/external/kel/source/Kel/string/KelString.h"
#include "target/external/kel/source/Kel/string/StringPool.h"

#include <algorithm>
#include <optional>

// The index is the property number a script gives, so the order is fixed: 0 reads as _x, 6 as
// _alpha, 13 as _name. propertyName checks the number against kNumProperties before it indexes
// here.
constinit const StringCode KelActionInterpreter::gaszPropertyNames[kNumProperties] = {
    SC__x,          SC__y,     SC__xscale,      SC__yscale,    SC__currentframe, SC__totalframes,  SC__alpha,
    SC__visible,    SC__width, SC__height,      SC__rotation,  SC__target,       SC__framesloaded, SC__name,
    SC__droptarget, SC__url,   SC__highquality, SC__focusrect, SC__soundbuftime, SC__quality,      SC__xmouse,
    SC__ymouse,
};

// Invalid (no block) until the first use: a static's constructor takes nothing from the pools.
constinit OvStringC KelActionInterpreter::gstrTempString(nullptr);

namespace {

// A null context finds nothing, so a path walk can hand on a failed step without testing it first.
KelValue* FindIn(KelValue* context, const OvStringC& name, KelValue* with)
{
    return context != nullptr ? context->findChild(&name, with) : nullptr;
}

// The range is half open: in "a.b", from 0 to 1 gives "a".
OvStringC Slice(const OvStringC& text, int from, int to)
{
    return text.Mid(from, to - from);
}

// The cast is made only after the kind test, so null and values of another kind both come back as
// null.
KelCIH* AsCIH(KelValue* value)
{
    return value != nullptr && value->isCIH(true) ? static_cast<KelCIH*>(value) : nullptr;
}

OvStringC TextOf(const KelValue* value)
{
    OvStringC text;
    value->toString(text);
    return text;
}

OvStringC TextOf(KelTaggedValue value)
{
    return KelOperandText(value, false);
}

// Stores a member of a value with a dictionary, keeping its event-handler
// mask in step. A function stored on Object's prototype must not see that
// prototype again through its own prototype's chain.
void StoreMember(KelValue* owner, KelNativeHash* members, const OvStringC& name, KelValue* value)
{
    // A null value is how the delete handlers remove a member. The mask update below treats null
    // and undefined alike, so a handler overwritten with undefined counts as gone too.
    members->Set(&name, value);
    members->UpdateObjectMethods(owner, &name, value == nullptr || value->isUndefined());
    const bool scriptFunction = value != nullptr && (value->getVtblIndex() == KelVFT_ScriptFunction1 ||
                                                     value->getVtblIndex() == KelVFT_ScriptFunction2);
    if (owner == gpObjectPrototype && scriptFunction) {
        KelNativeHash* const functionMembers = value->GetNativeHashVirtual();
        KelValue* const prototype = functionMembers != nullptr ? functionMembers->GetPrototype() : nullptr;
        KelNativeHash* const prototypeMembers = prototype != nullptr ? prototype->GetNativeHashVirtual() : nullptr;
        if (prototypeMembers != nullptr) prototypeMembers->Unset__Proto__();
    }
}

// Where an operand distance from `from` leads; past the image it ends the stream.
const unsigned char* Target(const LocalContextT* ctx, const unsigned char* from, int32_t delta)
{
    // The sum is made in 64 bits, so no 32-bit distance can wrap it. In an image of 100 bytes, a
    // distance of -50 from offset 40 gives -10, which is outside and leads to 100, the end; a
    // distance of 60 gives 100, which still counts as inside.
    const int64_t at = int64_t(from - ctx->image.pBytes) + delta;
    const bool inside = at >= 0 && at <= int64_t(ctx->image.nSize);
    return ctx->image.pBytes + (inside ? at : int64_t(ctx->image.nSize));
}

// Recurses to the root first, so the text grows from the outermost clip inwards. For a clip a on
// level 0 the dotted form is "_level0.a" and the slash form "/a", as the slash form leaves level 0
// out; on level 2 they are "_level2.a" and "_level2/a". Asking for a path can change the clips:
// one without a name gets its name here.
void AppendPath(KelCIH* clip, OvStringC& buffer, bool dotted)
{
    if (clip->pParent == nullptr) {
        const int32_t level = clip->getDepth();
        if (dotted || level != 0) {
            OvStringC number;
            number.Format("_level%d", level);
            buffer += number;
        }
        return;
    }
    AppendPath(clip->pParent, buffer, dotted);
    buffer += dotted ? "." : "/";
    if (clip->mMyName.GetLength() == 0) {
        // Named once for good, so that the path leads back to it.
        clip->mMyName.Format("instance%d", clip->getDepth());
        if (KelNativeHash* const members = clip->pParent->getNativeHash()) members->Set(&clip->mMyName, clip);
    }
    buffer += clip->mMyName;
}

}  // namespace

// Splits a path into the value that holds the last name and that name. "a.b.c" finds a, then b in
// a, and ends with b as the context and "c" as the name. Only dots and colons split; a slash after
// the first character stays in the name for findChild. The result is 1 only for a path that starts
// with a slash. *ppContext may be null on return, so callers must test it.
int KelActionInterpreter::getContext(KelValue* pCurrentContext, KelValue* pWith, const OvStringC* pVarName,
                                     KelValue** ppContext, OvStringC& sName)
{
    const OvStringC& text = *pVarName;
    // A plain name with no with-object needs no walk: the loop below would reach the same context
    // and name.
    if (pWith == nullptr && KelIsPlainName(text)) {
        *ppContext = pCurrentContext;
        sName = text;
        return 0;
    }
    const int length = text.GetLength();
    int result = 0;
    int at = 0;
    KelValue* context = pCurrentContext;
    KelValue* with = pWith;
    if (length > 0 && text[0] == '/') {
        context = _KelGetAnimationAtLevel(0);
        at = 1;
        result = 1;
    }
    int segment = at;
    while (at < length) {
        const char c = text[at];
        // A pair of dots is no separator. It stays in the current segment, as segment does not
        // move, so "../a:b" asks findChild for "../a" and leaves "b" as the name.
        if (c == '.' && at + 1 < length && text[at + 1] == '.') {
            at += 2;
            continue;
        }
        // A path that ends in a dot has no last name. The null context makes a write fail and a
        // read give undefined.
        if (c == '.' && at + 1 == length) {
            *ppContext = nullptr;
            sName.Clear();
            return result;
        }
        if (c == '.') {
            KelValue* const found = FindIn(context, Slice(text, segment, at), with);
            // A dotted step that finds nothing ends the walk, with the rest of the path as the
            // name: if a is missing, "a.b.c" gives a null context and "b.c".
            if (found == nullptr) {
                *ppContext = nullptr;
                sName = text.Mid(at + 1);
                return result;
            }
            context = found;
            // The with-object takes part only in the first step; from here on, names are looked up
            // in what that step found.
            with = nullptr;
            segment = at + 1;
        } else if (c == ':') {
            // The first colon whose left side is found ends the split, and whatever follows is the
            // name, dots included: "a:b.c" gives a and "b.c". If the left side is not found, the
            // walk goes on after the colon in the same context, so "x:b" then gives the old
            // context and "b".
            KelValue* const found = FindIn(context, Slice(text, segment, at), with);
            with = nullptr;
            if (found != nullptr) {
                *ppContext = found;
                sName = text.Mid(at + 1);
                return result;
            }
            segment = at + 1;
        }
        ++at;
    }
    *ppContext = with != nullptr ? with : context;
    sName = text.Mid(segment);
    return result;
}

// The text names findChild(name, pWith) on the context reached; that searches
// the with-object instead of the context whenever a dotted path stepped past
// it ("a.b" inside a With read the with-object's b). Searching the context
// reached answers the same for every path that ends in the with-object.
KelValue* KelActionInterpreter::getVariable(KelValue* pCurrentContext, KelValue* pWith, const OvStringC* pVarName,
                                            int bGlobal, int bLookInFunctionScope, int bIsMember)
{
    // A text that starts with a dollar sign is its own value: reading "$abc" gives the string
    // "$abc", and no place is searched.
    if (pVarName->GetLength() > 0 && (*pVarName)[0] == '$') return KelString::Create(pVarName->c_str());

    KelValue* context = pCurrentContext;
    // A member's name is read where it lies; a path's last name is split off.
    std::optional<OvStringC> split;
    const OvStringC* name = pVarName;
    int rooted = 0;
    if (!bIsMember) {
        rooted = getContext(pCurrentContext, pWith, pVarName, &context, split.emplace());
        name = &*split;
    }
    // An empty name means the context itself, which is how an empty path reads as the current
    // clip.
    if (name->GetLength() == 0) return context != nullptr ? context : gpUndefinedValue;

    // A path that started with a slash asks the context reached before the function scopes, so a
    // local of the same name cannot answer in its place.
    if (rooted && context != nullptr) {
        if (KelValue* const found = context->findChild(name, nullptr)) return found;
    }
    if (bLookInFunctionScope && mpCurrentFunction != nullptr) {
        if (KelValue* const found = mpCurrentFunction->GetInScopeChain(name)) return found;
    }
    if (context == nullptr || context->isUndefined()) {
        // The whole unsplit path is read again without the with-object, since its first step may
        // have gone wrong there. The retry passes a null pWith, so it happens once at most.
        if (pWith != nullptr) return getVariable(pCurrentContext, nullptr, pVarName, bGlobal, 1, 0);
        return gpUndefinedValue;
    }
    // The value's own member lookup goes before its named children, so a member hides a child of
    // the same name.
    if (KelValue* const found = context->objectMemberLookup(context, name)) return found;
    if (KelValue* const found = context->findChild(name, nullptr)) return found;
    if (pWith != nullptr) return getVariable(pCurrentContext, nullptr, pVarName, bGlobal, 1, 0);
    // A context that is no clip falls back to the members of the clip the running function belongs
    // to. Member reads are kept out, so that a name missing on an object does not pick up a clip
    // variable.
    if (!context->isCIH(true) && mpCurrentFunction != nullptr && !bIsMember) {
        KelCIH* const anim = mpCurrentFunction->mpParentAnim;
        const KelNativeHash* const members = anim != nullptr ? anim->getNativeHash() : nullptr;
        if (members != nullptr) {
            if (KelValue* const found = members->Lookup(name)) return found;
        }
    }
    // The host's slot takes a writable pointer by its signature; it reads it.
    if (gKelFuncs.pfnUninitializedVarAccess != nullptr) {
        // The host gets the full path as the script wrote it, not the split name. A read with a
        // with-object has already returned through its retry, so one read reports at most once.
        gKelFuncs.pfnUninitializedVarAccess(const_cast<char*>(pVarName->c_str()));
    }
    // A failed read gives the undefined value and not null; callers such as DefineLocal2 use the
    // result without a null test.
    return gpUndefinedValue;
}

// Writes in an order of places: the context's class members, then the local scope or the context
// when bGlobal is 0, else an existing variable in the scope chain, the context's dictionary, and
// last the clip of the running function or a button's parent. A null pValue deletes. The result is
// 0 only for a null context or a shape; 1 does not promise that a place was found.
int KelActionInterpreter::setVariable(KelValue* pCurrentContext, KelValue* pWith, const OvStringC* pVarName,
                                      KelValue* pValue, int bGlobal, int bLookInFunctionScope, int bIsMember)
{
    KelValue* context = pCurrentContext;
    OvStringC name;
    if (bIsMember) {
        name = *pVarName;
    } else {
        getContext(pCurrentContext, pWith, pVarName, &context, name);
    }
    if (context == nullptr) return 0;
    if (context->getVtblIndex() == KelVFT_CharacterShapeInst) return 0;
    // Class members come first. A name the context handles itself, as a clip property may be, must
    // not end up as an ordinary entry in the dictionary.
    if (context->getIsDefined() && context->objectMemberSet(context, &name, pValue)) return 1;

    KelNativeHash* const members = context->GetNativeHashVirtual();
    if (!bGlobal) {
        if (mpCurrentFunction != nullptr) {
            mpCurrentFunction->SetInLocalScope(&name, pValue);
        } else if (members != nullptr) {
            StoreMember(context, members, name, pValue);
        }
        return 1;
    }
    // This overwrites only a variable that already exists in some scope. A new name assigned
    // inside a function therefore goes on to the context below and does not become a local.
    if (bLookInFunctionScope && mpCurrentFunction != nullptr &&
        mpCurrentFunction->SetWhereExistsInScopeChain(&name, pValue)) {
        return 1;
    }
    if (members != nullptr) {
        StoreMember(context, members, name, pValue);
        return 1;
    }
    // The counterpart of the fall-back in getVariable: what is stored on the function's clip here
    // is found there by the same name.
    if (!context->isCIH(true) && mpCurrentFunction != nullptr && !bIsMember) {
        KelCIH* const anim = mpCurrentFunction->mpParentAnim;
        if (KelNativeHash* const animMembers = anim != nullptr ? anim->getNativeHash() : nullptr) {
            StoreMember(anim, animMembers, name, pValue);
        }
        return 1;
    }
    // A button that comes this far has no dictionary of its own, so its variables are kept on the
    // parent clip.
    if (context->getVtblIndex() == KelVFT_CharacterButtonInst) {
        KelCIH* const parent = static_cast<KelCIH*>(context)->pParent;
        if (KelNativeHash* const parentMembers = parent != nullptr ? parent->getNativeHash() : nullptr) {
            StoreMember(parent, parentMembers, name, pValue);
        }
    }
    return 1;
}

// An empty path is the current context. Otherwise the last name must be found and have a
// dictionary; anything else gives null, which setWith takes as no with-object. The search passes
// no with-object, as getContext has already chosen it as the context where it applies.
KelValue* KelActionInterpreter::getObject(KelValue* pCurrentContext, KelValue* pWith, const OvStringC* pPathName)
{
    if (pPathName->GetLength() == 0) return pCurrentContext;
    KelValue* context = nullptr;
    OvStringC name;
    getContext(pCurrentContext, pWith, pPathName, &context, name);
    KelValue* const found = FindIn(context, name, nullptr);
    return found != nullptr && found->ContainsNativeHashVirtual() ? found : nullptr;
}

// The object test comes before the string test, so a string with a dictionary of its own is taken
// as an object and not as a path. No reference is added: *ppInst is good only while its owner,
// such as the operand stack, holds it.
void KelActionInterpreter::valueToObject(KelValue* pCurrentContext, KelValue* pWith, KelValue* pVal, KelValue** ppInst)
{
    if (pVal->isCIH(false) || pVal->ContainsNativeHashVirtual()) {
        *ppInst = pVal;
    } else if (pVal->isString()) {
        const OvStringC path = TextOf(pVal);
        *ppInst = getObject(pCurrentContext, pWith, &path);
    } else {
        *ppInst = nullptr;
    }
}

void KelActionInterpreter::getName(KelCIH* clip, OvStringC& sBuf)
{
    sBuf.Clear();
    AppendPath(clip, sBuf, true);
}

void KelActionInterpreter::getName2(KelCIH* clip, OvStringC& sBuf)
{
    sBuf.Clear();
    AppendPath(clip, sBuf, false);
    // The root of level 0 adds nothing in the slash form, so it gets the bare slash here.
    if (sBuf.GetLength() == 0) sBuf = OvStringC("/");
}

// Null for a number outside the table; both property handlers test for it, then read undefined or
// write nothing.
const OvStringC* KelActionInterpreter::propertyName(int32_t n)
{
    if (n < 0 || n >= kNumProperties) return nullptr;
    return &StringPool::GetString(gaszPropertyNames[n]);
}

// All changes of the with-object go through here, as three things must stay in step: the reference
// held, which the run loop releases at the end of the stream, the place where it ends, and
// pStopAt, which noteStop works out again. Without that last step the run loop could pass the end
// unnoticed. A null removeAt leaves the object set until it is replaced or the stream ends.
void KelActionInterpreter::setWith(LocalContextT* ctx, KelValue* target, const unsigned char* removeAt)
{
    KelReplaceReference(ctx->pCurWith, target);
    ctx->pRemoveWithAt = target != nullptr ? removeAt : nullptr;
    ctx->noteStop();
}

void KelActionInterpreter::_FunctionKelActionGetVariable(KelActionInterpreter* interp, LocalContextT* ctx)
{
    KelValue* const top = interp->stackAt(0);
    // An undefined name stays on the stack as the result, which keeps the count right: one operand
    // in, one value out.
    if (top->isUndefined()) return;
    const OvStringC name = TextOf(top);
    KelReplaceOperands(interp, 1, interp->getVariable(ctx->pCurrentContext, ctx->pCurWith, &name, 1, 1, 0));
}

void KelActionInterpreter::_FunctionKelActionSetVariable(KelActionInterpreter* interp, LocalContextT* ctx)
{
    // The value is on top and the name below it. The value is stored before the pop, while the
    // stack still holds its reference.
    const OvStringC name = TextOf(interp->taggedAt(1));
    interp->setVariable(ctx->pCurrentContext, ctx->pCurWith, &name, interp->stackAt(0), 1, 1, 0);
    KelPopOperands(interp, 2);
    interp->idleDrain();
}

void KelActionInterpreter::_FunctionKelActionDefineLocal(KelActionInterpreter* interp, LocalContextT* ctx)
{
    const OvStringC name = TextOf(interp->taggedAt(1));
    KelValue* const value = interp->stackAt(0);
    // Inside a function the name goes to the local scope unsplit, so "a.b" is one name there;
    // outside, setVariable splits it as a path.
    if (interp->mpCurrentFunction != nullptr) {
        interp->mpCurrentFunction->SetInLocalScope(&name, value);
    } else {
        interp->setVariable(ctx->pCurrentContext, ctx->pCurWith, &name, value, 0, 1, 0);
    }
    KelPopOperands(interp, 2);
}

void KelActionInterpreter::_FunctionKelActionDefineLocal2(KelActionInterpreter* interp, LocalContextT* ctx)
{
    const OvStringC name = TextOf(interp->taggedAt(0));
    if (KelScriptFunctionBase* const function = interp->mpCurrentFunction) {
        // A declaration without a value must not reset a variable: if x is already 3 in the local
        // scope, it stays 3.
        if (!function->ExistsInLocalScope(&name)) function->SetInLocalScope(&name, gpUndefinedValue);
    } else if (interp->getVariable(ctx->pCurrentContext, ctx->pCurWith, &name, 0, 1, 0)->isUndefined()) {
        interp->setVariable(ctx->pCurrentContext, ctx->pCurWith, &name, gpUndefinedValue, 0, 1, 0);
    }
    KelPopOperands(interp, 1);
}

void KelActionInterpreter::_FunctionKelActionDelete(KelActionInterpreter* interp, LocalContextT*)
{
    KelValue* const object = interp->stackAt(1);
    if (object->ContainsNativeHashVirtual()) {
        const OvStringC name = TextOf(interp->taggedAt(0));
        // Deletes by writing null as a member write: the name is not split, and the function
        // scopes are left alone. The answer is 1 whether or not there was such a member.
        interp->setVariable(object, nullptr, &name, nullptr, 1, 0, 1);
    }
    KelReplaceOperands(interp, 2, KelInteger::Create(1));
}

void KelActionInterpreter::_FunctionKelActionDelete2(KelActionInterpreter* interp, LocalContextT* ctx)
{
    const OvStringC name = TextOf(interp->taggedAt(0));
    // With no object given, the name goes through the same places as an assignment, so a variable
    // in a function's scope can be the one deleted.
    interp->setVariable(ctx->pCurrentContext, ctx->pCurWith, &name, nullptr, 1, 1, 0);
    KelReplaceOperands(interp, 1, KelInteger::Create(1));
}

void KelActionInterpreter::_FunctionKelActionGetMember(KelActionInterpreter* interp, LocalContextT*)
{
    const KelTaggedValue name = interp->taggedAt(0);
    KelValue* const object = interp->stackAt(1);
    KelValue* result = gpUndefinedValue;
    // Only a name held as a value object can take the short way; a number held in the stack entry
    // itself goes to the general branches below.
    const OvStringC* const plain = name.isReference() ? KelPlainMemberName(object, name.reference()) : nullptr;
    if (plain != nullptr) {
        // An own number is read as what it holds, so that the member's
        // object stays its object's alone and may take its next number in place.
        if (KelValue* const own = object->c_object()->Lookup(plain)) {
            return KelReplaceOperands(interp, 2, KelTaggedValue::Unboxed(own));
        }
        // The object has no such member of its own, so the general read continues, for instance
        // with inherited ones.
        result = interp->getVariable(object, nullptr, plain, 1, 0, 1);
    } else if (name.isUndefined() || object->isUndefined()) {
        result = gpUndefinedValue;
    } else if (object->isArray() && name.isNumber()) {
        // Only a real number indexes the array. The string "3" goes to the last branch and is read
        // by its text.
        result = OrUndefined(object->c_array()->get(name.toInteger()));
    } else if (object->getVtblIndex() == KelVFT_Extern) {
        const OvStringC text = TextOf(name);
        // The host's slot takes a writable pointer by its signature; it reads it.
        result = OrUndefined(gKelFuncs.pfnGetExternVariable(const_cast<char*>(text.c_str())));
    } else {
        const OvStringC text = TextOf(name);
        // The last argument marks a member read, so a name with a dot, "a.b", is looked up whole
        // and not walked as a path.
        result = interp->getVariable(object, nullptr, &text, 1, 0, 1);
    }
    KelReplaceOperands(interp, 2, result);
}

void KelActionInterpreter::_FunctionKelActionSetMember(KelActionInterpreter* interp, LocalContextT* ctx)
{
    const KelTaggedValue held = interp->taggedAt(0);
    const KelTaggedValue name = interp->taggedAt(1);
    KelValue* const object = interp->stackAt(2);
    // A plain object's member is stored as the general write below stores it,
    // without looking for a class member or a path first. A number that
    // replaces one of its kind changes nothing but the number, so the
    // member's object takes it when the member alone holds that object.
    const OvStringC* const plain = name.isReference() ? KelPlainMemberName(object, name.reference()) : nullptr;
    // "__proto__" must take the general way, because setHasClass is called only there.
    if (plain != nullptr && *plain != "__proto__") {
        KelNativeHash* const members = object->c_object()->GetNativeHashVirtual();
        // The value is tried in its tagged form first. Only if the slot cannot take the number in
        // place does stackAt supply a value object to store.
        if (!KelStoreInPlace(members->SlotValue(plain), held)) StoreMember(object, members, *plain, interp->stackAt(0));
        KelPopOperands(interp, 3);
        // The drain comes after the pop, as it acts only on an empty stack.
        interp->idleDrain();
        return;
    }
    KelValue* const value = interp->stackAt(0);
    if (object->isArray() && name.isNumber()) {
        object->c_array()->set(name.toInteger(), value);
    } else if (object->ContainsNativeHashVirtual() || object->isCIH(false)) {
        const OvStringC text = TextOf(name);
        interp->setVariable(object, ctx->pCurWith, &text, value, 1, 0, 1);
        if (text == "__proto__" && (object->isObject() || object->isCIH(false))) object->setHasClass(1);
    } else if (object->getVtblIndex() == KelVFT_Extern) {
        const OvStringC text = TextOf(name);
        object->objectMemberSet(object, &text, value);
    }
    // An object of a kind not handled above takes no value, but its three operands still go, so
    // the stack stays level.
    KelPopOperands(interp, 3);
    interp->idleDrain();
}

void KelActionInterpreter::_FunctionKelActionGetProperty(KelActionInterpreter* interp, LocalContextT* ctx)
{
    KelValue* target = nullptr;
    // The target may be a clip, an object or a path text; an empty text means the current context.
    interp->valueToObject(ctx->pCurrentContext, ctx->pCurWith, interp->stackAt(1), &target);
    const OvStringC* const property = propertyName(interp->taggedAt(0).toInteger());
    KelValue* result = gpUndefinedValue;
    if (target != nullptr && property != nullptr) {
        result = interp->getVariable(target, ctx->pCurWith, property, 1, 1, 0);
    }
    KelReplaceOperands(interp, 2, result);
}

void KelActionInterpreter::_FunctionKelActionSetProperty(KelActionInterpreter* interp, LocalContextT* ctx)
{
    KelValue* target = nullptr;
    // From the top down, the operands are the value, the property number and the target.
    interp->valueToObject(ctx->pCurrentContext, ctx->pCurWith, interp->stackAt(2), &target);
    const OvStringC* const property = propertyName(interp->taggedAt(1).toInteger());
    if (target != nullptr && property != nullptr) {
        interp->setVariable(target, ctx->pCurWith, property, interp->stackAt(0), 1, 1, 0);
    }
    KelPopOperands(interp, 3);
}

void KelActionInterpreter::_FunctionKelActionSetTarget(KelActionInterpreter* interp, LocalContextT* ctx)
{
    const unsigned char* const operand = TakeAligned(ctx, KelOperand::Text);
    if (operand == nullptr) return;
    const char* const text = TextAt(ctx, StoredGet<KelAction_SetTarget, KelAction_SetTarget::szTarget>(operand));
    if (text[0] == '\0') {
        setWith(ctx, nullptr, nullptr);
        return;
    }
    if (text[0] == '.' || text[0] == '/') {
        KelValue* target = ctx->pCurrentContext;
        // Each pair of dots at the start climbs one parent. A clip without a parent stays the
        // target, so the climb cannot reach null.
        for (const char* at = text; at[0] == '.' && at[1] == '.'; at += 2) {
            KelCIH* const clip = AsCIH(target);
            if (clip != nullptr && clip->pParent != nullptr) target = clip->pParent;
        }
        setWith(ctx, target, nullptr);
        return;
    }
    OvStringC path(text);
    // Trailing slashes are cut, so "a/b//" becomes "a/b". The text cannot shrink to nothing, as
    // one that starts with a slash was handled above.
    int length = path.GetLength();
    while (length > 0 && path[length - 1] == '/') --length;
    path = path.Left(length);
    // The path starts from the context and not from the target set before, so targets do not nest.
    // A path that leads nowhere clears the target.
    setWith(ctx, interp->getObject(ctx->pCurrentContext, nullptr, &path), nullptr);
}

void KelActionInterpreter::_FunctionKelActionSetTarget2(KelActionInterpreter* interp, LocalContextT* ctx)
{
    const OvStringC path = TextOf(interp->taggedAt(0));
    if (path.GetLength() == 0) {
        setWith(ctx, nullptr, nullptr);
    } else {
        // Unlike SetTarget, this looks the path up with the current with-object taking part.
        setWith(ctx, interp->getObject(ctx->pCurrentContext, ctx->pCurWith, &path), nullptr);
    }
    KelPopOperands(interp, 1);
}

void KelActionInterpreter::_FunctionKelActionWith(KelActionInterpreter* interp, LocalContextT* ctx)
{
    const unsigned char* const operand = TakeAligned(ctx, KelOperand::With);
    if (operand == nullptr) return;
    // The distance counts from behind the operand, where the instruction pointer now stands: if
    // that is offset 20, a distance of 12 ends the block at 32.
    const unsigned char* const end =
        Target(ctx, ctx->pInstruction, StoredGet<KelAction_With, KelAction_With::pEnd>(operand));
    KelValue* const top = interp->stackAt(0);
    if (top->isUndefined()) {
        setWith(ctx, nullptr, nullptr);
        // The direction must be taken before the pointer moves, as the comparison needs the old
        // place.
        const bool backward = end < ctx->pInstruction;
        ctx->pInstruction = end;
        if (backward) interp->backwardJump();
    } else {
        KelValue* target = nullptr;
        interp->valueToObject(ctx->pCurrentContext, nullptr, top, &target);
        // A value that is neither an object nor a path to one gives a null target: the block is
        // not skipped then, but runs without a with-object. The object is set before the pop
        // below, while the stack still holds its reference.
        setWith(ctx, target, end);
    }
    KelPopOperands(interp, 1);
}

void KelActionInterpreter::_FunctionKelActionTargetPath(KelActionInterpreter* interp, LocalContextT* ctx)
{
    KelValue* target = nullptr;
    interp->valueToObject(ctx->pCurrentContext, ctx->pCurWith, interp->stackAt(0), &target);
    KelValue* result = gpUndefinedValue;
    // A clip gives its dotted path, another object the empty text, and a value that leads to no
    // object undefined.
    if (target != nullptr && target->isCIH(false)) {
        OvStringC path;
        getName(static_cast<KelCIH*>(target), path);
        result = KelString::Create(path.c_str());
    } else if (target != nullptr) {
        result = KelString::Create("");
    }
    KelReplaceOperands(interp, 1, result);
}

// Leaves an undefined on the stack with the member names above it, so a script that pops names
// until it meets undefined knows where the list ends.
void KelActionInterpreter::_doEnumerate(LocalContextT* ctx)
{
    KelValue* object = stackAt(0);
    if (object->isString()) {
        const OvStringC path = TextOf(object);
        object = getVariable(ctx->pCurrentContext, ctx->pCurWith, &path, 1, 1, 0);
    }
    // The stack may hold the last reference, and the next line drops that operand, so the walk
    // needs a reference of its own.
    object->AddRef();
    KelReplaceOperands(this, 1, gpUndefinedValue);
    // The names of the object come first, then those of each prototype. Returning false goes on to
    // the next link, so an object without a dictionary does not end the walk; an abort does.
    KelWalkProtoChain(object, [this](KelValue* link) {
        KelNativeHash* const members = link->GetNativeHashVirtual();
        if (members == nullptr) return false;
        for (const KelHashItem* item = members->GetFirstItem(); item != nullptr && !mbAbortExecution;
             item = members->GetNextItem(item)) {
            if (item->Key.EqualNoCase("__proto__") || item->Key.EqualNoCase("prototype")) continue;
            stackPush(KelString::Create(item->Key.c_str()));
        }
        return mbAbortExecution;
    });
    object->Release();
}

void KelActionInterpreter::_FunctionKelActionEnumerate(KelActionInterpreter* interp, LocalContextT* ctx)
{
    interp->_doEnumerate(ctx);
}

void KelActionInterpreter::_FunctionKelActionEnumerate2(KelActionInterpreter* interp, LocalContextT* ctx)
{
    interp->_doEnumerate(ctx);
}

void KelActionInterpreter::_FunctionKelActionPushThis(KelActionInterpreter* interp, LocalContextT*)
{
    // This pushes the word itself as a text, for a later variable read to resolve;
    // PushThisVariable pushes the value it names.
    interp->stackPush(KelString::Create(StringPool::GetString(SC_this).c_str()));
}

void KelActionInterpreter::_FunctionKelActionPushGlobal(KelActionInterpreter* interp, LocalContextT*)
{
    interp->stackPush(KelString::Create(StringPool::GetString(SC__global).c_str()));
}

void KelActionInterpreter::_FunctionKelActionPushThisVariable(KelActionInterpreter* interp, LocalContextT* ctx)
{
    interp->stackPush(
        interp->getVariable(ctx->pCurrentContext, ctx->pCurWith, &StringPool::GetString(SC_this), 1, 1, 0));
}

void KelActionInterpreter::_FunctionKelActionPushGlobalVariable(KelActionInterpreter* interp, LocalContextT*)
{
    interp->stackPush(OrUndefined(gpGlobalGlobalObject));
}

void KelActionInterpreter::_FunctionKelActionPushZeroSetVar(KelActionInterpreter* interp, LocalContextT* ctx)
{
    // The name must already be on the stack; the 0 goes on top of it as the value, which is the
    // order SetVariable expects.
    interp->stackPush(KelInteger::Create(0));
    _FunctionKelActionSetVariable(interp, ctx);
}

void KelActionInterpreter::_FunctionKelActionPushStringGetVar(KelActionInterpreter* interp, LocalContextT* ctx)
{
    const unsigned char* const operand = TakeAligned(ctx, KelOperand::Text);
    // Nothing is pushed when the operand is not in the image; the instruction pointer then stands
    // at the image's end, so the run loop stops next.
    if (operand == nullptr) return;
    // The name goes straight to the read and is never pushed, so the stack grows by the result
    // alone.
    gstrTempString =
        OvStringC(TextAt(ctx, StoredGet<KelAction_PushString, KelAction_PushString::szStringToBePushed>(operand)));
    interp->stackPush(interp->getVariable(ctx->pCurrentContext, ctx->pCurWith, &gstrTempString, 1, 1, 0));
}

// The three below push their operand's text, then run the opcode they combine with.
void KelActionInterpreter::_FunctionKelActionPushStringGetMember(KelActionInterpreter* interp, LocalContextT* ctx)
{
    const unsigned char* const operand = TakeAligned(ctx, KelOperand::Text);
    if (operand == nullptr) return;
    // The text becomes the member name on top of the object already there.
    interp->stackPush(KelString::Create(
        TextAt(ctx, StoredGet<KelAction_PushString, KelAction_PushString::szStringToBePushed>(operand))));
    _FunctionKelActionGetMember(interp, ctx);
}

void KelActionInterpreter::_FunctionKelActionPushStringSetVar(KelActionInterpreter* interp, LocalContextT* ctx)
{
    const unsigned char* const operand = TakeAligned(ctx, KelOperand::Text);
    if (operand == nullptr) return;
    // Here the text is the value, and the variable's name already lies below it.
    interp->stackPush(KelString::Create(
        TextAt(ctx, StoredGet<KelAction_PushString, KelAction_PushString::szStringToBePushed>(operand))));
    _FunctionKelActionSetVariable(interp, ctx);
}

void KelActionInterpreter::_FunctionKelActionPushStringSetMember(KelActionInterpreter* interp, LocalContextT* ctx)
{
    const unsigned char* const operand = TakeAligned(ctx, KelOperand::Text);
    if (operand == nullptr) return;
    // The text is the value again, above a member name and an object pushed earlier.
    interp->stackPush(KelString::Create(
        TextAt(ctx, StoredGet<KelAction_PushString, KelAction_PushString::szStringToBePushed>(operand))));
    _FunctionKelActionSetMember(interp, ctx);
}

void KelActionInterpreter::_FunctionKelActionStringDictByteGetVar(KelActionInterpreter* interp, LocalContextT* ctx)
{
    // The one-byte operand needs no alignment and can reach pool entries 0 to 255.
    const unsigned char* const operand = TakeCompact(ctx, KelOperand::U8);
    if (operand == nullptr) return;
    KelValue* const item = interp->constantPool.At(LoadU8(operand));
    if (item == nullptr) {
        interp->stackPush(gpUndefinedValue);
        return;
    }
    const OvStringC name = TextOf(item);
    interp->stackPush(interp->getVariable(ctx->pCurrentContext, ctx->pCurWith, &name, 1, 1, 0));
}

void KelActionInterpreter::_FunctionKelActionStringDictByteGetMember(KelActionInterpreter* interp, LocalContextT* ctx)
{
    const unsigned char* const operand = TakeCompact(ctx, KelOperand::U8);
    if (operand == nullptr) return;
    // A missing entry is pushed as undefined, so GetMember still finds its two operands and does
    // not take the object for the name.
    interp->stackPush(OrUndefined(interp->constantPool.At(LoadU8(operand))));
    _FunctionKelActionGetMember(interp, ctx);
}
