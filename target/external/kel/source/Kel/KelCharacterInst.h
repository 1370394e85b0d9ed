// The instance data behind a character instance handle (KelCIH::pData),
// owned by the handle: one class per instance kind. Every kind has the
// common base (clip depth, creation frame, the character it instantiates,
// its script members); clips and loaded movies add a timeline position,
// clip actions and a display list of children, buttons a state and a
// display list, morphs a ratio, text fields what their placement copies
// from the text record. All of it lives in the non-collected pool.
#pragma once

#include "target/external/kel/source/Kel/Display/KelDisplayList.h"
#include "target/external/kel/source/Kel/KelCharacter.h"
#include "target/external/kel/source/Kel/KelMovie.h"
#include "target/external/kel/source/Kel/KelPoolManagers.h"
#include "target/external/kel/source/Kel/KelSharedPtr.h"
#include "target/external/kel/source/Kel/KelValue/KelValueKinds.h"
#include "target/external/kel/source/Kel/ov/string/OvStringC.h"

#include <cstdint>

class KelCIH;
class KelFile;
class KelEventActionSet;
class KelNativeHash;

class KelCharacterInst : public KelNonGCAllocated {
public:
    // No members: shapes, static texts and morphs answer none.
    KelCharacterInst() = default;
    // Deletes the members.
    virtual ~KelCharacterInst();
    KelCharacterInst(const KelCharacterInst&) = delete;
    KelCharacterInst& operator=(const KelCharacterInst&) = delete;

    virtual void PreDestroy() {}
    // Drops the members' references.
    virtual void DestroyGCPointers();

    // -1 when the instance is no mask, else the highest depth its mask covers.
    int32_t nClipDepth = -1;
    int32_t nCreatedOnFrame = -1;
    // The record this instantiates, in its movie file.
    KelCharacter pCharacter;
    // Null for the kinds without script members.
    KelNativeHash* mpNativeHash = nullptr;
    uint8_t mbGCPointersDestroyed = 0;

protected:
    explicit KelCharacterInst(int hashSize);
};

// The part that movie clips and loaded movies share: a timeline and a
// display list of children. Its members start with MovieClip's prototype
// as __proto__.
class KelCharacterSpriteInstBase : public KelCharacterInst {
public:
    KelCharacterSpriteInstBase();

    // Tears the children down.
    void PreDestroy() override;

    bool getIsPlaying() const { return (mnFlags & kIsPlaying) != 0; }
    void setIsPlaying(bool playing) { setFlag(kIsPlaying, playing); }
    bool getJustLoaded() const { return (mnFlags & kJustLoaded) != 0; }
    void setJustLoaded(bool justLoaded) { setFlag(kJustLoaded, justLoaded); }
    // The clip-event flags (24 bits) for which the clip has clip actions.
    int getObjectClipActions() const { return static_cast<int>(mnFlags >> kClipActionShift); }
    bool HasClipAction(int flags) const { return (getObjectClipActions() & flags) != 0; }
    void SetClipAction(int flags) { mnFlags |= (static_cast<uint32_t>(flags) & kClipActionMask) << kClipActionShift; }
    void RemoveClipAction(int flags)
    {
        mnFlags &= ~((static_cast<uint32_t>(flags) & kClipActionMask) << kClipActionShift);
    }

    // 0 until the first render decides, then 1 for a custom control (its
    // members have "_type") and 2 for an ordinary clip.
    int getIsCustomControl() const { return static_cast<int>(mnFlags & kCustomControlMask); }
    void setIsCustomControl(int state)
    {
        mnFlags = (mnFlags & ~kCustomControlMask) | (static_cast<uint32_t>(state) & kCustomControlMask);
    }

    // The timeline of the record this instantiates, or null when it has none.
    KelMovie getMovie() const { return pCharacter.GetMovie(); }

    // Current frame, 0-based; -1 before the first tick.
    int32_t nFrame = -1;
    // Null when the placement gave none; the bytes live in the movie image.
    KelEventActionSet* pClipActions = nullptr;
    KelDisplayList displayList;
    // The frame whose actions were last queued.
    int32_t nGotoAnded = 0;
    // 1 for a clip that a script created.
    int32_t bCreatedDynamic = 0;

private:
    static constexpr uint32_t kClipActionShift = 8;
    static constexpr uint32_t kClipActionMask = 0xFFFFFFu;
    static constexpr uint32_t kJustLoaded = 1u << 3;
    static constexpr uint32_t kIsPlaying = 1u << 2;
    static constexpr uint32_t kCustomControlMask = 3u;

    void setFlag(uint32_t bit, bool on) { mnFlags = on ? (mnFlags | bit) : (mnFlags & ~bit); }

    // From the top: clip-event flags (24), just loaded, playing, custom-control state (2).
    uint32_t mnFlags = kIsPlaying;
};

class KelCharacterSpriteInst final : public KelCharacterSpriteInstBase {};

class KelCharacterAnimationInst final : public KelCharacterSpriteInstBase {
public:
    // Lets go of the file.
    ~KelCharacterAnimationInst() override;

    // The version the instance's file image declares (6 without a file).
    int getSwfVersion() const;

    // Milliseconds carried to the next update.
    uint32_t nLeftoverTime = 0;
    // The loaded file this plays; null for an instance a test staged.
    KelSharedPtr<KelFile> pFile;
};

class KelCharacterButtonInst final : public KelCharacterInst {
public:
    KelCharacterButtonInst();
    void PreDestroy() override;

    KelCharacterButtonRecordState nState = KelCharacterButtonRecordState_None;
    KelDisplayList displayList;
};

class KelCharacterMorphInst final : public KelCharacterInst {
public:
    // 0 to 1, set by the placement.
    float fRatio = 0.0f;
};

class KelCharacterShapeInst final : public KelCharacterInst {};
class KelCharacterStaticTextInst final : public KelCharacterInst {};

// Marks a laid-out empty text in zID; compared by address, never read.
inline char emptyAssetString[1] = {};

// A text field: what its placement copies from the text record, and its
// text. SetText is a least form that counts its calls until the text
// layout joins.
class KelCharacterTextInst final : public KelCharacterInst {
public:
    KelCharacterTextInst();

    // Takes the text of the bound variable, read in scope.
    void SetText(KelCIH* scope);
    int32_t nSetTextCallsForTest = 0;

    uint32_t nColour = 0;
    float fFontSize = 0.0f;
    uint32_t eAlignment = 0;
    int32_t nFontID = 0;
    // left, top, right, bottom.
    float rBounds[4] = {};
    OvStringC mTextValue;
    OvStringC mVarValue;
    // What changed since the last layout.
    uint32_t nChangeFlags = 0;
    // The host's laid-out text; null before a layout, emptyAssetString for an empty text.
    void* zID = nullptr;

    bool HasLaidOutText() const { return zID != nullptr && zID != emptyAssetString; }
};

// New instance data of a handle kind (12..18); null for any other kind.
KelCharacterInst* KelNewCharacterInst(KelVirtualFunctionTable_Indices kind);
