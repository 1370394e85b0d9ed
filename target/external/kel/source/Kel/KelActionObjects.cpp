// Method calls, object creation and the class opcodes: CallMethod with its
// fused and dictionary forms, NewObject, NewMethod and the object factory,
// InitArray, InitObject, Extends, InstanceOf, CastOp and ImplementsOp.
#include "target/external/kel/source/Kel/KelActionInterpreter.h"

#include "target/external/kel/source/Kel/KelActionStreamOperands.h"
#include "target/external/kel/source/Kel/KelCIH.h"
#include "target/external/kel/source/Kel/KelObject/KelArray.h"
#include "target/external/kel/source/Kel/KelObject/KelDate.h"
#include "target/external/kel/source/Kel/KelObject/KelError.h"
#include "target/external/kel/source/Kel/KelObject/KelGlobal.h"
#include "target/external/kel/source/Kel/KelObject/KelLoadVars.h"
#include "target/external/kel/source/Kel/KelObject/KelMovieClip.h"
#include "target/external/kel/source/Kel/KelObject/KelPrototype.h"
#include "target/external/kel/source/Kel/KelObject/KelScriptColour.h"
#include "target/external/kel/source/Kel/KelObject/KelScriptFunction.h"
#include "target/external/kel/source/Kel/KelObject/KelSound.h"
#include "target/external/kel/source/Kel/KelObject/KelStringObject.h"
#include "target/external/kel/source/Kel/KelObject/KelTextFormat.h"
#include "target/external/kel/source/Kel/KelValue/KelBoolean.h"
#include "target/external/kel/source/Kel/KelValue/KelNone.h"
#include "target/external/kel/source/Kel/KelValue/KelProtoChain.h"
#include "target/external/kel/source/Kel/KelValue/KelValueSystem.h"
#include "target/external/kel/source/Kel/KelXml/KelXml.h"
#include "target/external/kel/source/Kel/string/KelString.h"
#include "target/external/kel/source/Kel/string/StringPool.h"

#include <algorithm>

namespace {

OvStringC ObjTextOf(const KelValue* value)
{
    OvStringC text;
    value->toString(text);
    return text;
}

bool IsScriptFunctionKind(const KelValue* value)
{
    const int32_t kind = value->getVtblIndex();
    return kind == KelVFT_ScriptFunction1 || kind == KelVFT_ScriptFunction2 ||
           kind == KelVFT_ScriptFunctionByteCodeBlock;
}

// Script objects: the values built on KelObject.
KelObject* AsScriptObject(KelValue* value)
{
    // The cast below is valid only for kinds built on KelObject, so the list has to follow the
    // class hierarchy. A kind left out is treated as no script object: isObjectOfType then looks
    // no further than its prototype chain, and _createObject copies no interfaces from it.
    if (value == nullptr || !value->getIsDefined()) return nullptr;
    switch (value->getVtblIndex()) {
        case KelVFT_NativeFunction:
        case KelVFT_Sound:
        case KelVFT_Array:
        case KelVFT_ScriptColour:
        case KelVFT_Object:
        case KelVFT_Date:
        case KelVFT_MovieClip:
        case KelVFT_XmlNode:
        case KelVFT_Xml:
        case KelVFT_LoadVars:
        case KelVFT_TextFormat:
        case KelVFT_Error:
        case KelVFT_StringObject:
        case KelVFT_ScriptFunction1:
        case KelVFT_ScriptFunction2:
        case KelVFT_ScriptFunctionByteCodeBlock:
            return static_cast<KelObject*>(value);
        default:
            return nullptr;
    }
}

// The prototype of a value with a dictionary, made and installed when missing.
KelValue* PrototypeOf(KelValue* owner, KelValue* superConstructor)
{
    KelNativeHash* const members = owner->GetNativeHashVirtual();
    // Null comes back for a value without a dictionary, so callers that pass arbitrary values have
    // to allow for it.
    if (members == nullptr) return nullptr;
    if (members->GetPrototype() == nullptr) {
        auto* const prototype = new KelPrototype();
        // Only a newly made prototype gets the super constructor; one that is already installed
        // keeps its own.
        if (superConstructor != nullptr) prototype->SetSuperConstructor(superConstructor);
        members->SetPrototype(prototype);
    }
    return members->GetPrototype();
}

int32_t IntegerArgument(int index, int n, int32_t missing)
{
    // Depths from n on hold entries that are not arguments of this call, so they are not read; the
    // caller's default stands in for them.
    return index < n ? gKelActionInterpreter.taggedAt(index).toInteger() : missing;
}

// Up to seven arguments, each an integer; a missing one keeps the clock's field.
KelDate* NewDateFromArguments(int n)
{
    int32_t fields[7];
    // Two arguments, 2020 and 5, give the fields 2020, 5 and then five times -1.
    for (int i = 0; i < 7; ++i) fields[i] = IntegerArgument(i, n, -1);
    return new KelDate(fields[0], fields[1], fields[2], fields[3], fields[4], fields[5], fields[6]);
}

KelTextFormat* NewTextFormatFromArguments(int n)
{
    // Arguments go by position. A missing size or integer is passed as -1, except for arguments 6
    // and 7, where it is 0.
    const float size = n > 1 ? gKelActionInterpreter.taggedAt(1).toFloat() : -1.0f;
    return new KelTextFormat(gKelActionInterpreter.argumentAt(0, n), size, IntegerArgument(2, n, -1), IntegerArgument(3, n, -1),
                             IntegerArgument(4, n, -1), IntegerArgument(5, n, -1), IntegerArgument(6, n, 0),
                             IntegerArgument(7, n, 0), gKelActionInterpreter.argumentAt(8, n), IntegerArgument(9, n, -1),
                             IntegerArgument(10, n, -1), IntegerArgument(11, n, -1), IntegerArgument(12, n, -1));
}

KelError* NewErrorFromArguments(int n)
{
    // Only a call with exactly one argument sets a message; with two or more, all of them are
    // ignored.
    if (n != 1) return new KelError();
    OvStringC message;
    gKelActionInterpreter.stackAt(0)->toString(message);
    return new KelError(message);
}

bool NameIs(const OvStringC& name, const char* text)
{
    return name.Equal(text);
}

}  // namespace

// Decides whether the prototype of pInterface belongs to pObject, comparing prototypes by
// identity. When both values have dictionaries, script objects answer through DoesImplementObject,
// which also serves the interface lists that ImplementsOp records, and the others have their
// prototype chain walked. A type without a prototype matches nothing, and none is made for it
// here.
bool KelActionInterpreter::isObjectOfType(KelValue* pObject, KelValue* pInterface)
{
    KelNativeHash* const objectMembers = pObject->GetNativeHashVirtual();
    KelNativeHash* const typeMembers = pInterface->GetNativeHashVirtual();
    if (objectMembers != nullptr && typeMembers != nullptr) {
        KelValue* const prototype = typeMembers->GetPrototype();
        if (prototype == nullptr) return false;
        if (pObject->isCIH(true)) {
            return KelWalkProtoChain(KelProtoOf(pObject), [&](KelValue* v) { return v == prototype; }) != nullptr;
        }
        const KelObject* const object = AsScriptObject(pObject);
        if (object != nullptr) return object->DoesImplementObject(prototype);
        return KelWalkProtoChain(KelProtoOf(pObject), [&](KelValue* v) { return v == prototype; }) != nullptr;
    }
    // At least one side has no dictionary, so only the kinds can be compared. Functions and script
    // objects are ruled out first, since sharing a kind says nothing about their class. The
    // separate function test catches script functions that are not defined, for which
    // AsScriptObject gives null.
    if (IsScriptFunctionKind(pObject) || AsScriptObject(pObject) != nullptr) return false;
    return pObject->getVtblIndex() == pInterface->getVtblIndex();
}

// Takes the n arguments off the stack on every path, whether or not an object is made. The result
// carries one reference that the caller must release; it is null when the name finds nothing that
// can create objects.
KelValue* KelActionInterpreter::_createObject(KelValue* pCurrentContext, KelValue* pWith, const OvStringC* szObject,
                                              int nParams, bool bRunConstructor)
{
    // The count comes from the script and may exceed what the stack holds: 5 with two entries left
    // becomes 2, so the pops below stay within the stack.
    const int n = std::clamp(nParams, 0, stack.size());
    KelValue* constructor = getVariable(pCurrentContext, pWith, szObject, 1, 1, 0);
    if (constructor->isUndefined() || !constructor->CanCreateScriptObject()) {
        if (n > 0) stackPop(n);
        return nullptr;
    }
    // This reference is given back at the end of the method. The String branch has to move it to
    // the new pointer when it swaps the constructor.
    constructor->AddRef();
    KelObject* object = nullptr;
    // The name alone, in any letter case, picks the native class, once the lookup above has found
    // a constructor. Other names get a plain KelObject that becomes an instance through its
    // prototype.
    if (szObject->EqualNoCase("Sound")) {
        object = new KelSound(pCurrentContext);
    } else if (szObject->EqualNoCase("Array")) {
        object = KelArray::NewFromArguments(n);
    } else if (szObject->EqualNoCase("String")) {
        // The name finds the String singleton, which has no prototype; the
        // class's constructor is the global object's member.
        if (KelValue* const stringClass = gpGlobalGlobalObject->Lookup(&StringPool::GetString(SC_String))) {
            stringClass->AddRef();
            constructor->Release();
            constructor = stringClass;
        }
        KelString* const text = KelString::Create();
        if (n == 1) stackAt(0)->toString(text->str);
        object = new KelStringObject(text);
    } else if (szObject->EqualNoCase("Date")) {
        object = NewDateFromArguments(n);
    } else if (szObject->EqualNoCase("TextFormat")) {
        object = NewTextFormatFromArguments(n);
    } else if (szObject->EqualNoCase("Color")) {
        object = new KelScriptColour(gKelActionInterpreter.argumentAt(0, n), pCurrentContext, pWith);
    } else if (szObject->EqualNoCase("MovieClip")) {
        object = new KelMovieClip();
    } else if (szObject->EqualNoCase("XML")) {
        // The document is built from the only argument; any other count makes it empty.
        object = new KelXml(n == 1 ? stackAt(0) : nullptr);
    } else if (szObject->EqualNoCase("LoadVars")) {
        object = new KelLoadVars();
    } else if (szObject->EqualNoCase("Error")) {
        object = NewErrorFromArguments(n);
    } else {
        object = new KelObject(KelVFT_Object, 8);
    }
    // Keeps the object alive while its constructor runs and then passes to the caller.
    object->AddRef();

    // A constructor without a prototype gets one here that names the constructor itself as super
    // constructor, which CallMethod later reads for super calls.
    KelValue* const prototype = PrototypeOf(constructor, constructor);
    object->setHasClass(1);
    object->setInMainInst(1);
    object->Set__Proto__(prototype);

    // Interfaces are recorded on the constructor, while isObjectOfType asks the instance, so the
    // list is copied over. It is in place before the constructor runs, so that type tests inside
    // it already see the interfaces.
    if (KelObject* const source = AsScriptObject(constructor)) {
        int count = 0;
        KelArray* const interfaces = source->GetImplementedObjects(&count);
        if (count > 0) object->SetImplementedObjects(interfaces, count);
    }
    if (bRunConstructor) {
        // The size the stack should have once the arguments are consumed. With 7 entries and 3
        // arguments that is 4; a fifth entry after the call is the constructor's return value,
        // which is dropped because the new object is the result.
        const int sizeBefore = stack.size() - n;
        if (!thisStack.push(object)) {
            abortExecution();
            // The constructor was not called, so the arguments are still on the stack and have to
            // be removed here.
            stackPop(n);
        } else {
            callFunction(object, constructor, n);
            if (stack.size() > sizeBefore) stackPop();
            thisStack.pop();
        }
    } else if (n > 0) {
        stackPop(n);
    }
    object->setInMainInst(0);
    constructor->Release();
    return object;
}

void KelActionInterpreter::_FunctionKelActionNewObject(KelActionInterpreter* interp, LocalContextT* ctx)
{
    // From the top the stack holds the name, the argument count and the arguments. The name is
    // copied as text because its entry is popped before _createObject uses it.
    const OvStringC name = ObjTextOf(interp->stackAt(0));
    const int n = interp->taggedAt(1).toInteger();
    interp->stackPop(std::min(2, interp->stack.size()));
    KelValue* const object = interp->_createObject(ctx->pCurrentContext, ctx->pCurWith, &name, n, true);
    interp->stackPush(OrUndefined(object));
    // The push takes a reference of its own, so the one from _createObject is given back.
    if (object != nullptr) object->Release();
}

void KelActionInterpreter::_FunctionKelActionNewMethod(KelActionInterpreter* interp, LocalContextT* ctx)
{
    // From the top: the name, the object whose member is the constructor, the count, then the
    // arguments.
    const OvStringC name = ObjTextOf(interp->stackAt(0));
    const int n = interp->taggedAt(2).toInteger();
    if (interp->stack.size() < 3) {
        interp->stackPop(interp->stack.size());
        interp->stackPush(gpUndefinedValue);
        return;
    }
    interp->stackPop();
    // The owner leaves the stack with its reference, since _createObject uses it as the context
    // for the lookup and the constructor may run script; it is released after that.
    KelValue* const owner = interp->stackPopNoDec();
    interp->stackPop();
    KelValue* const object = interp->_createObject(owner, ctx->pCurWith, &name, n, true);
    owner->Release();
    interp->stackPush(OrUndefined(object));
    if (object != nullptr) object->Release();
}

void KelActionInterpreter::_FunctionKelActionInitArray(KelActionInterpreter* interp, LocalContextT*)
{
    // One entry is the count itself, so at most size - 1 values can follow: a count of 3 above two
    // values gives 2.
    const int n = std::clamp(interp->taggedAt(0).toInteger(), 0, std::max(interp->stack.size() - 1, 0));
    interp->stackPop();
    auto* const array = new KelArray();
    array->AddRef();
    // The value nearest the top becomes element 0. All are read by depth first and popped together
    // afterwards.
    for (int i = 0; i < n; ++i) array->set(i, interp->stackAt(i));
    if (n > 0) interp->stackPop(n);
    // The reference taken above passes to the stack, hence the push that adds none.
    interp->stackPushNoInc(array);
}

void KelActionInterpreter::_FunctionKelActionInitObject(KelActionInterpreter* interp, LocalContextT* ctx)
{
    // Each member takes two entries and the count one: with 6 entries, 5 lie below the count and
    // make 2 pairs.
    const int available = std::max(interp->stack.size() - 1, 0) / 2;
    const int n = std::clamp(interp->taggedAt(0).toInteger(), 0, available);
    interp->stackPop();
    const OvStringC className("Object");
    // The arguments of the constructor are the pairs, which stay for the members.
    KelValue* const object = interp->_createObject(ctx->pCurrentContext, nullptr, &className, 0, true);
    if (object != nullptr) {
        auto* const target = static_cast<KelObject*>(object);
        for (int i = 0; i < n; ++i) {
            // In pair i the value lies at depth 2i and its name just below, at 2i + 1. The pairs
            // stay on the stack until all members are set, so these depths do not shift.
            const OvStringC name = ObjTextOf(interp->stackAt(2 * i + 1));
            target->Set(&name, interp->stackAt(2 * i));
        }
    }
    if (n > 0) interp->stackPop(2 * n);
    interp->stackPush(OrUndefined(object));
    if (object != nullptr) object->Release();
}

// Expects, from the top, the name, the object, the argument count and the arguments. It settles
// the function and its this value, puts a class instance on the with-stack if needed, makes the
// call and then undoes its own pushes. The name, the object and the count are held throughout and
// released at the end.
void KelActionInterpreter::_FunctionKelActionCallMethod(KelActionInterpreter* interp, LocalContextT* ctx)
{
    KelValue* const nameValue = interp->stackAt(0);
    KelValue* const object = interp->stackAt(1);
    // The count is read as the stack holds it: it gets its object only
    // where it may become the call's "this" (apply and call).
    int n = interp->taggedAt(2).toInteger();

    KelValue* function = nullptr;
    // A string value's own text, read in place (the name is held until the
    // end), else the name's text made here.
    OvStringC madeName;
    const OvStringC* methodName = &madeName;
    // An undefined name calls the object itself. For a prototype, as in a super call, that means
    // its super constructor, which Extends or PrototypeOf has set.
    if (nameValue == gpUndefinedValue) {
        madeName = OvStringC("super");
        function = object->isPrototype() ? static_cast<KelPrototype*>(object)->GetSuperConstructor() : object;
        if (function == nullptr) function = gpUndefinedValue;
    } else if (KelIsStringValue(nameValue)) {
        methodName = &static_cast<const KelString*>(nameValue)->str;
    } else {
        madeName = ObjTextOf(nameValue);
    }
    if (object->isUndefined() || interp->stack.size() < 3) {
        // The call is skipped but the stack must still balance: with n = 2, up to five entries go,
        // the arguments among them, and undefined takes their place as the result.
        interp->stackPop(std::min(std::max(n, 0) + 3, interp->stack.size()));
        interp->stackPush(gpUndefinedValue);
        return;
    }
    if (!interp->thisStack.push(ctx->pCurrentContext)) {
        interp->abortExecution();
        return;
    }
    // The three operands come off with their references intact. methodName may point into the
    // name's own text, and the object may be the call's this value or function.
    KelValue* const heldName = interp->stackPopNoDec();
    KelValue* const heldObject = interp->stackPopNoDec();
    KelTaggedValue heldCountWord = interp->stack.removeTop();
    n = std::clamp(n, 0, interp->stack.size());

    if (function == nullptr) function = interp->getVariable(heldObject, nullptr, methodName, 1, 1, 1);
    function->AddRef();

    KelValue* thisValue = heldObject;
    // Reached only when the object has no member of that name, so a script's own "call" or "apply"
    // takes precedence. The object then becomes the function, and its this value comes from the
    // stack.
    if (function->isUndefined() && (NameIs(*methodName, "apply") || NameIs(*methodName, "call"))) {
        function->Release();
        function = heldObject;
        function->AddRef();
        thisValue = gpUndefinedValue;
        KelValue* const heldCount = KelBoxInPlace(heldCountWord);
        if (heldCount->isInteger() || heldCount->isFloat()) {
            if (n > 0) {
                KelValue* const first = interp->stackAt(0);
                // The first argument is the this value: f.call(obj, 1, 2) arrives with n = 3 and
                // goes on with obj and n = 2. It gets its reference before the pop gives up the
                // one the stack held.
                thisValue = first->getIsDefined() && first->getVtblIndex() != KelVFT_None ? first : gpUndefinedValue;
                thisValue->AddRef();
                interp->stackPop();
                --n;
            } else {
                thisValue->AddRef();
            }
        } else {
            // The entry in the count's place is not a number, so it is taken as the this value,
            // and the real count is read from the entry beneath it.
            thisValue = heldCount;
            n = interp->taggedAt(0).toInteger();
            KelValue* const below = interp->stackAt(1);
            if (n > 1 && below->getIsDefined()) {
                thisValue = below;
                thisValue->AddRef();
                // Takes the entry below the count out of the stack: the count's word moves down
                // over it and the top goes without a release, so the count keeps exactly one
                // reference. The release that follows is for the overwritten entry.
                interp->stack.slotAt(1) = interp->stack.slotAt(0);
                interp->stack.removeTop();
                below->Release();
                --n;
            } else {
                thisValue->AddRef();
            }
            interp->stackPop();
            n = std::clamp(n, 0, interp->stack.size());
        }
        if (NameIs(*methodName, "apply") && interp->stackAt(0)->isArray()) {
            auto* const array = static_cast<KelArray*>(interp->stackPopNoDec());
            const int32_t length = array->length();
            // Pushed from last to first, so that element 0 ends on top as argument 0. The array
            // was popped with its reference and lives until the copying is done.
            for (int32_t i = length - 1; i >= 0 && !interp->mbAbortExecution; --i) interp->stackPush(array->get(i));
            array->Release();
            // The array counted as one argument and its elements replace it: n = 1 with three
            // elements gives 3, and an empty array gives 0.
            n = n + length - 1;
        }
    } else {
        thisValue->AddRef();
    }

    // Class instances run with themselves on the with-stack.
    bool pushedWith = false;
    if (thisValue->getHasClass()) {
        KelValue* candidate = thisValue;
        bool stop = false;
        if (interp->withStack.size() == 0) {
            // With an empty with-stack, a call through super puts the current "this" there instead
            // of the super value.
            if (thisValue == ctx->pSuper) {
                const OvStringC self("this");
                candidate = interp->getVariable(ctx->pCurrentContext, nullptr, &self, 1, 1, 0);
            }
        } else {
            KelValue* const top = interp->withStack.top();
            const bool childOfTop =
                thisValue->isCIH(true) && static_cast<KelCIH*>(thisValue)->pParent == top;
            if (!childOfTop && thisValue != top) {
                // If the this value lies in the prototype chain of the top entry, the top is
                // already the instance itself; pushing would hide it behind one of its own
                // prototypes.
                stop = KelWalkProtoChain(KelProtoOf(top), [&](KelValue* v) { return v == thisValue; }) != nullptr;
            }
        }
        if (!stop) {
            if (KelObject* const script = AsScriptObject(candidate)) script->setInMainInst(1);
            pushedWith = interp->withStack.push(candidate);
            if (!pushedWith) interp->abortExecution();
        }
    }

    // An abort while spreading the array or pushing the with-stack skips the call only. The code
    // below still runs, so that references and both stacks are balanced.
    if (!interp->mbAbortExecution) {
        if (thisValue->isCIH(false) || thisValue->isMCInParentChain()) {
            KelValue* callThis = thisValue;
            if (thisValue == gpGlobalMovieclipPrototype) {
                // With one entry there is none below the top: this is undefined.
                callThis = interp->thisStack.size() >= 2 ? interp->thisStack.at(1) : gpUndefinedValue;
            }
            if (thisValue == ctx->pSuper && IsScriptFunctionKind(function)) {
                auto* const script = static_cast<KelScriptFunctionBase*>(function);
                // The function object may be shared, so its mpCIH points to the current context
                // for this call only and is put back afterwards.
                KelValue* const savedClip = script->mpCIH;
                script->mpCIH = ctx->pCurrentContext;
                interp->callFunction(callThis, function, n);
                script->mpCIH = savedClip;
            } else {
                interp->callFunction(callThis, function, n);
            }
        } else {
            interp->callFunction(thisValue, function, n);
        }
    }

    if (pushedWith) {
        // Clears the mark set before the push. Both steps depend on pushedWith, so a with-stack
        // left untouched above is left untouched here too.
        if (KelObject* const script = AsScriptObject(interp->withStack.top())) script->setInMainInst(0);
        interp->withStack.pop();
    }
    // The element an array's pop or shift took out comes with the slot's reference.
    const int nameLength = methodName->GetLength();
    if (thisValue->isArray() &&
        ((nameLength == 3 && NameIs(*methodName, "pop")) || (nameLength == 5 && NameIs(*methodName, "shift")))) {
        KelValue* const top = interp->stackAt(0);
        // The stack holds its own reference to the element, so the one from the array slot can go.
        // The shared gpUndefinedValue is left alone.
        if (top != gpUndefinedValue) top->Release();
    }
    thisValue->Release();
    function->Release();
    interp->thisStack.pop();
    heldObject->Release();
    KelTaggedRelease(heldCountWord);
    // methodName may refer to this value's text, so it has to outlive the pop and shift test
    // above.
    heldName->Release();
}

void KelActionInterpreter::_FunctionKelActionCallMethodPop(KelActionInterpreter* interp, LocalContextT* ctx)
{
    // CallMethod leaves its result on the stack, and the pop that follows discards it.
    _FunctionKelActionCallMethod(interp, ctx);
    _FunctionKelActionPop(interp, ctx);
    interp->idleDrain();
}

void KelActionInterpreter::_FunctionKelActionCallMethodSetVar(KelActionInterpreter* interp, LocalContextT* ctx)
{
    _FunctionKelActionCallMethod(interp, ctx);
    _FunctionKelActionSetVariable(interp, ctx);
    interp->idleDrain();
}

void KelActionInterpreter::_FunctionKelActionDictCallMethodPop(KelActionInterpreter* interp, LocalContextT* ctx)
{
    // The dictionary entry becomes the top of the stack, where CallMethod expects the name.
    interp->pushDictionaryOperand(ctx);
    _FunctionKelActionCallMethodPop(interp, ctx);
}

void KelActionInterpreter::_FunctionKelActionDictCallMethodSetVar(KelActionInterpreter* interp, LocalContextT* ctx)
{
    interp->pushDictionaryOperand(ctx);
    _FunctionKelActionCallMethodSetVar(interp, ctx);
}

// Links two classes, superclass on top and subclass below, by making the superclass's prototype
// the parent of the subclass's. Prototype walks from a subclass instance then reach the
// superclass. Operands that do not qualify change nothing, but they are popped all the same.
void KelActionInterpreter::_FunctionKelActionExtends(KelActionInterpreter* interp, LocalContextT*)
{
    KelValue* const superclass = interp->stackAt(0);
    KelValue* const subclass = interp->stackAt(1);
    if (superclass->GetNativeHashVirtual() != nullptr && IsScriptFunctionKind(subclass) && subclass->getIsDefined()) {
        KelValue* const superPrototype = PrototypeOf(superclass, nullptr);
        KelValue* const subPrototype = PrototypeOf(subclass, nullptr);
        // This is where CallMethod finds the constructor to run for a super call.
        if (subPrototype->isPrototype()) static_cast<KelPrototype*>(subPrototype)->SetSuperConstructor(superclass);
        superclass->setHasClass(1);
        subclass->setHasClass(1);
        subPrototype->GetNativeHashVirtual()->Set__Proto__(superPrototype);
    }
    interp->stackPop(std::min(2, interp->stack.size()));
}

void KelActionInterpreter::_FunctionKelActionInstanceOf(KelActionInterpreter* interp, LocalContextT*)
{
    // With too few operands, whatever is there is popped and undefined pushed, so the opcode still
    // leaves one result.
    if (interp->stack.size() < 2) {
        interp->stackPopAndPush(interp->stack.size(), gpUndefinedValue);
        return;
    }
    const bool result = interp->isObjectOfType(interp->stackAt(0), interp->stackAt(1));
    interp->stackPopAndPush(2, KelBoolean::Create(result));
}

void KelActionInterpreter::_FunctionKelActionCastOp(KelActionInterpreter* interp, LocalContextT*)
{
    if (interp->stack.size() < 2) {
        interp->stackPopAndPush(interp->stack.size(), gpUndefinedValue);
        return;
    }
    KelValue* const object = interp->stackAt(0);
    // A successful cast yields the same object, not a copy; a failed one yields undefined.
    interp->stackPopAndPush(2, interp->isObjectOfType(object, interp->stackAt(1)) ? object : gpUndefinedValue);
}

void KelActionInterpreter::_FunctionKelActionImplementsOp(KelActionInterpreter* interp, LocalContextT*)
{
    KelValue* const theClass = interp->stackAt(0);
    // The class and the count take the two top entries, so at most size - 2 interfaces can follow,
    // with interface i at depth i + 2.
    const int n = std::clamp(interp->taggedAt(1).toInteger(), 0, std::max(interp->stack.size() - 2, 0));
    if (theClass->getIsDefined() && (IsScriptFunctionKind(theClass) || theClass->isNativeFunction())) {
        auto* const interfaces = new KelArray();
        interfaces->AddRef();
        for (int i = 0; i < n; ++i) {
            KelValue* const iface = interp->stackAt(i + 2);
            // Interfaces are stored as prototypes, made when missing, because isObjectOfType
            // passes a prototype to DoesImplementObject. One without a dictionary is stored as
            // undefined, so the list still has n entries.
            KelValue* const prototype = PrototypeOf(iface, nullptr);
            interfaces->set(i, OrUndefined(prototype));
        }
        static_cast<KelObject*>(theClass)->SetImplementedObjects(interfaces, n);
        interfaces->Release();
    }
    // The operands go even when the class was no function and nothing was recorded.
    interp->stackPop(std::min(n + 2, interp->stack.size()));
}
