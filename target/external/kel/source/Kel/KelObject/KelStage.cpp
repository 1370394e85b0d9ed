// The stage size is the host's answer at each read; a host without the
// slots answers 0.
#include "target/external/kel/source/Kel/KelObject/KelStage.h"

#include "target/external/kel/include/kel/KelUserFunctions.h"
#include "target/external/kel/source/Kel/KelObject/KelMemberIndex.h"
#include "target/external/kel/source/Kel/KelValue/KelFloat.h"
#include "target/external/kel/source/Kel/KelValue/KelNone.h"

namespace {

using S = KelStage;

// The listener names are listed although no case answers them: they match here, then fall to the
// default of the lookup's switch.
constexpr KelMemberIndexEntry kStageMembers[] = {
    {"align", S::kAlign},
    {"height", S::kHeight},
    {"width", S::kWidth},
    {"scaleMode", S::kScaleMode},
    {"addListener", S::kAddListener},
    {"removeListener", S::kRemoveListener},
};
constexpr KelMemberIndex kStageIndex{kStageMembers};

// A null slot gives 0.0f, so width and height still read as numbers, not as undefined, when the
// host has set no slot.
float HostSize(float (*slot)())
{
    return slot != nullptr ? slot() : 0.0f;
}

}  // namespace

KelValue* KelStage::objectMemberLookup(KelValue* target, const OvStringC* name) const
{
    if (target == nullptr) return nullptr;
    const KelMemberIndexEntry* const member = kStageIndex.in_word_set(name->c_str(), name->GetLength());
    if (member == nullptr) return nullptr;
    // Two kinds of nothing: align and scaleMode answer the undefined value, while addListener (id
    // 100) answers null, the same as a name missing from the table.
    switch (member->id) {
        case kWidth:
            return KelFloat::Create(HostSize(gKelFuncs.pfnGetStageWidth));
        case kHeight:
            return KelFloat::Create(HostSize(gKelFuncs.pfnGetStageHeight));
        case kAlign:
        case kScaleMode:
            return gpUndefinedValue;
        default:
            return nullptr;
    }
}
