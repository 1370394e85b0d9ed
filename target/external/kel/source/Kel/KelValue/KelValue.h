// The script value: the header every datum a movie script sees begins with
// (kind, reference count, collector-root count, flags, serial number), and
// the counting that frees it. A value starts at count 0 in the deferred-
// release vector, so it lives until the next drain unless someone takes a
// reference; a count pushed past 4095 makes it immortal. A release to zero
// while the vector is full deletes at once, and the deletions that one
// causes follow it one after another, never nested. KelValueNoGC values
// are only counted and live in the non-collected pool; KelValueGC values are
// also collected and live in the collected pool.
#pragma once

#include "target/external/kel/source/Kel/KelPoolManagers.h"
#include "target/external/kel/source/Kel/KelValue/KelValueKinds.h"
#include "target/external/kel/source/Kel/KelValue/KelValueVector.h"
#include "target/external/kel/source/Kel/ov/string/OvStringC.h"

#include <cstddef>
#include <cstdint>

class KelArray;
class KelBoolean;
class KelFloat;
class KelInteger;
class KelKey;
class KelMathObj;
class KelNativeFunction;
class KelNativeHash;
class KelObject;
class KelPrototype;
class KelStage;
class KelString;
class KelXml;
class KelXmlAttributes;
class KelXmlNode;

class KelValue {
public:
    // Constructor tag of character instance handles: never queued, never deferred.
    enum CIHOnly { CIH_ONLY };
    using ReferenceRegistrationCb = void (*)(const KelValue* owner, KelValue* referenced, const char* name);

    static constexpr uint32_t MAX_REFCOUNT = 4095;
    static constexpr uint32_t MAX_GCROOT = 63;

    KelValue(const KelValue&) = delete;
    KelValue& operator=(const KelValue&) = delete;

    // The three arguments name the call site for diagnostics only.
    virtual void AddRef(const char* function = __builtin_FUNCTION(), const char* file = __builtin_FILE(),
                        int line = __builtin_LINE());
    virtual void Release(const char* function = __builtin_FUNCTION(), const char* file = __builtin_FILE(),
                         int line = __builtin_LINE());
    virtual void ForceDelete();
    virtual KelNativeHash* GetNativeHashVirtual();
    virtual bool ContainsNativeHashVirtual() const;
    virtual int getHasClass() const;
    virtual void setHasClass(int hasClass);
    // A class's built-in members by name; null when it has none of that name.
    virtual KelValue* objectMemberLookup(KelValue* target, const OvStringC* name) const;
    // Nonzero when the class consumed the assignment.
    virtual int objectMemberSet(KelValue* target, const OvStringC* name, KelValue* value);
    virtual void DeleteThis();
    virtual void PreDestroy();
    // Classes that hold references release and null them here.
    virtual void DestroyGCPointers();
    virtual bool IsGarbageCollected() const = 0;
    // Reports every outgoing reference through sReferenceRegistrationCb.
    virtual void RegisterReferences() const = 0;
    virtual ~KelValue();

    uint32_t GetValueData() const { return mnValueData; }
    uint32_t getID() const { return mnID; }

    bool getIsAllocated() const { return Bit(kIsAllocated); }
    void setIsAllocated(bool on) { SetBit(kIsAllocated, on); }
    bool getGCMark() const { return Bit(kGCMark); }
    void setGCMark(bool on) { SetBit(kGCMark, on); }
    bool IsReleaseAtEnd() const { return Bit(kInDeferredVector); }
    void SetReleaseAtEnd() { SetBit(kInDeferredVector, true); }
    void ClearReleaseAtEnd() { SetBit(kInDeferredVector, false); }
    bool getIsDefined() const { return Bit(kIsDefined); }
    void setIsDefined(bool on) { SetBit(kIsDefined, on); }
    bool isUndefined() const { return !getIsDefined(); }
    void SetAllowDelayedDeletion(bool on) { SetBit(kAllowsDelayedDeletion, on); }
    bool GetAllowDelayedDeletion() const { return Bit(kAllowsDelayedDeletion); }
    void SetMaxRefCountHit(bool on) { SetBit(kMaxRefCountHit, on); }
    bool GetMaxRefCountHit() const { return Bit(kMaxRefCountHit); }

    uint32_t getRefCount() const { return (mnValueData & kRefCountMask) >> kRefCountShift; }
    // Waiting in the deferred vector, mortal and deletable late: a release to
    // 0 leaves it there for the drain, so it needs no more than the count.
    bool IsQueuedTemporary() const
    {
        return (mnValueData & (kInDeferredVector | kAllowsDelayedDeletion | kMaxRefCountHit)) ==
               (kInDeferredVector | kAllowsDelayedDeletion);
    }
    // Mortal, deletable late and not waiting in the deferred vector: a
    // release to 0 queues it there.
    bool IsUnqueuedTemporary() const
    {
        return (mnValueData & (kInDeferredVector | kAllowsDelayedDeletion | kMaxRefCountHit)) == kAllowsDelayedDeletion;
    }
    // One reference more or fewer, for a count known to stay within 1..4094.
    void IncRefCountInRange() { mnValueData += 1u << kRefCountShift; }
    void DecRefCountInRange() { mnValueData -= 1u << kRefCountShift; }
    // A count above 4095 stores 4095 and makes the value immortal.
    void setRefCount(uint32_t count);
    uint32_t getGCRoot() const { return (mnValueData & kGCRootMask) >> kGCRootShift; }
    void setGCRoot(uint32_t count);
    // Both saturate: at 63 and at 0.
    void incGCRoot();
    void decGCRoot();

    // The field is read as a signed 7-bit number; every kind is below 64.
    // Inline: every operator tests kinds on its hot path.
    KelVirtualFunctionTable_Indices getVtblIndex() const
    {
        return static_cast<KelVirtualFunctionTable_Indices>(static_cast<int32_t>(mnValueData << 25) >> 25);
    }
    void setVtblIndex(KelVirtualFunctionTable_Indices kind);
    // Kinds 12..19 (character instance handles), defined or admitted undefined.
    bool isCIH(bool admitUndefined) const;

    // The conversions every operator and class uses, by the value's kind. A
    // value whose defined bit is clear converts to "", 0 and 0.0; to false
    // only when it is the undefined value itself.
    void toString(OvStringC& out) const;
    // The same text, cut to fit size bytes with its terminating zero;
    // nothing is written for a size of 0.
    void toString(char* buffer, size_t size) const;
    bool toBool() const;
    int32_t toInteger() const;
    float toFloat() const;
    // The members as name=text pairs joined with "&", unescaped, in
    // dictionary order, without the prototype links; "" for a value without
    // members. The custom-render form takes only the names that begin with
    // "_", except "__proto__" and "_type", whose values are not native functions.
    OvStringC urlEncode();
    OvStringC urlEncodeCustomRender();

    // Resolves one name of a path against context (this value when null):
    // the reserved names first ("this", "_root", "_levelN", "_global" ...,
    // exact case), then the context's members and its __proto__ chain, then
    // the extension object's and the global object's members. Null when
    // nothing answers.
    KelValue* findChild(const OvStringC* name, KelValue* context);
    // Whether findChild answers name with a reserved name's value.
    static bool isReservedName(const OvStringC& name);
    // What findChild answers for "super" with this value as the context.
    KelValue* findSuper();
    // The value is MovieClip's prototype or has it on its __proto__ chain
    // before Object's prototype.
    bool isMCInParentChain();
    // The value found under a constructor's name is one the interpreter may build an object from.
    bool CanCreateScriptObject() const;

    // Kind tests: the value is defined and of that class's kind. isString
    // also takes a String object.
    bool isString() const { return isDefinedKind(KelVFT_StringValue) || isDefinedKind(KelVFT_StringObject); }
    bool isStringObject() const { return isDefinedKind(KelVFT_StringObject); }
    bool isBoolean() const { return isDefinedKind(KelVFT_Boolean); }
    bool isInteger() const { return isDefinedKind(KelVFT_Integer); }
    bool isFloat() const { return isDefinedKind(KelVFT_Float); }
    bool isNativeFunction() const { return isDefinedKind(KelVFT_NativeFunction); }
    bool isObject() const { return isDefinedKind(KelVFT_Object); }
    bool isPrototype() const { return isDefinedKind(KelVFT_Prototype); }
    bool isArray() const { return isDefinedKind(KelVFT_Array); }
    bool isMath() const { return isDefinedKind(KelVFT_Math); }
    bool isKey() const { return isDefinedKind(KelVFT_Key); }
    bool isStage() const { return isDefinedKind(KelVFT_Stage); }
    bool isDate() const { return isDefinedKind(KelVFT_Date); }
    bool isSound() const { return isDefinedKind(KelVFT_Sound); }
    bool isScriptColour() const { return isDefinedKind(KelVFT_ScriptColour); }
    bool isTextFormat() const { return isDefinedKind(KelVFT_TextFormat); }
    bool isLoadVars() const { return isDefinedKind(KelVFT_LoadVars); }
    bool isError() const { return isDefinedKind(KelVFT_Error); }
    // Exactly that kind: an XML object is no XMLNode here.
    bool isXmlNode() const { return isDefinedKind(KelVFT_XmlNode); }
    bool isXml() const { return isDefinedKind(KelVFT_Xml); }
    bool isXmlAttributes() const { return isDefinedKind(KelVFT_XmlAttributes); }

    // Views: the same value as that class, without a test; the caller tests first.
    KelString* c_string();
    KelBoolean* c_boolean();
    KelInteger* c_integer();
    KelFloat* c_float();
    KelNativeFunction* c_nativefunction();
    KelArray* c_array();
    KelObject* c_object();
    KelPrototype* c_prototype();
    KelMathObj* c_math();
    KelKey* c_key();
    KelStage* c_stage();
    KelXmlNode* c_xmlnode();
    KelXml* c_xml();
    KelXmlAttributes* c_xmlattributes();

    // While set, a release to zero leaves collected values to the collector.
    static uint8_t sbSuspendRefcountDeletions;
    static uint32_t snCurrentAllocationNumber;
    static ReferenceRegistrationCb sReferenceRegistrationCb;
    // Back to the state of program start; for test fixtures only.
    static void ResetForTest();

protected:
    explicit KelValue(KelVirtualFunctionTable_Indices kind);
    KelValue(KelVirtualFunctionTable_Indices kind, CIHOnly);

private:
    static constexpr uint32_t kIsAllocated = 1u << 31;
    static constexpr uint32_t kGCMark = 1u << 30;
    static constexpr uint32_t kInDeferredVector = 1u << 29;
    static constexpr uint32_t kDestroyedGC = 1u << 28;
    static constexpr uint32_t kIsDefined = 1u << 27;
    static constexpr uint32_t kAllowsDelayedDeletion = 1u << 26;
    static constexpr uint32_t kRefCountShift = 14;
    static constexpr uint32_t kRefCountMask = MAX_REFCOUNT << kRefCountShift;
    static constexpr uint32_t kGCRootShift = 8;
    static constexpr uint32_t kGCRootMask = MAX_GCROOT << kGCRootShift;
    static constexpr uint32_t kMaxRefCountHit = 1u << 7;
    static constexpr uint32_t kValueTypeMask = 0x7F;

    bool isDefinedKind(KelVirtualFunctionTable_Indices kind) const { return getIsDefined() && getVtblIndex() == kind; }
    bool Bit(uint32_t mask) const { return (mnValueData & mask) != 0; }
    void SetBit(uint32_t mask, bool on) { mnValueData = on ? (mnValueData | mask) : (mnValueData & ~mask); }
    void Construct(KelVirtualFunctionTable_Indices kind, bool queued, bool allowsDelayedDeletion);

    uint32_t mnValueData;
    uint32_t mnID;
};

// AddRef and Release without a virtual call for the kinds whose classes keep
// the base's counting: the operand stack and the registers count every
// value they take on every instruction. The kinds are listed rather than
// excluded, so that a class that counts its own way (the uncounted single
// values, the character instance handles, a test's probe) is never passed
// by. Other kinds, and the rare cases (immortality, the last reference),
// take the virtual path.
inline bool KelHasPlainCounting(const KelValue* value)
{
    constexpr uint64_t kPlainKinds =
        uint64_t(1) << KelVFT_StringValue | uint64_t(1) << KelVFT_Register | uint64_t(1) << KelVFT_Boolean |
        uint64_t(1) << KelVFT_Float | uint64_t(1) << KelVFT_Integer | uint64_t(1) << KelVFT_Lookup |
        uint64_t(1) << KelVFT_Array | uint64_t(1) << KelVFT_Object | uint64_t(1) << KelVFT_StringObject |
        uint64_t(1) << KelVFT_ScriptFunction1 | uint64_t(1) << KelVFT_ScriptFunction2 |
        uint64_t(1) << KelVFT_ScriptFunctionByteCodeBlock;
    const auto kind = static_cast<uint32_t>(value->getVtblIndex());
    return kind < 64 && (kPlainKinds >> kind & 1) != 0;
}

// Every push, pop and register store counts through these two: their
// common cases are forced inline, since the large units the build compiles
// stop gcc inlining them on its own.
[[gnu::always_inline]] inline void KelFastAddRef(KelValue* value)
{
    const uint32_t count = value->getRefCount();
    if (KelHasPlainCounting(value) && count < KelValue::MAX_REFCOUNT - 1) {
        value->IncRefCountInRange();
        return;
    }
    value->AddRef();
}

// KelFastRelease for a value whose count is not simply lowered.
void KelReleaseLastOrSpecial(KelValue* value);

[[gnu::always_inline]] inline void KelFastRelease(KelValue* value)
{
    if (KelHasPlainCounting(value) &&
        (value->getRefCount() >= 2 || (value->getRefCount() == 1 && value->IsQueuedTemporary()))) {
        value->DecRefCountInRange();
        return;
    }
    KelReleaseLastOrSpecial(value);
}

// Stores value in a slot that holds a reference: the new reference is taken
// before the old one is released, and the slot holds its new value before
// anything the release frees can look at it.
inline void KelReplaceReference(KelValue*& slot, KelValue* value)
{
    if (value != nullptr) KelFastAddRef(value);
    KelValue* const old = slot;
    slot = value;
    if (old != nullptr) KelFastRelease(old);
}

// Values freed by counting alone; their memory is the non-collected pool's.
class KelValueNoGC : public KelValue, public KelNonGCAllocated {
public:
    bool IsGarbageCollected() const override { return false; }
    void RegisterReferences() const override {}

protected:
    explicit KelValueNoGC(KelVirtualFunctionTable_Indices kind) : KelValue(kind) {}
    KelValueNoGC(KelVirtualFunctionTable_Indices kind, CIHOnly) : KelValue(kind, CIH_ONLY) {}
};

// Values the collector also manages; their memory is the collected pool's,
// and the value object starts at the block's first byte.
class KelValueGC : public KelValue {
public:
    bool IsGarbageCollected() const override { return true; }

    static void* operator new(size_t size);
    static void operator delete(void* block, size_t size);

protected:
    explicit KelValueGC(KelVirtualFunctionTable_Indices kind);
    KelValueGC(KelVirtualFunctionTable_Indices kind, CIHOnly);
};
