// The instance data behind a character instance handle (KelCIH::pData),
// owned by the handle: one class per instance kind. Every kind has the
// common base (clip depth, creation frame, the character it instantiates,
// its script members); clips and loaded movies add a timeline position,
// clip actions and a display list of children, buttons a state and a
// display list, morphs a ratio, text fields what their placement copies
// from the text record. All of it lives in the non-collected pool.
#pragma once

#include "target/external/kel/include/kel/KelTextLayout.h"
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
class KelTextFormat;
class KelValue;
struct TextFormat;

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

    // The native members of a handle (self): a new value for a property,
    // the shared method object for a method; null when name is none of
    // them and the dictionary and prototypes are to answer.
    static KelValue* objectMemberLookup(KelValue* self, const OvStringC* name);
    // 1 when the member took the value; 0 when it is to be stored as an
    // ordinary member (an undefined value written to a transform, an
    // event handler without a flag, any other name).
    static int objectMemberSet(KelValue* self, const OvStringC* name, KelValue* value);
    // Releases the clip methods' objects at shut-down.
    static void CleanNativeFunctions();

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
    // Frees the record of a clip a script created.
    ~KelCharacterSpriteInstBase() override;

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
    // 1 for a clip that a script created: it owns its record and stays on frame 0.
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

// A dynamic text field: its text (shown, or bound to a variable), its
// format and box, and the host's laid-out text. eFlags is exactly 1 while
// the layout is current; a change clears that bit and ORs in what changed,
// and the next draw or metric read asks the host for a new layout, freeing
// the old one first. An empty text never reaches the host.
class KelCharacterTextInst final : public KelCharacterInst {
public:
    static constexpr uint32_t kLayoutValid = 0x1;
    static constexpr uint32_t kChangedByVariable = 0x2;
    static constexpr uint32_t kChangedMetrics = 0x4;
    static constexpr uint32_t kChangedText = 0x200;
    static constexpr uint32_t kChangedColour = 0x400;
    static constexpr uint32_t kChangedFormat = 0x10000;
    static constexpr uint32_t kChangedFormatAlignment = 0x20000;
    // What a new field's first layout is told.
    static constexpr uint32_t kNewField = kChangedByVariable | kChangedMetrics;

    KelCharacterTextInst();
    // Frees the host's text (flags 2), the format and, for a field a
    // script created, its record.
    ~KelCharacterTextInst() override;

    // The placement's binding: a "$name" shows the name itself; a variable
    // that is undefined in the binding scope takes the record's initial
    // text, which the field shows; any other shows the variable's value.
    void SetText(KelCIH* scope);
    // Takes the bound variable's value (the initial text while undefined)
    // when it differs from the text shown.
    void UpdateText(KelCIH* scope);
    // A script's write of the text: the whole flag word becomes 0x204.
    void SetTextValue(const OvStringC& text);
    // The same, and a bound variable takes the text as a new string in the
    // binding scope from scope up.
    void SetTextByScript(const OvStringC& text, KelCIH* scope);
    void MarkChanged(uint32_t what) { eFlags = (eFlags & ~kLayoutValid) | what; }

    // The field's format takes the given TextFormat object's set fields
    // (styles OR-ed); its colour, size (at least 1) and alignment apply to
    // the field. Anything but a defined TextFormat does nothing.
    void setTextFormat(KelValue* format);
    // A new TextFormat object of the field's format, with the field's own
    // colour (alpha included) where the format has none, and the field's
    // font, alignment and size.
    KelValue* getNewTextFormat();
    // The same with every style given and a 24-bit colour; undefined for
    // three or more arguments.
    KelValue* getTextFormat(int nArgs);

    // The name of the font character nFontID of movie's table; null when there is none.
    static const char* FontName(const KelCharacter& movie, int32_t nFontID);

    OvStringC mTextValue;
    OvStringC mVarValue;
    // The host's laid-out text; null before a layout, emptyAssetString for an empty text.
    void* zID = nullptr;
    // 0xAARRGGBB; the placement copies the record's.
    uint32_t nColour = 0;
    int32_t nMaxScroll = 1;
    // The first line shown, 1-based.
    int32_t nScroll = 1;
    uint32_t nBackColor = 0xFFFFFFFFu;
    uint32_t nBorderColor = 0xFF000000u;
    // The auto-size mode.
    KelStringAlignment eBoxAlignment = KelStringAlignment_None;
    KelStringAlignment eAlignment = KelStringAlignment_Left;
    int32_t nMaxChars = 0;
    float fTextWidth = 0.0f;
    float fTextHeight = 0.0f;
    float fLength = 0.0f;
    // The box in the field's own coordinates: left, top, right, bottom.
    float rBounds[4] = {};
    float fFontSize = 0.0f;
    // The font character's index in the movie's table.
    int32_t nFontID = 0;
    // Owned; null until a format method needs it.
    TextFormat* pMyTextFormat = nullptr;
    uint32_t eFlags = 0;
    uint32_t nFontStyle = 0;
    // The record's, kept per field so that a script's write changes this field only.
    int32_t bMultiLine = 0;
    int32_t bWordWrap = 0;
    // Set for a field a script created: it owns its record.
    bool bCreatedDynamic = false;
    bool bBorder = false;
    bool bBackground = false;
    // Text fields start without the mouse wheel.
    bool bMouseWheelEnabled = false;

    bool HasLaidOutText() const { return zID != nullptr && zID != emptyAssetString; }

private:
    // The field's format, made with no field set when it has none.
    TextFormat& MyTextFormat();
    // A TextFormat object over the field's format with its font, alignment and size.
    KelTextFormat* NewTextFormatObject();
};

// New instance data of a handle kind (12..18); null for any other kind.
KelCharacterInst* KelNewCharacterInst(KelVirtualFunctionTable_Indices kind);
