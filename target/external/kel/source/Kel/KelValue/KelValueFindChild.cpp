// Resolving one name against a context, and the chain tests that go with it.
#include "target/external/kel/include/kel/Kel.h"
#include "target/external/kel/source/Kel/KelActionInterpreter.h"
#include "target/external/kel/source/Kel/KelCIH.h"
#include "target/external/kel/source/Kel/KelObject/KelGlobal.h"
#include "target/external/kel/source/Kel/KelObject/KelKey.h"
#include "target/external/kel/source/Kel/KelObject/KelMathObj.h"
#include "target/external/kel/source/Kel/KelObject/KelMemberIndex.h"
#include "target/external/kel/source/Kel/KelObject/KelPrototype.h"
#include "target/external/kel/source/Kel/KelObject/KelScriptFunctionBase.h"
#include "target/external/kel/source/Kel/KelObject/KelStage.h"
#include "target/external/kel/source/Kel/KelValue/KelExtern.h"
#include "target/external/kel/source/Kel/KelValue/KelProtoChain.h"
#include "target/external/kel/source/Kel/KelValue/KelValueSystem.h"
#include "target/external/kel/source/Kel/string/KelString.h"

#include <iterator>

namespace {

// Ids that the word table hands to ResolveReservedWord. The single words take 0 to 11 and the
// levels start at 100, so the two ranges cannot meet. A new word needs an id, a table entry and
// its own case: without the case it falls into the level branch, where id 12 would ask for level
// -88.
enum ReservedWord : int32_t {
    RW_target,
    RW_this,
    RW_root,
    RW_parent,
    RW_global,
    RW_Key,
    RW_Math,
    RW_Stage,
    RW_String,
    RW_extern,
    RW_Mouse,
    RW_super,
    // "_level0" to "_level24": the level number added to this.
    RW_level0 = 100,
};

constexpr KelMemberIndexEntry kReservedWordEntries[] = {
    {"_target", RW_target},
    {"this", RW_this},
    {"_root", RW_root},
    {"_parent", RW_parent},
    {"_global", RW_global},
    {"Key", RW_Key},
    {"Math", RW_Math},
    {"Stage", RW_Stage},
    {"String", RW_String},
    {"extern", RW_extern},
    {"Mouse", RW_Mouse},
    {"super", RW_super},
    {"_level0", RW_level0 + 0},
    {"_level1", RW_level0 + 1},
    {"_level2", RW_level0 + 2},
    {"_level3", RW_level0 + 3},
    {"_level4", RW_level0 + 4},
    {"_level5", RW_level0 + 5},
    {"_level6", RW_level0 + 6},
    {"_level7", RW_level0 + 7},
    {"_level8", RW_level0 + 8},
    {"_level9", RW_level0 + 9},
    {"_level10", RW_level0 + 10},
    {"_level11", RW_level0 + 11},
    {"_level12", RW_level0 + 12},
    {"_level13", RW_level0 + 13},
    {"_level14", RW_level0 + 14},
    {"_level15", RW_level0 + 15},
    {"_level16", RW_level0 + 16},
    {"_level17", RW_level0 + 17},
    {"_level18", RW_level0 + 18},
    {"_level19", RW_level0 + 19},
    {"_level20", RW_level0 + 20},
    {"_level21", RW_level0 + 21},
    {"_level22", RW_level0 + 22},
    {"_level23", RW_level0 + 23},
    {"_level24", RW_level0 + 24},
};
// Twelve single words plus the 25 levels from 0 to 24. The count has to be changed together with
// the table.
static_assert(std::size(kReservedWordEntries) == 37);

constexpr KelMemberIndex kReservedWords(kReservedWordEntries);

// The undefined value stands in for a link that is not there.
KelValue* ProtoOrUndefined(KelValue* value)
{
    // Callers can use the result without a null test, which ResolveSuper relies on when it calls
    // methods on the link it gets.
    KelValue* const link = KelProtoOf(value);
    return link != nullptr ? link : gpUndefinedValue;
}

bool HasOnChain(KelValue* value, const KelValue* wanted)
{
    // Links are compared by address, so an equal but separate object does not count.
    return KelWalkProtoChain(value, [wanted](const KelValue* link) { return link == wanted; }) != nullptr;
}

KelValue* TopOf(const KelValuePtrStack<KelValue>& stack)
{
    // An empty stack gives null, so callers test the result instead of the size, and top() is not
    // called without an entry.
    return stack.size() > 0 ? stack.top() : nullptr;
}

// Starts from the top of the this-stack and prefers a more specific object that inherits from it.
// If the top is a prototype P and the current with-object has P on its chain, the with-object is
// the answer; failing that, self is tried the same way, and otherwise P itself is returned. An
// empty this-stack gives null.
KelValue* ResolveThis(KelValue* self)
{
    KelValue* const top = TopOf(gKelActionInterpreter.thisStack);
    if (top == nullptr || self == top) return top;
    KelValue* const with = TopOf(gKelActionInterpreter.withStack);
    // The with-object is tried before self, so it wins when both inherit from the top entry.
    if (with != nullptr && with->getIsDefined() && HasOnChain(with, top)) return with;
    if (HasOnChain(self, top)) return self;
    return top;
}

bool IsPrototypeWithSuperConstructor(const KelValue* value)
{
    return value->getVtblIndex() == KelVFT_Prototype &&
           static_cast<const KelPrototype*>(value)->GetSuperConstructor() != nullptr;
}

// Character instances (their in-constructor bit among them) join with the
// display list; until then no value is one.
KelValue* ResolveSuper(KelValue* self)
{
    // The answer is either one or two prototype links above the top of the this-stack, and the
    // tests below choose which. Their order matters, because a value can satisfy more than one of
    // them. An empty stack gives the undefined value, where ResolveThis gives null.
    KelValue* const top = TopOf(gKelActionInterpreter.thisStack);
    if (top == nullptr) return gpUndefinedValue;
    KelValue* const proto = ProtoOrUndefined(top);
    if (top != self && top->isMCInParentChain() && !top->isCIH(true)) {
        const bool inMainInst = top->getVtblIndex() == KelVFT_Object && top->c_object()->getInMainInst();
        // For a plain object flagged as in its main instance, the first link is skipped if that
        // link has a member hash; in the other cases of this branch super is the first link
        // itself.
        if (inMainInst && proto->ContainsNativeHashVirtual()) return ProtoOrUndefined(proto);
        return proto;
    }
    // When the top is itself a prototype, its own link is already the parent level, so one step is
    // enough.
    if (top->getVtblIndex() == KelVFT_Prototype) return proto;
    if (IsPrototypeWithSuperConstructor(proto)) {
        // A prototype that records a super constructor normally answers as it is. The extra step
        // is taken if the same object also tops the with-stack and is a character instance or an
        // object with a class.
        if (TopOf(gKelActionInterpreter.withStack) == top) {
            const bool classInstance =
                top->isCIH(false) || (top->getVtblIndex() == KelVFT_Object && top->getHasClass());
            if (classInstance) return ProtoOrUndefined(proto);
        }
        return proto;
    }
    // The ordinary case: from an instance, the first link is its class's prototype and the second
    // is the parent's, which is what super means.
    return ProtoOrUndefined(proto);
}

KelCIH* DefinedCIH(KelValue* value)
{
    // Accepts null, so callers can pass a context or a function's parent clip unchecked. The cast
    // is made after isCIH has confirmed the type.
    return value != nullptr && value->isCIH(false) ? static_cast<KelCIH*>(value) : nullptr;
}

KelCIH* TopmostAncestor(KelCIH* clip)
{
    while (clip->pParent != nullptr) clip = clip->pParent;
    return clip;
}

// Tries three sources in order: the context if it is a clip, then the parent clip of the function
// now running, then the animation at level 0. The first two climb to the topmost ancestor, so code
// in a nested clip gets the root of its own tree, which need not be level 0.
KelValue* ResolveRoot(KelValue* context)
{
    if (KelCIH* const clip = DefinedCIH(context)) return TopmostAncestor(clip);
    const KelScriptFunctionBase* const function = gKelActionInterpreter.mpCurrentFunction;
    if (KelCIH* const anim = DefinedCIH(function != nullptr ? function->mpParentAnim : nullptr)) {
        return TopmostAncestor(anim);
    }
    return _KelGetAnimationAtLevel(0);
}

KelValue* ResolveReservedWord(int32_t word, KelValue* self, KelValue* context)
{
    switch (word) {
        case RW_target:
            // The word is reserved but has no value here. findChild returns this null directly, so
            // a member called "_target" is not searched for.
            return nullptr;
        case RW_this:
            return ResolveThis(self);
        case RW_root:
            return ResolveRoot(context);
        case RW_parent: {
            KelCIH* const clip = DefinedCIH(context);
            // Null both for a context that is not a clip and for a topmost clip, which has no
            // parent.
            return clip != nullptr ? clip->pParent : nullptr;
        }
        case RW_global:
            return gpGlobalGlobalObject;
        case RW_Key:
            return gpGlobalKeyObject;
        case RW_Math:
            return gpGlobalMathObject;
        case RW_Stage:
            return gpGlobalStageObject;
        case RW_String:
            return gpGlobalStringObject;
        case RW_extern:
            return gpExternValue;
        case RW_Mouse:
            return gpUndefinedValue;
        case RW_super:
            return ResolveSuper(self);
        default:
            // Ids 100 to 124 become levels 0 to 24.
            return _KelGetAnimationAtLevel(word - RW_level0);
    }
}

// Looks the name up link by link and stops at the first hit, so a nearer member hides one of the
// same name further along the chain. A link without a member hash is passed over and the walk goes
// on. With no hit, found ends as null, since each visited link overwrites it.
KelValue* FindMember(KelValue* context, const OvStringC* name)
{
    KelValue* found = nullptr;
    KelWalkProtoChain(context, [name, &found](KelValue* link) {
        const KelNativeHash* const members = link->GetNativeHashVirtual();
        found = members != nullptr ? members->Lookup(name) : nullptr;
        return found != nullptr;
    });
    return found;
}

}  // namespace

// Resolves in a fixed order: reserved words, the context's prototype chain, the global extension
// object, then the global object. The words come first, so a member named "this" or "_root" cannot
// replace them. Self decides "this" and "super", while the context decides "_root", "_parent" and
// the member search; a null context means self.
KelValue* KelValue::findChild(const OvStringC* name, KelValue* context)
{
    if (context == nullptr) context = this;
    if (const KelMemberIndexEntry* word = kReservedWords.in_word_set(name->c_str(), name->GetLength())) {
        return ResolveReservedWord(word->id, this, context);
    }
    // An undefined context ends the search before the extension and global objects are asked.
    // Reserved words are handled above this test, so they resolve even then.
    if (!context->getIsDefined()) return nullptr;
    if (KelValue* const member = FindMember(context, name)) return member;
    if (gpGlobalExtensionObject != nullptr) {
        if (KelValue* const extension = gpGlobalExtensionObject->Lookup(name)) return extension;
    }
    return gpGlobalGlobalObject != nullptr ? gpGlobalGlobalObject->Lookup(name) : nullptr;
}

bool KelValue::isReservedName(const OvStringC& name)
{
    return kReservedWords.in_word_set(name.c_str(), name.GetLength()) != nullptr;
}

KelValue* KelValue::findSuper()
{
    return ResolveReservedWord(RW_super, this, this);
}

bool KelValue::isMCInParentChain()
{
    const KelValue* const stop = KelWalkProtoChain(
        this, [](const KelValue* link) { return link == gpGlobalMovieclipPrototype || link == gpObjectPrototype; });
    // The walk halts at whichever of the two prototypes comes first, so reaching the object
    // prototype first means false. The null test matters if the movie clip prototype is itself
    // null: a walk that found nothing would otherwise compare equal to it.
    return stop != nullptr && stop == gpGlobalMovieclipPrototype;
}

bool KelValue::CanCreateScriptObject() const
{
    // Decided by kind alone, without looking at the defined bit. This is a list of permitted
    // kinds, so a newly added kind is refused until it is named here; numbers, booleans and
    // character instances are among those refused.
    switch (getVtblIndex()) {
        case KelVFT_StringValue:
        case KelVFT_NativeFunction:
        case KelVFT_Sound:
        case KelVFT_Array:
        case KelVFT_ScriptColour:
        case KelVFT_Object:
        case KelVFT_Date:
        case KelVFT_MovieClip:
        case KelVFT_Xml:
        case KelVFT_LoadVars:
        case KelVFT_TextFormat:
        case KelVFT_Error:
        case KelVFT_StringObject:
        case KelVFT_ScriptFunction1:
        case KelVFT_ScriptFunction2:
            return true;
        default:
            return false;
    }
}
