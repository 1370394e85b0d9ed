// The character instance handle: the script value of every placed
// character (kinds 12 to 19). A handle has a name, a parent (one reference,
// null for a level's root), a depth in its parent's display list, a few
// state bits, a member dictionary of its own (none for a bare level
// handle), its transforms and its instance data (owned; null until given).
// The display-list links join with the display list; until then the member
// hooks answer nothing, jumpToFrame is a least stand-in that records the
// jump in the sprite part and moves nothing, and of the procedural
// properties only the colour offsets are served.
#pragma once

#include "target/external/kel/include/kel/KelTransforms.h"
#include "target/external/kel/source/Kel/KelValue/KelValue.h"
#include "target/external/kel/source/Kel/ov/string/OvStringC.h"

#include <cstdint>

class KelCharacterInst;
class KelCharacterSpriteInstBase;
class KelNativeHash;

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
    // A defined handle of that kind (12..19) under parent, with a root
    // count of 1 (a handle on stage is a collector root), visible, depth 0.
    KelCIH(KelVirtualFunctionTable_Indices kind, KelCIH* parent);
    ~KelCIH() override;

    // A zombie level's last reference stays with the zombie vector.
    void Release(const char* function = __builtin_FUNCTION(), const char* file = __builtin_FILE(),
                 int line = __builtin_LINE()) override;
    KelNativeHash* GetNativeHashVirtual() override { return getNativeHash(); }
    bool ContainsNativeHashVirtual() const override { return mpNativeHash != nullptr; }
    int getHasClass() const override { return (mnState & kHasClass) != 0; }
    void setHasClass(int hasClass) override;
    void RegisterReferences() const override;
    // Releases the parent and the members' values.
    void DestroyGCPointers() override;

    // Null for a bare level handle.
    KelNativeHash* getNativeHash() const { return mpNativeHash; }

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
    // Frames are 0-based; only a sprite or animation has a timeline to jump in.
    void jumpToFrame(int frame);

    // Signed 17 bits, as the display list keeps them.
    int32_t getDepth() const { return static_cast<int32_t>(mnDepthWord) >> 15; }
    void setDepth(int32_t depth);

    // The colour offsets read 255 x their translate entry and store the
    // value / 255; they never mark the handle as changed by script. Any
    // other property reads -1 and a write to it does nothing.
    float GetProceduralProperty(KelProceduralProperty property) const;
    void setProceduralProperty(KelProceduralProperty property, float value, bool byScript);

    void setASChanged(int changed) { setState(kASChange, changed != 0); }
    int getASChanged() const { return (mnState & kASChange) != 0; }
    void SetInCtor(unsigned inCtor) { setState(kInCtor, (inCtor & 1u) != 0); }
    bool IsInCtor() const { return (mnState & kInCtor) != 0; }
    bool getIsVisible() const { return (mnState & kVisible) != 0; }
    void setZombieSate(int state);
    int getZombieState() const { return static_cast<int>((mnState >> kZombieShift) & 3u); }
    uint32_t getZombieCount() const { return mnState >> kZombieCountShift; }
    void incZombieCount();
    void decZombieCount();

    // The instance data without a kind check; null when there is none.
    KelCharacterInst* getCharacterInst() const { return pData; }

    OvStringC mMyName;
    // Identity at creation.
    KelMatrix matrix;
    KelCXForm cxform;
    KelCIH* pParent;
    KelCharacterInst* pData;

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

    KelNativeHash* mpNativeHash;
    uint32_t mnDepthWord;
    uint32_t mnState;
};
