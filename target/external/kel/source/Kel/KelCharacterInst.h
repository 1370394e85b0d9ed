// The instance data behind a character instance handle (KelCIH::pData),
// owned by the handle. Least stand-in: only the fields that script actions
// read and write (the sprite part's frame, playing flag, clip actions,
// dynamic flag and display list, a morph's ratio) until the display list
// and the instance kinds replace it; nothing here advances a timeline.
#pragma once

#include "target/external/kel/source/Kel/Display/KelDisplayList.h"
#include "target/external/kel/source/Kel/KelCharacter.h"
#include "target/external/kel/source/Kel/KelMovie.h"
#include "target/external/kel/source/Kel/KelPoolManagers.h"

#include <cstdint>

class KelEventActionSet;

class KelCharacterInst : public KelNonGCAllocated {
public:
    KelCharacterInst() = default;
    virtual ~KelCharacterInst() = default;
    KelCharacterInst(const KelCharacterInst&) = delete;
    KelCharacterInst& operator=(const KelCharacterInst&) = delete;

    // -1 when the instance is no mask.
    int32_t nClipDepth = -1;
    int32_t nCreatedOnFrame = -1;
    // The record this instantiates, in its movie file.
    KelCharacter pCharacter;
};

// The part that movie clips and loaded movies share: a timeline and a
// display list of children.
class KelCharacterSpriteInstBase : public KelCharacterInst {
public:
    bool getIsPlaying() const { return (mnFlags & kIsPlaying) != 0; }
    void setIsPlaying(bool playing) { mnFlags = playing ? (mnFlags | kIsPlaying) : (mnFlags & ~kIsPlaying); }

    // The timeline of the record this instantiates, or null when it has none.
    KelMovie getMovie() const { return pCharacter.GetMovie(); }

    // Current frame, 0-based; -1 before the first tick.
    int32_t nFrame = -1;
    // Null when the placement gave none; the bytes live in the movie image.
    KelEventActionSet* pClipActions = nullptr;
    KelDisplayList displayList;
    // 1 for a clip that a script created.
    int32_t bCreatedDynamic = 0;

    // What the stand-in of KelCIH::jumpToFrame records.
    int32_t nJumpsForTest = 0;
    int32_t nLastJumpForTest = -1;

private:
    static constexpr uint32_t kIsPlaying = 1u << 2;
    // From the top: clip-event flags (24), just loaded, playing, custom-control state (2).
    uint32_t mnFlags = kIsPlaying;
};

class KelCharacterSpriteInst final : public KelCharacterSpriteInstBase {};
class KelCharacterAnimationInst final : public KelCharacterSpriteInstBase {
public:
    // The version the instance's file image declares (6 without a file).
    int getSwfVersion() const;
};

class KelCharacterMorphInst final : public KelCharacterInst {
public:
    // 0 to 1, set by the placement.
    float fRatio = 0.0f;
};

