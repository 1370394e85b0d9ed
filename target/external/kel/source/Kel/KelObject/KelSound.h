// The script Sound (kind KelVFT_Sound): bound when made to the movie that
// defines the clip it was made in, it attaches one of that movie's exported
// sounds by name and starts it through the host. It keeps its attachment
// until another attachSound finds a sound.
#pragma once

#include "target/external/kel/source/Kel/KelCharacter.h"
#include "target/external/kel/source/Kel/KelObject/KelObject.h"

#include <cstdint>

class KelSound : public KelObject {
public:
    enum SoundMembersIndex : int32_t {
        kAttachSound = 1,
        kStart,
        kStop,
    };

    // The animation of the movie that defines clip's character; none when
    // clip is not a placed character with instance data.
    explicit KelSound(KelValue* clip);

    // A method object; null for other names and when no this value is given.
    KelValue* objectMemberLookup(KelValue* target, const OvStringC* name) const override;

    static void CleanNativeFunctions();

    KelCharacter pParentAnim;
    void* zID;
    const char* szName;
};
