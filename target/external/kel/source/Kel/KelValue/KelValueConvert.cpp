// The conversions of KelValue: text, boolean, integer, float and the two
// query-string encoders.
#include "target/external/kel/source/Kel/KelValue/KelValue.h"

#include "target/external/kel/include/kel/Kel.h"
#include "target/external/kel/source/Kel/KelActionInterpreter.h"
#include "target/external/kel/source/Kel/KelCIH.h"
#include "target/external/kel/source/Kel/KelNumberRead.h"
#include "target/external/kel/source/Kel/KelObject/KelArray.h"
#include "target/external/kel/source/Kel/KelObject/KelDate.h"
#include "target/external/kel/source/Kel/KelObject/KelError.h"
#include "target/external/kel/source/Kel/KelObject/KelNativeFunction.h"
#include "target/external/kel/source/Kel/KelObject/KelStringObject.h"
#include "target/external/kel/source/Kel/KelValue/KelBoolean.h"
#include "target/external/kel/source/Kel/KelValue/KelFloat.h"
#include "target/external/kel/source/Kel/KelValue/KelInteger.h"
#include "target/external/kel/source/Kel/KelValue/KelNativeHash.h"
#include "target/external/kel/source/Kel/KelValue/KelNone.h"
#include "target/external/kel/source/Kel/string/KelString.h"
#include "target/external/kel/source/Kel/string/StringPool.h"

#include "common/base/core/Numeric.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The text of a string kind; null for every other kind.
const OvStringC* StringText(const KelValue& value)
{
    // The cast relies on the kind just tested, since the kind index is what tells the concrete
    // class here. The result points into the value itself, so it is good for only as long as that
    // value keeps its text.
    if (value.getVtblIndex() == KelVFT_StringValue) return &static_cast<const KelString&>(value).str;
    if (value.getVtblIndex() == KelVFT_StringObject) {
        // A string object wraps a separate string value, so the text is reached through
        // GetString() and not read from the object.
        return &static_cast<const KelStringObject&>(value).GetString()->str;
    }
    return nullptr;
}

// Precondition: the kind is KelVFT_Boolean. The static_cast checks nothing, so callers reach this
// from the matching case of a switch on getVtblIndex(). GetInt and GetFloat below rest on the same
// rule for their own kinds.
bool GetBool(const KelValue& value)
{
    return static_cast<const KelBoolean&>(value).GetBool();
}

int32_t GetInt(const KelValue& value)
{
    return static_cast<const KelInteger&>(value).GetInt();
}

float GetFloat(const KelValue& value)
{
    return static_cast<const KelFloat&>(value).GetFloat();
}

// Script texts that number hexadecimally; a bare "0x" is left to the decimal readers.
bool IsHexText(const OvStringC& text)
{
    // The length test comes first, so both characters exist when they are read. The match is
    // exact: "0x1F" passes, while "0X1F" and "-0x1F" do not and go to the decimal readers.
    return text.GetLength() > 2 && text[0] == '0' && text[1] == 'x';
}

// Truth of a text depends on the movie's version. For version 7 the length alone decides, so "0"
// is true and "" is false. For other versions the text is read as a number and tested against
// zero, so "0" is false and "0x10" is true, its digits "10" being read in base 16.
bool StringToBool(const OvStringC& text)
{
    if (KelGetSwfVersion() == 7) return text.GetLength() != 0;
    if (IsHexText(text)) return Kel_strtol(text.c_str() + 2, nullptr, 16) != 0;
    // The number is narrowed to float before the test, so a magnitude too small for a float counts
    // as zero and gives false.
    return static_cast<float>(Kel_atof(text.c_str())) != 0.0f;
}

// Whole floats print as integers, saturated at the 32-bit bounds; the rest,
// infinities and NaNs included, with six decimals.
void FloatToString(float value, OvStringC& out)
{
    // A remainder of zero marks a whole number: 3.0 prints as "3", and 2.5 leaves 0.5 and prints
    // as "2.500000". For an infinity or a NaN, fmod returns NaN, which compares unequal to zero,
    // so neither reaches the integer conversion.
    if (std::fmod(value, 1.0f) == 0.0f) {
        out.FormatInteger(ConsoleFloatToS32(value));
    } else {
        out.Format("%f", static_cast<double>(value));
    }
}

// The fixed text of a kind, or null when the kind's text is computed.
const char* KindText(KelVirtualFunctionTable_Indices kind)
{
    // toString asks here after its own switch has dealt with the computed kinds. A kind that is in
    // neither switch ends up with the numbered "[Type=0x...]" text, so a new kind needs an entry
    // in one of them to get a readable text.
    switch (kind) {
        case KelVFT_Sound:
            return "[sound]";
        case KelVFT_ScriptFunction1:
        case KelVFT_ScriptFunction2:
        case KelVFT_ScriptFunctionByteCodeBlock:
            return "[function]";
        case KelVFT_Math:
        case KelVFT_Key:
        case KelVFT_Global:
        case KelVFT_ScriptColour:
        case KelVFT_Object:
        case KelVFT_Mouse:
        case KelVFT_LoadVars:
        case KelVFT_TextFormat:
        case KelVFT_Stage:
            return "[object Object]";
        case KelVFT_Prototype:
            return "[object (prototype)]";
        case KelVFT_XmlNode:
        case KelVFT_Xml:
        case KelVFT_XmlAttributes:
            return "[object]";
        case KelVFT_MovieClip:
            return "[MovieClip]";
        case KelVFT_Register:
            return "[Register]";
        case KelVFT_Lookup:
            return "[Lookup]";
        case KelVFT_Extern:
            return "[Extern]";
        case KelVFT_FrameStack:
            return "[FrameStack]";
        case KelVFT_Extension:
            return "[Extension]";
        case KelVFT_GlobalExtension:
            return "[GlobalExtension]";
        default:
            return nullptr;
    }
}

bool IsNativeFunction(const KelValue* value)
{
    return value->getVtblIndex() == KelVFT_NativeFunction;
}

bool IsUrlEncoded(const KelHashItem& item)
{
    // The two names that link objects to their prototypes are left out, compared without regard to
    // case, so "Prototype" is skipped as well.
    return !item.Key.EqualNoCase("__proto__") && !item.Key.EqualNoCase("prototype");
}

bool IsCustomRendered(const KelHashItem& item)
{
    // Takes members whose name starts with an underscore, except "__proto__", "_type" and those
    // holding a native function. These comparisons are case-sensitive, unlike the ones in
    // IsUrlEncoded.
    return item.Key[0] == '_' && item.Key != "__proto__" && item.Key != "_type" && !IsNativeFunction(item.mValue);
}

// Joins the members that the predicate accepts as name=value pairs, in the order the hash hands
// them out. Members a=1 and b=2 first build "a=1&b=2&", and the last "&" is then cut to leave
// "a=1&b=2". A value that is undefined or has no member hash gives an empty text.
OvStringC EncodeMembers(KelValue& value, bool (*included)(const KelHashItem&))
{
    OvStringC text;
    KelNativeHash* const members = value.getIsDefined() ? value.GetNativeHashVirtual() : nullptr;
    if (members == nullptr) return text;
    OvStringC member;
    for (const KelHashItem* item = members->GetFirstItem(); item != nullptr; item = members->GetNextItem(item)) {
        if (!included(*item)) continue;
        item->mValue->toString(member);
        text += item->Key;
        text += "=";
        text += member;
        text += "&";
    }
    // The length test covers the case where no member was accepted: there is then no trailing "&",
    // and the position length - 1 would lie before the start.
    if (text.GetLength() != 0) text.Delete(text.GetLength() - 1, 1);
    return text;
}

}  // namespace

void KelValue::toString(OvStringC& out) const
{
    // This test comes before the switch on kind, so a value whose defined bit is clear gives an
    // empty text whatever its kind.
    if (!getIsDefined()) {
        out.Clear();
        return;
    }
    const KelVirtualFunctionTable_Indices kind = getVtblIndex();
    switch (kind) {
        case KelVFT_StringValue:
        case KelVFT_StringObject:
            out = *StringText(*this);
            return;
        case KelVFT_Boolean:
            out = StringPool::GetString(GetBool(*this) ? SC_true : SC_false);
            return;
        case KelVFT_Integer:
            out.FormatInteger(GetInt(*this));
            return;
        case KelVFT_Float:
            FloatToString(GetFloat(*this), out);
            return;
        case KelVFT_Array:
            static_cast<const KelArray*>(this)->toString(out, OvStringC(","));
            return;
        case KelVFT_Date:
            static_cast<const KelDate*>(this)->toString(out);
            return;
        case KelVFT_Error:
            out = static_cast<const KelError*>(this)->msMessage;
            return;
        // The routine's number, not its address: the text stays the same from run to run.
        case KelVFT_NativeFunction:
            out.Format("[native function 0x%08x]",
                       KelNativeRoutineNumber(static_cast<const KelNativeFunction*>(this)->pFunc));
            return;
        // Naming an unnamed instance on the way is the one change the text makes.
        case KelVFT_CharacterSpriteInst:
        case KelVFT_CharacterButtonInst:
        case KelVFT_CharacterTextInst:
        case KelVFT_CharacterAnimationInst:
        case KelVFT_CharacterLevelInst:
            // getName takes a mutable instance, hence the const_cast in this const method; the
            // cast to KelCIH is valid for the five character kinds listed above.
            KelActionInterpreter::getName(static_cast<KelCIH*>(const_cast<KelValue*>(this)), out);
            return;
        default:
            break;
    }
    if (const char* text = KindText(kind)) {
        out = OvStringC(text);
        return;
    }
    // Last resort for kinds without a text of their own: the kind index in upper-case hexadecimal,
    // so an index of 42 would print as "[Type=0x2A]".
    out.Format("[Type=0x%X]", static_cast<unsigned>(kind));
}

// Builds the whole text first, then copies what fits and always terminates it when size is not 0.
// With size 4, "hello" becomes "hel" plus the terminator. With size 0 nothing is written, not even
// a terminator, and size - 1 is never computed, which would wrap around.
void KelValue::toString(char* buffer, size_t size) const
{
    if (size == 0) return;
    OvStringC text;
    toString(text);
    const size_t length = std::min(static_cast<size_t>(text.GetLength()), size - 1);
    std::memcpy(buffer, text.c_str(), length);
    buffer[length] = '\0';
}

bool KelValue::toBool() const
{
    switch (getVtblIndex()) {
        case KelVFT_StringValue:
        case KelVFT_StringObject:
            return StringToBool(*StringText(*this));
        case KelVFT_Boolean:
            return GetBool(*this);
        case KelVFT_Integer:
            return GetInt(*this) != 0;
        case KelVFT_Float:
            return GetFloat(*this) != 0.0f;
        // Identity, not the defined bit: a removed clip still tests true.
        default:
            return this != gpUndefinedValue;
    }
}

int32_t KelValue::toInteger() const
{
    // The defined bit is checked here but not in toBool, so a removed clip converts to 0 while it
    // still tests true.
    if (!getIsDefined()) return 0;
    switch (getVtblIndex()) {
        case KelVFT_StringValue:
        case KelVFT_StringObject: {
            const OvStringC& text = *StringText(*this);
            // Hexadecimal texts are read the same way for every movie version; the version test in
            // StringToBool has no counterpart here.
            return IsHexText(text) ? Kel_strtol(text.c_str(), nullptr, 16) : Kel_atoi(text.c_str());
        }
        case KelVFT_Boolean:
            return GetBool(*this) ? 1 : 0;
        case KelVFT_Integer:
            return GetInt(*this);
        case KelVFT_Float:
            // Goes through the same saturating conversion as FloatToString, so a float beyond the
            // 32-bit range gives the nearest bound and not an undefined result.
            return ConsoleFloatToS32(GetFloat(*this));
        default:
            // Kinds with no numeric reading, such as arrays and clips, count as 1.
            return this == gpUndefinedValue ? 0 : 1;
    }
}

float KelValue::toFloat() const
{
    if (!getIsDefined()) return 0.0f;
    switch (getVtblIndex()) {
        case KelVFT_StringValue:
        case KelVFT_StringObject:
            // Unlike toInteger, there is no hexadecimal branch: the whole text goes to Kel_atof.
            return static_cast<float>(Kel_atof(StringText(*this)->c_str()));
        case KelVFT_Boolean:
            return GetBool(*this) ? 1.0f : 0.0f;
        case KelVFT_Integer:
            // A float holds whole numbers exactly up to 16,777,216; beyond that the result may be
            // rounded, so 16,777,217 becomes 16,777,216.
            return static_cast<float>(GetInt(*this));
        case KelVFT_Float:
            return GetFloat(*this);
        default:
            return this == gpUndefinedValue ? 0.0f : 1.0f;
    }
}

OvStringC KelValue::urlEncode()
{
    return EncodeMembers(*this, IsUrlEncoded);
}

OvStringC KelValue::urlEncodeCustomRender()
{
    return EncodeMembers(*this, IsCustomRendered);
}
