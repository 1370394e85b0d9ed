// A Sound reads its movie's export list and character table in place; the
// export's name stays the movie's, and the host's sound the file's side table's.
#include "target/external/kel/source/Kel/KelObject/KelSound.h"

#include "target/external/kel/include/kel/KelUserFunctions.h"
#include "target/external/kel/source/Kel/KelActionInterpreter.h"
#include "target/external/kel/source/Kel/KelCIH.h"
#include "target/external/kel/source/Kel/KelCharacterInst.h"
#include "target/external/kel/source/Kel/KelObject/KelMemberIndex.h"
#include "target/external/kel/source/Kel/KelObject/KelNativeMethodCache.h"
#include "target/external/kel/source/Kel/KelValue/KelNone.h"

namespace {

using KS = KelSound;

constexpr KelMemberIndexEntry kSoundMembers[] = {
    {"attachSound", KS::kAttachSound},
    {"start", KS::kStart},
    {"stop", KS::kStop},
};
constexpr KelMemberIndex kSoundIndex{kSoundMembers};

constexpr int kSoundMethods = KS::kStop;
constinit KelNativeMethods<kSoundMethods> sSoundMethods{KelNativeClass_Sound};

KelCharacter AnimationOf(KelValue* clip)
{
    if (clip == nullptr || !clip->isCIH(false)) return KelCharacter();
    const KelCharacterInst* const instance = static_cast<KelCIH*>(clip)->getCharacterInst();
    return instance != nullptr ? instance->pCharacter.GetParentAnim() : KelCharacter();
}

// The first export of the name decides: a sound attaches, anything else
// leaves the attachment as it was.
KelValue* SoundAttachSound(KelValue* thisValue, int nArgs)
{
    if (thisValue == nullptr || !thisValue->isSound()) return gpUndefinedValue;
    KelSound& sound = *static_cast<KelSound*>(thisValue);
    // A missing name reads as the undefined value's name.
    OvStringC name("undefined");
    if (nArgs > 0) gKelActionInterpreter.stackAt(0)->toString(name);
    const KelCharacterAnimation animation = sound.pParentAnim.GetAnimation();
    for (int32_t i = 0; i < animation.GetExportCount(); ++i) {
        const char* const exportName = animation.GetExportName(i);
        if (exportName == nullptr || !name.EqualNoCase(exportName)) continue;
        const KelCharacter character = animation.GetCharacter(animation.GetExportID(i));
        if (character.GetType() == KelCharacterType_Sound) {
            sound.zID = reinterpret_cast<void*>(character.GetHostID());
            sound.szName = exportName;
        }
        break;
    }
    return gpUndefinedValue;
}

// The offset and loop arguments are ignored.
KelValue* SoundStart(KelValue* thisValue, int)
{
    if (thisValue == nullptr || !thisValue->isSound()) return gpUndefinedValue;
    const KelSound& sound = *static_cast<const KelSound*>(thisValue);
    if (sound.zID != nullptr && gKelFuncs.pfnStartSound != nullptr) {
        // The slot's signature takes a writable name; the host only reads it.
        gKelFuncs.pfnStartSound(sound.zID, const_cast<char*>(sound.szName));
    }
    return gpUndefinedValue;
}

KelValue* SoundStop(KelValue*, int)
{
    return gpUndefinedValue;
}

constexpr KelNativeFunction::Entry kSoundMethodOfMember[kSoundMethods] = {SoundAttachSound, SoundStart, SoundStop};

}  // namespace

KelSound::KelSound(KelValue* clip)
    : KelObject(KelVFT_Sound, 8), pParentAnim(AnimationOf(clip)), zID(nullptr), szName(nullptr)
{
}

KelValue* KelSound::objectMemberLookup(KelValue* target, const OvStringC* name) const
{
    if (target == nullptr) return nullptr;
    const KelMemberIndexEntry* const member = kSoundIndex.in_word_set(name->c_str(), name->GetLength());
    if (member == nullptr) return nullptr;
    const int slot = member->id - kAttachSound;
    return sSoundMethods.Get(slot, kSoundMethodOfMember[slot]);
}

void KelSound::CleanNativeFunctions()
{
    sSoundMethods.Clean();
}
