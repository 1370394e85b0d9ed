// The character instance handle: the script value of every placed
// character (kinds 12 to 19, and 46 for a display list's head). A handle
// has a name, a parent (one reference, null for the top levels), a place
// in its parent's display list (neighbours and depth), a few state bits,
// its transforms and its instance data (owned, with the members; none for
// a level or a head). Taken off the stage (Remove), it is cleared: its
// instance data go, it stops being a collector root and, while scripts
// still hold it, it stays alive unlinked and undefined. The member hooks
// answer the native members of clips, buttons and text fields.
#pragma once

#include "target/external/kel/include/kel/KelTransforms.h"
#include "target/external/kel/source/Kel/KelMovieRecords.h"
#include "target/external/kel/source/Kel/KelValue/KelValue.h"
#include "target/external/kel/source/Kel/ov/string/OvStringC.h"

#include <cstdint>

class KelCharacterInst;
class KelRenderingContext;
struct ClipTransform_t;
struct KelRect;
enum KelMaskRenderOperation : int32_t;
class KelCharacterSpriteInstBase;
class KelDisplayList;
class KelNativeHash;

// Counts of instances by kind, this one and everything below it.
struct KelMovieclipInformation {
    int32_t nAnimations = 0;
    int32_t nMovieClips = 0;
    int32_t nButtons = 0;
    int32_t nStaticText = 0;
    int32_t nDynamicText = 0;
    int32_t nMorph = 0;
    int32_t nShapes = 0;
};

// The instance data of a display list's head; compared by value, never read.
inline KelCharacterInst* const kKelDisplayListHeadData =
    reinterpret_cast<KelCharacterInst*>(static_cast<uintptr_t>(0xBAADF00Du));

// The script's numbered view of a placed character's transforms.
enum KelProceduralProperty : int32_t {
    KelProp_X = 0,
    KelProp_Y,
    KelProp_XScale,
    KelProp_YScale,
    KelProp_Width,
    KelProp_Height,
    KelProp_Rotation,
    KelProp_Alpha,
    KelProp_RedOffset,
    KelProp_GreenOffset,
    KelProp_BlueOffset,
    KelProp_Visible,
};

class KelCIH : public KelValueGC {
public:
    // A defined handle of that kind over data (owned) under parent, with a
    // root count of 1 (a handle on stage is a collector root), visible,
    // depth 0, unlinked.
    KelCIH(KelVirtualFunctionTable_Indices kind, KelCharacterInst* data, KelCIH* parent);
    // Clears the handle without unload events and unlinks it.
    ~KelCIH() override;

    // A zombie level's last reference stays with the zombie vector.
    void Release(const char* function = __builtin_FUNCTION(), const char* file = __builtin_FILE(),
                 int line = __builtin_LINE()) override;
    KelNativeHash* GetNativeHashVirtual() override { return getNativeHash(); }
    bool ContainsNativeHashVirtual() const override { return getNativeHash() != nullptr; }
    // KelCharacterInst::objectMemberLookup and objectMemberSet on target.
    KelValue* objectMemberLookup(KelValue* target, const OvStringC* name) const override;
    int objectMemberSet(KelValue* target, const OvStringC* name, KelValue* value) override;
    int getHasClass() const override { return (mnState & kHasClass) != 0; }
    void setHasClass(int hasClass) override;
    // The parent, the members, and a clip's display list with its head.
    void RegisterReferences() const override;
    void PreDestroy() override;
    // Drops the members' references and releases the parent.
    void DestroyGCPointers() override;

    // Null for a level, a head and a cleared handle.
    KelNativeHash* getNativeHash() const;

    // Takes the handle off the stage: cancels loads aimed at it, drops it
    // from the player's focus, lists and queue, clears it (running its
    // unload events unless the interpreter is shutting down), unlinks and
    // undefines it when scripts still hold it, and drops the list's reference.
    void Remove();
    // Drops the handle from every player list and destroys its instance
    // data, after its unload events when runUnload is set and it is a
    // sprite. Nothing for a zombie or an undefined handle.
    void ClearCIH(bool runUnload);
    // Joins the neighbours to each other; no reference changes hands.
    void Unlink();
    // Adds this instance and everything below it to the counts.
    void GetMovieclipInfo(KelMovieclipInformation* info) const;

    bool isSpriteInst(bool allowUndefined) const { return isKind(KelVFT_CharacterSpriteInst, allowUndefined); }
    bool isButtonInst(bool allowUndefined) const { return isKind(KelVFT_CharacterButtonInst, allowUndefined); }
    bool isAnimationInst(bool allowUndefined) const { return isKind(KelVFT_CharacterAnimationInst, allowUndefined); }
    bool isSpriteInstBase(bool allowUndefined) const
    {
        return isSpriteInst(allowUndefined) || isAnimationInst(allowUndefined);
    }
    bool isShapeInst() const { return isKind(KelVFT_CharacterShapeInst, false); }
    bool isTextInst() const { return isKind(KelVFT_CharacterTextInst, false); }
    bool isStaticTextInst() const { return isKind(KelVFT_CharacterStaticTextInst, false); }
    bool isMorphInst() const { return isKind(KelVFT_CharacterMorphInst, false); }
    bool isLevelInst() const { return isKind(KelVFT_CharacterLevelInst, false); }

    // The nearest animation or level handle, this one first, then up the parents.
    KelCIH* getRootAnimation();

    // The sprite part of a defined sprite or animation handle with instance data, else null.
    KelCharacterSpriteInstBase* getSpritePart() const;
    // The children of a sprite, an animation or a button; null otherwise.
    KelDisplayList* getDisplayList() const;
    // Frames are 0-based: the next frame runs its controls on the live
    // list, any other is rebuilt from a replay of the timeline; either way
    // the frame's actions are queued. Only a sprite or animation jumps.
    void jumpToFrame(int frame);

    // Draws the instance by kind under the context's transforms; nothing
    // while it is invisible. A clip with a "_type" member is a custom
    // control that the host draws in its place; a button enters the drawn
    // buttons with the current matrix before its children draw. The clip
    // transform is not read.
    void render(KelRenderingContext* ctx, const ClipTransform_t* clip, KelMaskRenderOperation op);
    // Makes a text field's layout current: takes its bound variable's
    // value, then, when anything changed, frees the host's old text and
    // asks for a new layout (an empty text gets the empty marker instead,
    // an auto-size box shrinking to 4 x 4); an auto-size box growing from
    // its centre or right side moves _x. Nothing for other kinds.
    void ensureStringAllocated(KelCIH* parent);
    // Widens rect by the instance's shapes, static texts and text boxes
    // under its own matrix on top of the context's; nothing for a level.
    void _getBoundingRect(KelRenderingContext* ctx, KelRect* rect) const;

    // Whether the clip has clip actions for any of flags, or its members or
    // their __proto__ mark a script handler for one.
    int HasEvent(int flags) const;
    void SetEventHandler(int flags);
    void RemoveEventHandler(int flags);
    // One clip event: its clip actions queued (Unload, Initialize and
    // Construct run at once), then with withScriptHandlers its script
    // handler queued. 1 when anything was queued or run; 0 for a text field.
    int queueClipEvents(int flag, unsigned input, int withScriptHandlers);
    // Marks the handlers of _aClipEvents that the members or prototypes
    // hold; 1 when one of them is a key handler.
    int FindAndSetEvents();
    // A placed clip (not one a script made empty) gets a fresh prototype
    // object under MovieClip's; when its character is exported under a
    // registered class, it is ticked once and the constructor runs on it.
    void associateInstToClass();
    // One frame of a clip (timeline, enter-frame and load events, then its
    // children) or of a button (its children).
    void tick();
    // Shows the button records of state at their record index as depth.
    void gotoState(KelCharacterButtonRecordState state);

    // Signed 17 bits, as the display list keeps them; a depth outside
    // -65536..65535 does not fit, which the display list refuses first.
    int32_t getDepth() const { return static_cast<int32_t>(mnDepthWord) >> 15; }
    void setDepth(int32_t depth);
    static bool DepthFits(int64_t depth) { return depth >= -65536 && depth <= 65535; }
    // Signed 14 bits: -1 when the parent was no clip.
    int32_t getCreatedOnFrame() const { return static_cast<int32_t>(mnDepthWord << 17) >> 18; }
    void setCreatedOnFrame(int32_t frame);

    // The script's view of the transforms (see KelProceduralProperty); an
    // unknown property reads -1 and a write to it does nothing. Writes of
    // _x to _alpha first mark the handle changed by script (byScript) or
    // not; the colour offsets and _visible leave that mark alone. Where the
    // x axis is vertical and the angle's cosine is 0, the scales read 0 and
    // scale, size and rotation writes that would divide by it leave the
    // matrix as it is.
    float GetProceduralProperty(KelProceduralProperty property) const;
    void setProceduralProperty(KelProceduralProperty property, float value, bool byScript);
    // The bounds in the parent's coordinates; all 0 when nothing below has any.
    void getBoundingRect(KelRect* out) const;
    // The x axis's length (a itself, with its sign, when b = c = 0) and the
    // cosine of its angle (1 when b = c = 0).
    static float GetVectorLength(const KelMatrix* m);
    static float GetCosAngle(const KelMatrix* m);

    void setASChanged(int changed) { setState(kASChange, changed != 0); }
    int getASChanged() const { return (mnState & kASChange) != 0; }
    void SetInCtor(unsigned inCtor) { setState(kInCtor, (inCtor & 1u) != 0); }
    bool IsInCtor() const { return (mnState & kInCtor) != 0; }
    bool getIsVisible() const { return (mnState & kVisible) != 0; }
    void setZombieSate(int state);
    int getZombieState() const { return static_cast<int>((mnState >> kZombieShift) & 3u); }
    uint32_t getZombieCount() const { return mnState >> kZombieCountShift; }
    void incZombieCount();
    // The last one going sweeps the zombie vector.
    void decZombieCount();

    // The instance data without a kind check; null when there is none.
    KelCharacterInst* getCharacterInst() const { return pData; }

    OvStringC mMyName;
    // Identity at creation.
    KelMatrix matrix;
    KelCXForm cxform;
    KelCIH* pParent;
    // Null once cleared; kKelDisplayListHeadData for a head.
    KelCharacterInst* pData;
    // Neighbours in the parent's display list; null when unlinked.
    KelCIH* pPrev;
    KelCIH* pNext;
    // The degrees last written to _rotation, from the record pool; null before.
    float* fRot;

private:
    static constexpr uint32_t kZombieCountShift = 16;
    static constexpr uint32_t kASChange = 1u << 15;
    static constexpr uint32_t kHasClass = 1u << 14;
    static constexpr uint32_t kZombieShift = 12;
    static constexpr uint32_t kVisible = 1u << 11;
    static constexpr uint32_t kInCtor = 1u << 10;

    bool isKind(KelVirtualFunctionTable_Indices kind, bool allowUndefined) const
    {
        return getVtblIndex() == kind && (allowUndefined || getIsDefined());
    }
    void setState(uint32_t bit, bool on) { mnState = on ? (mnState | bit) : (mnState & ~bit); }
    bool HasInstanceData() const { return pData != nullptr && pData != kKelDisplayListHeadData; }

    uint32_t mnDepthWord;
    uint32_t mnState;
};

// The clip events that have script handlers, by the handler's name.
struct KelClipEventName {
    int nFlag;
    const char* pName;
};
extern const KelClipEventName _aClipEvents[6];

// Keeps a handle alive across calls that may run scripts, which may take
// it off the stage; null holds nothing.
class KelCIHHold {
public:
    explicit KelCIHHold(KelCIH* cih) : m_pCIH(cih)
    {
        if (m_pCIH != nullptr) m_pCIH->AddRef();
    }
    ~KelCIHHold()
    {
        if (m_pCIH != nullptr) m_pCIH->Release();
    }
    KelCIHHold(const KelCIHHold&) = delete;
    KelCIHHold& operator=(const KelCIHHold&) = delete;

private:
    KelCIH* m_pCIH;
};
