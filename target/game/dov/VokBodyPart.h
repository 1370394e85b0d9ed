// VokBodyPart: one of the fifteen slots of a person's appearance (the head,
// the facial feature, the hair or a piece of clothing): six small indexes
// into the appearance tables (clothing set, model code, model, style,
// texture variation, wear state) kept consistent with each other and the
// tables, the names and ids built from them, the defaults and the nude set,
// wear, repair and weather damage. The fifteen kinds (VokBodyPartKinds.h)
// say how model code, style and model map onto each other and how their
// part differs. A part lives inside its description, or alone when made by
// CreateInstance for an item or a list; the worn clothing item is not owned.
// The rows it holds belong to the character-creation image and read empty
// once DovUtils has let that image go.
#pragma once

#include "common/base/core/BitFlags.h"
#include "common/base/core/EString.h"
#include "common/base/core/TRect.h"
#include "target/game/dov/DovUtils.h"
#include "target/game/dov/VokImageMaker.h"
#include "target/game/weather/Weather.h"

#include <cstdint>
#include <vector>

class ClothingItem;
class DovVokDescription;
class ETexture;
class ReconBuffer;
class VokModelMorvo;

// The skin quadrant a part is drawn into.
enum eVokPartsMapLocation : int32_t {
    kVOKPARTS_MAP_UL = 0,
    kVOKPARTS_MAP_UR = 1,
    kVOKPARTS_MAP_LL = 2,
    kVOKPARTS_MAP_LR = 3,
};

namespace Vok {

// One entry of a choice list the screens show.
struct ClothingSetIndexInfo {
    uint32_t m_nIconTextureID = 0;
    // The inventory item's instance id; 0 for a plain clothing set.
    int16_t m_nClothingItemInstanceID = 0;
    uint8_t m_nClothingSetIndex = 0;
    // Bit 0 is the screens'.
    uint8_t m_nFlags = 0;
};

}  // namespace Vok

class VokBodyPart {
public:
    // What Degrade, Repair and ApplyDamage changed, as bits of their result.
    static constexpr uint32_t kChangedStyle = 0x1;
    static constexpr uint32_t kChangedDegradationState = 0x2;
    // The character flags a part reads: the description's, or its own copy.
    static constexpr int32_t kCharacterFlagMale = 0;
    static constexpr int32_t kCharacterFlagHairBottomDisplayed = 2;
    // Dye counts by colour 1..8; entry 0 is not used.
    static constexpr int32_t kNumDyeCounts = 9;
    static constexpr uint8_t kArmorImmune = 255;

    // The kind whose GetType() is bodyPart (an unused part for any value
    // outside 26..40), set up for the sex without a description. The caller
    // deletes it.
    static VokBodyPart* CreateInstance(eBodyPart bodyPart, bool bMale);

    VokBodyPart() = default;
    virtual ~VokBodyPart() = default;
    VokBodyPart(const VokBodyPart&) = delete;
    VokBodyPart& operator=(const VokBodyPart&) = delete;

    // Binds the part to the tables of the description's sex (Init(false)
    // for null) and re-resolves its clothing set; the indexes stay.
    void Init(DovVokDescription* desc);
    void Init(bool bMale);

    // The description's flags when the part has one, else its own copy.
    bool GetCharacterFlag(int32_t bit) const;
    void SetCharacterFlag(int32_t bit, bool value);
    // The first component of every asset name: the description's type code,
    // else the table's for the part's sex ("" without it).
    const char* GetCharacterType() const;
    void AssertWithInfo(const char* message) const;

    DovVokDescription* GetVokDescription() const { return m_pVokDesc; }
    uint8_t GetClothingSetIndex() const { return m_nClothingSetIndex; }
    uint8_t GetModelCodeIndex() const { return m_nModelCodeIndex; }
    uint8_t GetModelIndex() const { return m_nModelIndex; }
    uint8_t GetStyleIndex() const { return m_nStyleIndex; }
    uint8_t GetTextureIndex() const { return m_nTextureIndex; }
    uint8_t GetDegradationState() const { return m_nDegradationState; }
    // Null views once the image the part was bound to has gone.
    Vok::BodyPartGeometryMorvo GetClothingSetData() const;
    Vok::BodyPartTypeInfoMorvo GetBodyPartTypeInfo() const;
    ClothingItem* GetClothingItem() const { return m_pClothingItem; }
    void SetClothingItem(ClothingItem* item) { m_pClothingItem = item; }
    bool GetFlag(int32_t bit) const { return m_nFlags.testFlag(bit); }
    uint32_t GetFlags() const { return m_nFlags.value; }
    BitFlags<unsigned int>& Flags() { return m_nFlags; }
    uint8_t& ModelCodeIndex() { return m_nModelCodeIndex; }
    uint8_t& ModelIndex() { return m_nModelIndex; }
    uint8_t& StyleIndex() { return m_nStyleIndex; }
    uint8_t& TextureIndex() { return m_nTextureIndex; }
    uint8_t& DegradationState() { return m_nDegradationState; }

    // For record version 3 and above: the flags word, then the six indexes
    // as signed bytes; a read re-resolves the clothing set (and its flags).
    virtual void DoStream(ReconBuffer* r, int32_t version);
    virtual void CopyFrom(const VokBodyPart* source);
    // The item's set, style, texture and wear; its sex into the part's own
    // flags only; then Validate.
    void CopyFromClothingItem(const ClothingItem* item);

    // Each check answers whether its index is valid; bThrowBombs traces why
    // not, bAutoFix repairs and checks again quietly.
    virtual bool IsValid(bool bAutoFix, bool bThrowBombs);
    virtual bool IsValidClothingSetIndex(bool bAutoFix, bool bThrowBombs);
    virtual bool IsValidModelIndex(bool bAutoFix, bool bThrowBombs);
    virtual bool IsValidModelCodeIndex(bool bAutoFix, bool bThrowBombs);
    virtual bool IsValidStyleIndex(bool bAutoFix, bool bThrowBombs);
    virtual bool IsValidTextureIndex(bool bAutoFix, bool bThrowBombs);
    virtual bool IsValidDegradationState(bool bAutoFix, bool bThrowBombs);
    virtual void Validate();
    // An index past the list takes the nude set; the other indexes stay.
    virtual void SetClothingSetIndex(uint8_t index);

    // Identity, fixed by each kind.
    virtual eBodyPart GetType() const = 0;
    virtual int32_t GetBodyPartIndex() const = 0;
    virtual uint8_t GetBodyPartDBIndex() const = 0;
    virtual eTattooLocation GetTattooLocation() const = 0;
    virtual bool IsLayered() const = 0;
    virtual bool UseStyleCodeInTextureName() const = 0;
    virtual bool IsRequiredBodyPart() const = 0;
    virtual eVokPartsMapLocation GetLayoutMapNumber() const = 0;
    virtual TRect<uint16_t> GetLayoutMapRect() const = 0;
    virtual eImageModelSetType GetImageModelSetType() const = 0;
    // Where an icon of the part is seen from, and its pose (0: the maker's own).
    virtual EVec3 GetDefaultCameraPos() const { return EVec3(0.3f, -3.05f, 1.52f); }
    virtual EVec3 GetDefaultCameraTarget() const { return EVec3(-1.52f, 2.74f, 0.61f); }
    virtual uint32_t GetIconPoseAnimID() const { return 0; }

    // Counts, as bytes.
    virtual uint8_t GetNumPossibleClothingSets() const;
    virtual uint8_t GetNumPossibleModelCodes() const;
    virtual uint8_t GetNumPossibleStyles(uint8_t modelCodeIndex) const;
    // The styles of the model code whose model the clothing set has.
    virtual uint8_t GetNumValidStyles(uint8_t modelCodeIndex) const;
    virtual uint8_t GetNumPossibleModels() const;
    virtual uint8_t GetNumPossibleTextureVariations() const;
    virtual uint8_t GetNumPossibleDegradationStates() const;
    // Styles 1..5 whose set flag (1 << style) is set use the generic set.
    virtual bool IsGeneric() const;

    // Names: "" (and ids 0) wherever an index is out of range; the texture
    // and reflection names are "" for the nude set.
    virtual const char* GetModelCode() const;
    virtual const char* GetStyleCode() const;
    virtual const char* GetClothingSetName() const;
    virtual const char* GetTextureVariationName() const;
    virtual EString GetModelName() const;
    virtual EString GetTextureName(bool bLowRes) const;
    virtual EString GetReflectionMaskName(bool bLowRes) const;
    virtual EString GetIconTextureName() const;
    virtual uint32_t GetModelID() const;
    virtual uint32_t GetTextureID(bool bLowRes) const;
    virtual uint32_t GetReflectionMaskID(bool bLowRes) const;
    virtual uint32_t GetIconTextureID() const;

    // The "default" costume's set for the part, else the table's default.
    virtual uint8_t GetDefaultClothingSetIndex(bool bMale) const;
    virtual void SetToDefault(bool bMale);
    virtual uint8_t GetNudeClothingSetIndex(bool bMale) const;
    virtual void SetToNude(bool bMale);
    // Dressed with a chance in percent (100 always, 0 never) in a set drawn
    // from the choice list; otherwise nude.
    virtual void SetToRandom(int32_t nChanceForBodyPart);

    // The choice list: the nude set first (when the list has it), then the
    // sets archetype mode or the catalogue cheat offers, else the person's
    // chooseable inventory clothing. Appends; the number appended.
    virtual int32_t GetValidClothingSetIndexes(std::vector<Vok::ClothingSetIndexInfo>& list) const;
    // Where the current choice stands in that list; 0 for the nude set.
    virtual int32_t GetClothingSetUIIndex() const;

    // The kind's mapping of model code c, style s and model m; 0 here.
    virtual uint8_t CalculateModelCodeIndexFromStyleIndex(uint8_t styleIndex) const;
    virtual uint8_t CalculateModelIndexFromModelCodeIndexAndStyleIndex(uint8_t modelCodeIndex,
                                                                       uint8_t styleIndex) const;
    virtual uint8_t CalculateModelCodeIndexFromModelIndex(uint8_t modelIndex) const;
    virtual uint8_t CalculateStyleIndexFromModelIndex(uint8_t modelIndex) const;

    // The first usable model of the set, new (every index but the set 0).
    virtual void SwitchToFirstAvailableDegradationStage();
    // The first usable model, keeping texture and wear where they fit.
    virtual void SwitchToFirstAvailableStyle();
    // The first usable model from the current one on.
    virtual void AdjustToLegalStyle();
    // Keeps the parts coupled to this one in step; nothing here.
    virtual void UpdateRelatedData() {}

    // Armour per damage type (cutting 0, corrosion 1, time 2); 255 is immune.
    virtual uint8_t GetArmorValue(int32_t damageType) const;
    virtual int32_t GetHitPointsPerDegradationState() const;
    // The worn item's; false, 0 and nothing without one.
    virtual bool GetIsDamaged() const;
    virtual void SetIsDamaged(bool bDamaged);
    virtual int32_t GetCurrentHitPoints() const;
    virtual void SetCurrentHitPoints(int32_t hitPoints);
    // Wears the part down by the damage its armour lets through.
    virtual uint32_t ApplyDamage(const Weather::DamageEvent& damage, int16_t nArmorMultiplier);
    // One wear state further, else the next worn style.
    virtual uint32_t Degrade();
    // The wear cleared, else the next mended style.
    virtual uint32_t Repair();
    // The part's icon rendered on the model (owned by the caller), or null
    // without a model. Null cameras take the part's default view; the
    // unnamed id carries nothing the icon uses.
    virtual ETexture* CreateIcon(VokModelMorvo* model, const EVec3* camPos, const EVec3* camTarget, float fov,
                                 uint32_t nBackgroundImageID, uint32_t, uint32_t nIconWidth, uint32_t nIconHeight,
                                 uint32_t nIconDepth, bool bUseShadowMap) const;
    // required[1..8]: 1 for each dye colour the variation's name spells.
    virtual void GetRequiredDyesForTextureVariation(uint8_t textureIndex, int16_t required[kNumDyeCounts]) const;
    // The model code whose styles the part wears down along.
    virtual uint8_t GetDegradationModelCodeIndex() const { return m_nModelCodeIndex; }

    // The most rounds a chain of Degrade or Repair calls may take: one per
    // style and wear state, and one more. Styles whose next styles form a
    // cycle would otherwise never end a repair to full or a damage whose
    // hit points read 0.
    int32_t GetWearRoundLimit() const;

protected:
    // The base copy without its final UpdateRelatedData.
    void CopyIndexesFrom(const VokBodyPart* source);
    // The model code the texture, reflection and icon names use.
    virtual const char* GetModelCodeForNames() const { return GetModelCode(); }
    // "type_code_set" with the style, texture and wear pieces asked for and
    // the tail appended.
    EString ComposeName(const char* modelCode, bool bStyle, bool bTexture, bool bWear, const char* tail) const;
    bool WearsNudeSet() const;
    static bool IsGenericSetName(const char* name);
    // The clothing-set check without its repair.
    bool HasValidClothingSet(bool bThrowBombs) const;
    // The clothing-set list of the part's table; empty once stale.
    VECTOR<Vok::BodyPartGeometryMorvo> GetClothingSets() const;
    bool HasClothingSets() const { return m_bHasBodyPartData && TablesAreCurrent(); }
    Vok::BodyPartStyleInfoMorvo StyleOf(uint8_t modelCodeIndex, uint8_t styleIndex) const;
    // The set's model at the index, 0 past the list.
    uint32_t ModelAt(uint8_t modelIndex) const;
    // The first model index from first on whose model the set has; -1 for none.
    int32_t FirstUsableModelIndex(uint8_t first) const;
    // The model, model code and style of that model index.
    void TakeModelIndex(uint8_t modelIndex);
    // The texture and wear clamped into the current set and style.
    void ClampTextureAndWear();
    bool IsDamageable() const;

    DovVokDescription* m_pVokDesc = nullptr;
    BitFlags<unsigned int> m_nFlags;
    ClothingItem* m_pClothingItem = nullptr;
    uint8_t m_nClothingSetIndex = 0;
    uint8_t m_nModelCodeIndex = 0;
    uint8_t m_nModelIndex = 0;
    uint8_t m_nStyleIndex = 0;
    uint8_t m_nTextureIndex = 0;
    uint8_t m_nDegradationState = 0;
    BitFlags<unsigned short> m_nCharacterFlags;

private:
    void Bind(DovVokDescription* desc, bool bMale);
    bool TablesAreCurrent() const { return m_nTablesGeneration == DovUtils::GetQuickdataGeneration(); }

    VECTOR<Vok::BodyPartGeometryMorvo> m_pBodyPartData;
    bool m_bHasBodyPartData = false;
    Vok::BodyPartTypeInfoMorvo m_pBodyPartTypeInfo;
    Vok::BodyPartGeometryMorvo m_pClothingSetData;
    // The image generation the rows above were found in.
    uint32_t m_nTablesGeneration = 0;
};
