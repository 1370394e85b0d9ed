// A Color reaches its target's colour transform through the handle's
// procedural properties for the offsets and directly for the rest.
// Every method tests that this is a Color: a method object stored on
// another object must not read that object as one.
#include "target/external/kel/source/Kel/KelObject/KelScriptColour.h"

#include "common/base/core/Numeric.h"
#include "target/external/kel/source/Kel/KelActionInterpreter.h"
#include "target/external/kel/source/Kel/KelCIH.h"
#include "target/external/kel/source/Kel/KelObject/KelNativeMethodCache.h"
#include "target/external/kel/source/Kel/KelValue/KelInteger.h"
#include "target/external/kel/source/Kel/KelValue/KelNone.h"

namespace {

// Each value is both a slot in sColourMethods and a row in kColourMethodNames, so the enum and the
// table must keep the same order. The last value is the count.
enum ColourMethod : int { kSetRGB, kGetRGB, kGetTransform, kSetTransform, kColourMethods };

constinit KelNativeMethods<kColourMethods> sColourMethods{KelNativeClass_Color};

// Channel order of KelCXForm.
constexpr int kAlpha = 0;
constexpr int kRed = 1;
constexpr int kGreen = 2;
constexpr int kBlue = 3;

// The clip behind a Color, or null when the this value is missing, is not a Color, or is a Color
// whose target was refused. The kind test must precede the cast, because only a KelScriptColour
// has the pSprite field.
KelCIH* TargetOf(KelValue* thisValue)
{
    if (thisValue == nullptr || !thisValue->isScriptColour()) return nullptr;
    return static_cast<KelScriptColour*>(thisValue)->pSprite;
}

// Accepts only a handle to a sprite or a text instance. The isCIH test comes first because the
// cast below relies on it.
bool IsColourTarget(const KelValue* value)
{
    if (value == nullptr || !value->isCIH(false)) return false;
    const auto* const handle = static_cast<const KelCIH*>(value);
    return handle->isSpriteInst(false) || handle->isTextInst();
}

// Gives the clip one flat colour. For 0xFF8000 the red, green and blue offsets become 255, 128 and
// 0; bits above the low 24 are masked away.
KelValue* ColourSetRGB(KelValue* thisValue, int nArgs)
{
    KelCIH* const clip = TargetOf(thisValue);
    if (clip == nullptr) return gpUndefinedValue;
    const uint32_t rgb = static_cast<uint32_t>(gKelActionInterpreter.argumentAt(0, nArgs)->toInteger());
    clip->setProceduralProperty(KelProp_RedOffset, static_cast<float>((rgb >> 16) & 0xFFu), true);
    clip->setProceduralProperty(KelProp_GreenOffset, static_cast<float>((rgb >> 8) & 0xFFu), true);
    clip->setProceduralProperty(KelProp_BlueOffset, static_cast<float>(rgb & 0xFFu), true);
    // With scales of 0 the clip's own colours contribute nothing and the offsets alone decide the
    // result. Alpha keeps its scale and offset.
    clip->cxform.scale[kRed] = 0.0f;
    clip->cxform.scale[kGreen] = 0.0f;
    clip->cxform.scale[kBlue] = 0.0f;
    clip->setASChanged(1);
    return gpUndefinedValue;
}

// Rebuilds the number from the offsets alone, so the scales have no influence on the answer.
// Offsets of 255, 128 and 0 give 0xFF8000, which is 16744448.
KelValue* ColourGetRGB(KelValue* thisValue, int)
{
    const KelCIH* const clip = TargetOf(thisValue);
    if (clip == nullptr) return gpUndefinedValue;
    const int32_t red = ConsoleFloatToS32(clip->GetProceduralProperty(KelProp_RedOffset));
    const int32_t green = ConsoleFloatToS32(clip->GetProceduralProperty(KelProp_GreenOffset));
    const int32_t blue = ConsoleFloatToS32(clip->GetProceduralProperty(KelProp_BlueOffset));
    return KelInteger::Create(static_cast<int32_t>((static_cast<uint32_t>(red) << 16) |
                                                   (static_cast<uint32_t>(green) << 8) | static_cast<uint32_t>(blue)));
}

void PutInteger(KelObject* owner, const char* name, float value)
{
    const OvStringC key(name);
    owner->Set(&key, KelInteger::Create(ConsoleFloatToS32(value)));
}

// Answers a new object holding a snapshot: changing its members does not touch the clip until the
// object is passed to setTransform. A call with any argument answers undefined.
KelValue* ColourGetTransform(KelValue* thisValue, int nArgs)
{
    const KelCIH* const clip = TargetOf(thisValue);
    if (clip == nullptr || clip->isUndefined() || nArgs != 0) return gpUndefinedValue;
    const KelCXForm& form = clip->cxform;
    auto* const transform = new KelObject(KelVFT_Object, 8);
    // Scales are shown as percentages, so 0.5 becomes 50.
    PutInteger(transform, "ra", form.scale[kRed] * 100.0f);
    PutInteger(transform, "ga", form.scale[kGreen] * 100.0f);
    PutInteger(transform, "ba", form.scale[kBlue] * 100.0f);
    PutInteger(transform, "aa", form.scale[kAlpha] * 100.0f);
    // Offsets are kept as fractions of full intensity, so 1.0 becomes 255.
    PutInteger(transform, "rb", form.translate[kRed] * 255.0f);
    PutInteger(transform, "gb", form.translate[kGreen] * 255.0f);
    PutInteger(transform, "bb", form.translate[kBlue] * 255.0f);
    PutInteger(transform, "ab", form.translate[kAlpha] * 255.0f);
    return transform;
}

// Absent members leave their entries as they are; the clip is not marked
// as coloured by script.
KelValue* ColourSetTransform(KelValue* thisValue, int nArgs)
{
    KelCIH* const clip = TargetOf(thisValue);
    if (clip == nullptr || clip->isUndefined() || nArgs < 1) return gpUndefinedValue;
    KelValue* const source = gKelActionInterpreter.stackAt(0);
    // The kind is tested before the cast, and a value that is not an object leaves the transform
    // unchanged.
    if (!source->isObject()) return gpUndefinedValue;
    const KelObject* const transform = static_cast<const KelObject*>(source);
    struct Entry {
        const char* name;
        float* field;
        float divisor;
    };
    KelCXForm& form = clip->cxform;
    // Each row ties a member name to the float it writes and to the divisor that undoes
    // getTransform's factor: "ra" of 50 stores 0.5, and "rb" of 51 stores 0.2.
    const Entry entries[] = {
        {"ra", &form.scale[kRed], 100.0f},   {"rb", &form.translate[kRed], 255.0f},
        {"ga", &form.scale[kGreen], 100.0f}, {"gb", &form.translate[kGreen], 255.0f},
        {"ba", &form.scale[kBlue], 100.0f},  {"bb", &form.translate[kBlue], 255.0f},
        {"aa", &form.scale[kAlpha], 100.0f}, {"ab", &form.translate[kAlpha], 255.0f},
    };
    for (const Entry& entry : entries) {
        const OvStringC key(entry.name);
        const KelValue* const member = transform->Lookup(&key);
        // The member is read as an integer before the division, so a fraction in it is lost.
        // Nothing is clamped: "ra" of 200 stores a scale of 2.
        if (member != nullptr) *entry.field = static_cast<float>(member->toInteger()) / entry.divisor;
    }
    return gpUndefinedValue;
}

struct ColourMethodName {
    const char* name;
    KelNativeFunction::Entry entry;
};
constexpr ColourMethodName kColourMethodNames[kColourMethods] = {
    {"setRGB", ColourSetRGB},
    {"getRGB", ColourGetRGB},
    {"getTransform", ColourGetTransform},
    {"setTransform", ColourSetTransform},
};

}  // namespace

// Binds the Color to its clip once, at construction. A string target is resolved as a path against
// context and with; any other value is used as it is. If the result is not a suitable clip,
// pSprite stays null and the methods answer undefined.
KelScriptColour::KelScriptColour(KelValue* target, KelValue* context, KelValue* with)
    : KelObject(KelVFT_ScriptColour, 8), pSprite(nullptr)
{
    KelValue* found = target;
    if (target != nullptr && target->getIsDefined() && target->getVtblIndex() == KelVFT_StringValue) {
        OvStringC path;
        target->toString(path);
        found = gKelActionInterpreter.getObject(context, with, &path);
    }
    if (!IsColourTarget(found)) return;
    // This reference belongs to the Color and is given back in DestroyGCPointers.
    found->AddRef();
    pSprite = static_cast<KelCIH*>(found);
}

// Names match without regard to case, so "SETRGB" finds setRGB. The method object is shared by all
// Colors; its entry learns which one it serves from the this value.
KelValue* KelScriptColour::objectMemberLookup(KelValue* target, const OvStringC* name) const
{
    if (target == nullptr) return nullptr;
    for (int slot = 0; slot < kColourMethods; ++slot) {
        if (name->EqualNoCase(kColourMethodNames[slot].name)) {
            return sColourMethods.Get(slot, kColourMethodNames[slot].entry);
        }
    }
    return nullptr;
}

// Reports the clip to the collector, since pSprite is a counted reference that the member
// dictionary does not hold.
void KelScriptColour::RegisterReferences() const
{
    if (pSprite != nullptr && sReferenceRegistrationCb != nullptr) sReferenceRegistrationCb(this, pSprite, "CIH");
    KelObject::RegisterReferences();
}

void KelScriptColour::DestroyGCPointers()
{
    // The field is cleared before the release, so code run by that release cannot reach the clip
    // through this Color, and a second call releases nothing.
    KelCIH* const sprite = pSprite;
    pSprite = nullptr;
    if (sprite != nullptr) sprite->Release();
    KelObject::DestroyGCPointers();
}

void KelScriptColour::CleanNativeFunctions()
{
    sColourMethods.Clean();
}
