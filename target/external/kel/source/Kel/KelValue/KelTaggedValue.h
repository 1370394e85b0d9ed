// One word of the operand stack: a counted value's address, or an integer,
// a float, a boolean or the undefined value held in the word itself, with
// no object and no count behind it. Values are 8-byte aligned, so the low
// three bits of an address are free for the tag; the payload of a held
// number sits in the upper half. A held value reads, converts and compares
// as the object Create would have made for it, and Box makes that object
// when something needs the value's address.
#pragma once

#include "target/external/kel/source/Kel/KelValue/KelBoolean.h"
#include "target/external/kel/source/Kel/KelValue/KelFloat.h"
#include "target/external/kel/source/Kel/KelValue/KelInteger.h"
#include "target/external/kel/source/Kel/KelValue/KelNone.h"
#include "target/external/kel/source/Kel/KelValue/KelValue.h"

#include "common/base/core/Numeric.h"

#include <bit>
#include <cstdint>

class KelTaggedValue {
public:
    enum Tag : uint32_t { kReference = 0, kInteger = 1, kFloat = 2, kBoolean = 3, kUndefined = 4 };

    KelTaggedValue() = default;

    static KelTaggedValue Of(KelValue* value) { return KelTaggedValue(std::bit_cast<uintptr_t>(value)); }
    [[gnu::always_inline]] static KelTaggedValue Integer(int32_t value) { return Held(kInteger, static_cast<uint32_t>(value)); }
    static KelTaggedValue Float(float value) { return Held(kFloat, std::bit_cast<uint32_t>(value)); }
    [[gnu::always_inline]] static KelTaggedValue Boolean(bool value) { return Held(kBoolean, value ? 1u : 0u); }
    static KelTaggedValue Undefined() { return Held(kUndefined, 0); }
    // A defined integer, float or boolean object, or the undefined value,
    // held in place; any other value by its address.
    [[gnu::always_inline]] static KelTaggedValue Unboxed(KelValue* value)
    {
        if (value == gpUndefinedValue) return Undefined();
        if (!value->getIsDefined()) return Of(value);
        switch (value->getVtblIndex()) {
            case KelVFT_Integer:
                return Integer(static_cast<const KelInteger*>(value)->GetInt());
            case KelVFT_Float:
                return Float(static_cast<const KelFloat*>(value)->GetFloat());
            case KelVFT_Boolean:
                return Boolean(static_cast<const KelBoolean*>(value)->GetBool());
            default:
                return Of(value);
        }
    }

    // The word as bits, and back: for a table that keeps words beside marks
    // of its own in the three tag bits values above kUndefined leave free.
    uint64_t Bits() const { return mBits; }
    [[gnu::always_inline]] static KelTaggedValue FromBits(uint64_t bits) { return KelTaggedValue(bits); }

    [[gnu::always_inline]] Tag tag() const { return static_cast<Tag>(mBits & kTagMask); }
    [[gnu::always_inline]] bool isReference() const { return tag() == kReference; }
    // The address of a value held by reference; the caller tests first.
    [[gnu::always_inline]] KelValue* reference() const { return std::bit_cast<KelValue*>(static_cast<uintptr_t>(mBits)); }

    // The kind tests of KelValue, for a held value or the one referred to.
    [[gnu::always_inline]] bool isInteger() const
    {
        return tag() == kInteger || (isReference() && reference()->isInteger());
    }
    bool isFloat() const { return tag() == kFloat || (isReference() && reference()->isFloat()); }
    bool isBoolean() const { return tag() == kBoolean || (isReference() && reference()->isBoolean()); }
    bool isNumber() const { return isInteger() || isFloat(); }
    bool isUndefined() const { return tag() == kUndefined || (isReference() && reference()->isUndefined()); }
    // The undefined value itself, not just a value whose defined bit is clear.
    bool isTheUndefinedValue() const
    {
        return tag() == kUndefined || (isReference() && reference() == gpUndefinedValue);
    }
    bool isStringValue() const
    {
        return isReference() && reference()->getIsDefined() && reference()->getVtblIndex() == KelVFT_StringValue;
    }

    // The integer of a value that isInteger.
    [[gnu::always_inline]] int32_t integer() const
    {
        return tag() == kInteger ? Payload<int32_t>() : static_cast<const KelInteger*>(reference())->GetInt();
    }

    // KelValue's conversions.
    bool toBool() const
    {
        switch (tag()) {
            case kInteger:
            case kBoolean:
                return Payload<int32_t>() != 0;
            case kFloat:
                return Payload<float>() != 0.0f;
            case kUndefined:
                return false;
            default:
                return reference()->toBool();
        }
    }
    int32_t toInteger() const
    {
        switch (tag()) {
            case kInteger:
            case kBoolean:
                return Payload<int32_t>();
            case kFloat:
                return ConsoleFloatToS32(Payload<float>());
            case kUndefined:
                return 0;
            default:
                return reference()->toInteger();
        }
    }
    float toFloat() const
    {
        switch (tag()) {
            case kInteger:
            case kBoolean:
                return static_cast<float>(Payload<int32_t>());
            case kFloat:
                return Payload<float>();
            case kUndefined:
                return 0.0f;
            default:
                return reference()->toFloat();
        }
    }

    // The value as an object: the one referred to, the undefined value, or
    // a new object of count 0 queued for release, as Create makes it.
    KelValue* Box() const
    {
        switch (tag()) {
            case kInteger:
                return KelInteger::Create(Payload<int32_t>());
            case kFloat:
                return KelFloat::Create(Payload<float>());
            case kBoolean:
                return KelBoolean::Create(Payload<int32_t>() != 0);
            case kUndefined:
                return gpUndefinedValue;
            default:
                return reference();
        }
    }

private:
    static constexpr uint64_t kTagMask = 7;

    explicit KelTaggedValue(uint64_t bits) : mBits(bits) {}
    [[gnu::always_inline]] static KelTaggedValue Held(Tag tag, uint32_t payload) { return KelTaggedValue(uint64_t(payload) << 32 | tag); }
    template <class T>
    [[gnu::always_inline]] T Payload() const
    {
        return std::bit_cast<T>(static_cast<uint32_t>(mBits >> 32));
    }

    uint64_t mBits = kUndefined;
};

// Gives value to the object that holds its kind for one holder, in place of
// a new object: true when held is a defined integer, float or boolean of
// value's kind, held once and by no collector root, so that its one holder
// is the only one that sees the change. False, with nothing done, otherwise.
inline bool KelStoreInPlace(KelValue* held, KelTaggedValue value)
{
    if (held == nullptr || value.isReference() || held->getRefCount() != 1 || held->getGCRoot() != 0 ||
        held->GetMaxRefCountHit() || !held->getIsDefined()) {
        return false;
    }
    switch (value.tag()) {
        case KelTaggedValue::kInteger:
            if (held->getVtblIndex() != KelVFT_Integer) return false;
            static_cast<KelInteger*>(held)->Reuse(value.integer());
            return true;
        case KelTaggedValue::kFloat:
            if (held->getVtblIndex() != KelVFT_Float) return false;
            static_cast<KelFloat*>(held)->Reuse(value.toFloat());
            return true;
        case KelTaggedValue::kBoolean:
            if (held->getVtblIndex() != KelVFT_Boolean) return false;
            static_cast<KelBoolean*>(held)->Reuse(value.toBool());
            return true;
        default:
            return false;
    }
}

// Takes and gives back the reference of a word that holds one.
[[gnu::always_inline]] inline void KelTaggedAddRef(KelTaggedValue value)
{
    if (value.isReference()) KelFastAddRef(value.reference());
}

[[gnu::always_inline]] inline void KelTaggedRelease(KelTaggedValue value)
{
    if (value.isReference()) KelFastRelease(value.reference());
}

// The object of a word that holds its value: a number or boolean held in
// place gets its object, which the word then refers to with one reference,
// so asking twice gives the same value. The undefined value stays held.
inline KelValue* KelBoxInPlace(KelTaggedValue& slot)
{
    if (slot.isReference()) return slot.reference();
    KelValue* const boxed = slot.Box();
    if (slot.tag() == KelTaggedValue::kUndefined) return boxed;
    KelFastAddRef(boxed);
    slot = KelTaggedValue::Of(boxed);
    return boxed;
}
