/*
 * Script-callable globals for interval timers, NaN and truth tests, and percent-encoding. Each
 * callback reads its arguments by depth from the operand stack of gKelActionInterpreter and
 * returns its result without popping them. The interval functions share the timer slots of gpPool,
 * where a slot's index is the id a script gets from setInterval and passes to clearInterval. The
 * two encoding callbacks fill a new KelString from a string argument and rewrite its text in place
 * through _escape and _unEscape; a value of another kind leaves that string as it was created.
 */
#include "target/external/kel/source/Kel/KelActionInterpreterNatives.h"

#include "target/external/kel/source/Kel/KelActionInterpreter.h"
#include "target/external/kel/source/Kel/KelIsNaN.h"
#include "target/external/kel/source/Kel/KelNumberRead.h"
#include "target/external/kel/source/Kel/KelPlayer.h"
#include "target/external/kel/source/Kel/KelValue/KelBoolean.h"
#include "target/external/kel/source/Kel/KelValue/KelInteger.h"
#include "target/external/kel/source/Kel/KelValue/KelNone.h"
#include "target/external/kel/source/Kel/ov/string/OvStringC.h"
#include "target/external/kel/source/Kel/string/KelString.h"

#include <algorithm>

namespace {

KelValue* Argument(int i)
{
    return gKelActionInterpreter.stackAt(i);
}

// A function kind counts only while the value is defined; setInterval takes whatever fails here as
// the object of its object-and-method form.
bool IsFunction(const KelValue* value)
{
    switch (value->getVtblIndex()) {
        case KelVFT_NativeFunction:
        case KelVFT_ScriptFunction1:
        case KelVFT_ScriptFunction2:
        case KelVFT_ScriptFunctionByteCodeBlock:
            return value->getIsDefined();
        default:
            return false;
    }
}

bool IsAsciiLetterOrDigit(unsigned char byte)
{
    // Bit 0x20 folds 'A' (0x41) onto 'a' (0x61). Digits are tested on the unfolded byte, because
    // folding would turn 0x10 into '0' (0x30).
    const unsigned char lower = byte | 0x20;
    return (byte >= '0' && byte <= '9') || (lower >= 'a' && lower <= 'z');
}

bool IsHexDigit(char c)
{
    const unsigned char lower = static_cast<unsigned char>(c) | 0x20;
    return (c >= '0' && c <= '9') || (lower >= 'a' && lower <= 'f');
}

// Without a pool the capacity is 0, so setInterval returns and clearInterval fails its range check
// before either touches gpPool.
int TimerCapacity()
{
    return gpPool != nullptr ? gpPool->GetMaxIntervalTimers() : 0;
}

// The string value's text, or null for every other kind.
const OvStringC* StringValueText(KelValue* value)
{
    return value->getIsDefined() && value->getVtblIndex() == KelVFT_StringValue ? &value->c_string()->str : nullptr;
}

}  // namespace

KelValue* cbCallMethod_setInterval(KelValue* thisValue, int nArgs)
{
    KelValue* const first = Argument(0);
    if (first->isUndefined()) return KelInteger::Create(0);
    const int capacity = TimerCapacity();
    int slot = 0;
    while (slot < capacity && gpPool->Timer(slot).bValid) ++slot;
    if (slot == capacity) return KelInteger::Create(capacity);

    KelIntervalTimer& timer = gpPool->Timer(slot);
    ++gpPool->nIntervalTimers;
    timer.bValid = 1;
    KelValue* function = nullptr;
    KelValue* context = gpUndefinedValue;
    int intervalAt = 1;
    if (IsFunction(first)) {
        function = first;
    } else {
        // The method is looked up once, on the object and then on the this value, and the timer
        // keeps what was found. If neither has it, the slot is still taken, with a null
        // pCBFunction.
        OvStringC name;
        Argument(1)->toString(name);
        function = first->findChild(&name, nullptr);
        if (function == nullptr && thisValue != nullptr) function = thisValue->findChild(&name, nullptr);
        context = first;
        intervalAt = 2;
    }
    if (function != nullptr) function->AddRef();
    timer.pCBFunction = function;
    // The timer keeps its this value alive and reachable: the object is
    // often one that nothing else holds once the script moves on.
    context->AddRef();
    timer.pContext = context;
    timer.fInterval = Argument(intervalAt)->toFloat();
    timer.fCurTime = timer.fInterval;

    // For setInterval(obj, "tick", 50, a, b), intervalAt is 2 and firstParam 3, so with nArgs 5
    // the entries at depths 3 and 4 are stored, in call order.
    const int firstParam = intervalAt + 1;
    if (nArgs > firstParam) {
        timer.pParams.Allocate(std::max(nArgs - firstParam, 6));
        for (int i = firstParam; i < nArgs; ++i) timer.pParams.push(Argument(i));
    }
    return KelInteger::Create(slot);
}

KelValue* cbCallMethod_clearInterval(KelValue*, int nArgs)
{
    if (nArgs == 0 || Argument(0)->isUndefined()) return gpUndefinedValue;
    const int32_t slot = Argument(0)->toInteger();
    // The capacity, which setInterval returns when no slot is free, falls outside this range, so
    // clearing that id does nothing.
    if (slot >= 0 && slot < TimerCapacity()) gpPool->RemoveTimer(slot);
    return gpUndefinedValue;
}

KelValue* cbCallMethod_isNaN(KelValue*, int nArgs)
{
    if (nArgs == 0) return KelBoolean::Create(true);
    return KelBoolean::Create(_isNaN(Argument(0)));
}

KelValue* cbCallMethod_escape(KelValue*, int nArgs)
{
    KelString* const result = KelString::Create();
    if (nArgs == 0) return result;
    if (const OvStringC* text = StringValueText(Argument(0))) {
        result->cpy(*text);
        _escape(result->str);
    }
    return result;
}

// Without an argument there is nothing to decode: the entry below the
// arguments belongs to the caller.
KelValue* cbCallMethod_unescape(KelValue*, int nArgs)
{
    KelString* const result = KelString::Create();
    if (nArgs == 0) return result;
    if (const OvStringC* text = StringValueText(Argument(0))) {
        result->cpy(*text);
        _unEscape(result->str);
    }
    return result;
}

KelValue* cbCallMethod_boolean(KelValue*, int nArgs)
{
    if (nArgs == 0) return gpUndefinedValue;
    KelValue* const value = Argument(0);
    if (value->isCIH(false) || value->isObject()) return KelBoolean::Create(true);
    if (value->isUndefined()) return KelBoolean::Create(false);
    if (value->isBoolean()) return KelBoolean::Create(value->c_boolean()->GetBool());
    if (value->isInteger() || value->isFloat()) return KelBoolean::Create(value->toFloat() != 0.0f);
    // Strings are judged by their number here: "5" gives true, "0" false. NaN needs its own test
    // because it compares unequal to 0.
    return KelBoolean::Create(!_isNaN(value) && value->toFloat() != 0.0f);
}

KelValue* cbCallMethod_ASSetPropFlags(KelValue*, int)
{
    return gpUndefinedValue;
}

void _escape(OvStringC& text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    OvStringC escaped;
    // Worst case, every byte grows to three: "a b" reserves 9 and becomes the 5 bytes "a%20b".
    escaped.ReserveSize(std::min(3u * static_cast<unsigned>(text.GetLength()), OvStringC::kMaxLength));
    for (int i = 0; i < text.GetLength(); ++i) {
        // The byte must be unsigned, or one from 0x80 up could give a negative index into kHex;
        // 0xE9 becomes "%E9".
        const auto byte = static_cast<unsigned char>(text[i]);
        if (IsAsciiLetterOrDigit(byte)) {
            const char plain[] = {static_cast<char>(byte)};
            escaped.Append(plain, 1);
        } else {
            const char code[] = {'%', kHex[byte >> 4], kHex[byte & 0xF]};
            escaped.Append(code, 3);
        }
    }
    text = escaped;
}

void _unEscape(OvStringC& text)
{
    OvStringC decoded;
    // Each pass consumes at least one byte and appends at most one, so the input's length is
    // enough room.
    decoded.ReserveSize(static_cast<unsigned>(text.GetLength()));
    const int length = text.GetLength();
    for (int i = 0; i < length;) {
        char byte = text[i];
        if (byte == '+') {
            byte = ' ';
            ++i;
        } else if (byte == '%' && length - i >= 3) {
            // At least three bytes remain, so both lookups stay inside the text; all three are
            // consumed even when the digits are not hexadecimal.
            byte = _escape2Char(text[i + 1], text[i + 2]);
            i += 3;
        } else if (byte == '%' && length - i == 2) {
            break;
        } else {
            ++i;
        }
        if (byte != '\0') decoded.Append(&byte, 1);
    }
    text = decoded;
}

char _escape2Char(char a, char b)
{
    if (!IsHexDigit(a)) return b;
    // "%41" arrives as '4' and '1' and gives 0x41, 'A'; "%zq" has already returned 'q' above.
    const char digits[] = {a, b, '\0'};
    return static_cast<char>(Kel_strtoul(digits, nullptr, 16) & 0xFF);
}
