// DovVokDescription: the appearance record of one person: sex, names, body
// type, skin colour and wear, body-shape (lattice) and face-shape
// (morph-target) values, four tattoos, five personality values, an
// archetype, and the fifteen body parts it owns, each an index set into the
// appearance tables. Character creation edits it; the person's model draws
// from it; the save keeps one with every player-made person type (layout 7,
// with readers of the older layouts). Entry i of the parts' table is the
// embedded part of index i, and every part points back at this record: a
// copy is CopyFrom, never member-wise. Application thread.
#pragma once

#include "common/base/core/BitFlags.h"
#include "target/game/dov/MorphUtilities.h"
#include "target/game/dov/VokBodyPartKinds.h"
#include "target/game/dov/ZodiacSign.h"
#include "target/game/simulator/utility/BString2.h"
#include "target/game/weather/Weather.h"

#include <cstdint>
#include <vector>

class InventoryItems;
class ReconBuffer;

// One layer the skin compositor draws into a skin quadrant.
struct TextureBlendInfo {
    uint32_t nTextureID = 0;
    uint32_t nReflectionMaskID = 0;
    // The layer's rectangle in the quadrant.
    TRect<uint16_t> destRect{0, 0, 0, 0};
    eBodyPart bodyPart = Character::kVOK_UNUSED_BODY_PART_MORVO;
    eVokPartsMapLocation nQuadrantNumber = kVOKPARTS_MAP_UL;
    uint8_t bIsLayered = 0;
};

class DovVokDescription {
public:
    static constexpr int16_t kUniqueIdentifier = static_cast<int16_t>(0xFEED);
    // The layout every record is held and written in.
    static constexpr int8_t kVersion = 7;
    static constexpr int32_t kNameLength = 32;
    static constexpr int32_t kNumBodyParts = Character::kVOK_NUM_BODY_PARTS_MORVO;
    static constexpr int32_t kNumLatticeMorphRegions = 4;
    static constexpr int32_t kNumMorphTargetRegions = 4;
    static constexpr int32_t kNumTattooLocations = 4;
    static constexpr uint8_t kMaxPersonalityValue = 10;
    // Archetypes 7..11 pass the check although only 0..6 name one.
    static constexpr uint8_t kMaxArchetype = 11;
    static constexpr uint8_t kNumSkinColors = 5;
    // The tattoo index that stands for none, by location and sex ([0] male).
    static constexpr uint8_t s_nudeTattooIndex[kNumTattooLocations][2] = {};
    // Bits of the flags word.
    static constexpr int32_t kFlagMale = 0;
    static constexpr int32_t kFlagPrecompositedSkin = 1;
    static constexpr int32_t kHairBottomDisplayed = 2;
    // What ApplyDamage, DegradeSkin and Repair changed.
    static constexpr uint32_t kChangedStyle = VokBodyPart::kChangedStyle;
    static constexpr uint32_t kChangedDegradationState = VokBodyPart::kChangedDegradationState;

    // The default names, then cleared to the sex's defaults.
    explicit DovVokDescription(bool bMale = false);
    DovVokDescription(const DovVokDescription& source);
    DovVokDescription& operator=(const DovVokDescription& source)
    {
        CopyFrom(source);
        return *this;
    }
    virtual ~DovVokDescription() = default;

    virtual eSpecies GetSpecies() const { return GetFlag(kFlagMale) ? Character::kVokMale : Character::kVokFemale; }
    virtual int32_t GetVokType() const { return 0; }

    // Layout 7, read as 7 from any version above; the save version is not
    // used, the record carries its own. Without bStreamUniqueIdentifier the
    // marker is taken as read. A record below version 4 is the earlier
    // product's (DoStreamKestu). A read ends at version 7.
    virtual void DoStream(ReconBuffer* r, int32_t saveVersion, bool bStreamUniqueIdentifier);
    // The marker a reading stream holds next (0 when not reading); callers
    // read the rest only when it is kUniqueIdentifier.
    static int16_t StreamReadUniqueIdentifier(ReconBuffer* r, int32_t saveVersion);
    // The earlier product's person and pet records: the names are kept,
    // everything else is read and dropped.
    void DoStreamKestu(ReconBuffer* r);
    virtual void DoStreamKestuPet(ReconBuffer* r, int32_t saveVersion, bool bStreamUniqueIdentifier);

    // Repairs every value out of range, tracing what it found.
    virtual void Verify();
    // The message, then the two names, to the debug trace.
    void AssertWithInfo(const char* message) const;

    // Resets the parts (only the clothing from the glasses on when
    // bClearClothingItemsOnly), then body, skin, tattoos, shape, personality
    // and archetype; bClearCharDesc also resets sex, portrait and names.
    virtual void ClearVok(bool bMale, bool bClearClothingItemsOnly, bool bClearCharDesc);
    // Everything, the source's table rows with it; nothing for itself.
    virtual void CopyFrom(const DovVokDescription& source);
    void CopyBodyPart(eBodyPart bodyPart, const DovVokDescription& source);

    // Finds the sex's rows, then has every part bind to them.
    void InitQuickdataPointers();
    void InitBodyPartData();

    bool GetFlag(int32_t bit) const { return m_nCharacterDescriptionFlags.testFlag(bit); }
    void SetFlag(int32_t bit, bool value) { m_nCharacterDescriptionFlags.setFlag(bit, value); }
    int16_t GetUniqueIdentifier() const { return m_nUniqueIdentifier; }
    int8_t GetVersion() const { return m_nVersion; }

    // The names, at most 31 characters.
    BString2 GetFirstName() const;
    BString2 GetLastName() const;
    void SetFirstName(const BString2& name) { CopyName(name, m_firstName); }
    void SetLastName(const BString2& name) { CopyName(name, m_lastName); }

    // The part of a body part (the unused part for a value outside the
    // fifteen, which the numbering maps there).
    VokBodyPart* GetBodyPart(eBodyPart bodyPart) { return m_pBodyPart[GetBodyPartIndex(bodyPart)]; }
    const VokBodyPart* GetBodyPart(eBodyPart bodyPart) const { return m_pBodyPart[GetBodyPartIndex(bodyPart)]; }
    // Null past index 14.
    VokBodyPart* GetBodyPartByIndex(uint8_t index) const;
    static int32_t GetBodyPartIndex(eBodyPart bodyPart) { return DovUtils::GetBodyPartIndex(bodyPart); }
    int32_t GetNumBodyParts() const { return kNumBodyParts; }
    VokBodyPartSleeves& GetSleeves() { return m_bodyPartSleeves; }
    const char* GetBodyPartName(eBodyPart bodyPart) const;

    uint8_t GetClothingSetIndex(eBodyPart bodyPart) const { return GetBodyPart(bodyPart)->GetClothingSetIndex(); }
    uint8_t GetModelCodeIndex(eBodyPart bodyPart) const { return GetBodyPart(bodyPart)->GetModelCodeIndex(); }
    uint8_t GetStyleIndex(eBodyPart bodyPart) const { return GetBodyPart(bodyPart)->GetStyleIndex(); }
    uint8_t GetTextureIndex(eBodyPart bodyPart) const { return GetBodyPart(bodyPart)->GetTextureIndex(); }
    void SetClothingSetIndex(eBodyPart bodyPart, uint8_t index) { GetBodyPart(bodyPart)->SetClothingSetIndex(index); }
    void SetModelCodeIndex(eBodyPart bodyPart, uint8_t index) { ModelCodeIndex(bodyPart) = index; }
    void SetStyleIndex(eBodyPart bodyPart, uint8_t index) { StyleIndex(bodyPart) = index; }
    void SetTextureIndex(eBodyPart bodyPart, uint8_t index) { TextureIndex(bodyPart) = index; }
    uint8_t& ModelCodeIndex(eBodyPart bodyPart) { return GetBodyPart(bodyPart)->ModelCodeIndex(); }
    uint8_t& StyleIndex(eBodyPart bodyPart) { return GetBodyPart(bodyPart)->StyleIndex(); }
    uint8_t& TextureIndex(eBodyPart bodyPart) { return GetBodyPart(bodyPart)->TextureIndex(); }

    // Regions and locations are used as given: 0..3.
    uint8_t GetTattooIndex(eTattooLocation location) const { return m_nTattooIndex[location]; }
    uint8_t& TattooIndex(eTattooLocation location) { return m_nTattooIndex[location]; }
    float GetLatticeMorphValue(eLatticeMorphRegion region) const { return m_fLatticeMorphValues[region]; }
    float& LatticeMorphValue(eLatticeMorphRegion region) { return m_fLatticeMorphValues[region]; }
    float GetMorphTargetValue(eMorphTargetRegion region) const { return m_fMorphTargetValues[region]; }
    void SetMorphTargetValue(eMorphTargetRegion region, float value) { m_fMorphTargetValues[region] = value; }
    float& MorphTargetValue(eMorphTargetRegion region) { return m_fMorphTargetValues[region]; }
    float GetMorphTargetWeightScaleFactor() const { return 1.0f; }
    uint8_t GetPersonalityValue(int32_t i) const { return m_nPersonalityVal[i]; }
    uint8_t& PersonalityValue(int32_t i) { return m_nPersonalityVal[i]; }
    const uint8_t* GetPersonalityArray() const { return m_nPersonalityVal; }
    uint8_t GetArchetype() const { return m_nArchetype; }
    uint8_t& Archetype() { return m_nArchetype; }
    uint8_t GetBodyType() const { return m_nBodyType; }
    uint8_t& BodyType() { return m_nBodyType; }
    uint8_t GetSkinColor() const { return m_nSkinColor; }
    uint8_t& SkinColor() { return m_nSkinColor; }
    uint8_t GetSkinDegradationState() const { return m_nSkinDegradationState; }
    uint8_t& SkinDegradationState() { return m_nSkinDegradationState; }
    int16_t GetCurrentSkinHitPoints() const { return m_nCurrentSkinHitPoints; }
    int16_t& CurrentSkinHitPoints() { return m_nCurrentSkinHitPoints; }

    // The rows found for the record's sex; null views until found and once
    // the image they came from has gone.
    Vok::VokPartsMorvo GetBodyData() const;
    Vok::BodyPartTypeInfoTableMorvo GetBodyPartTypeInfoTable() const;
    // The first component of every asset name ("" without the table).
    const char* GetTypeCode() const;
    // "" for a skin colour of 5 or more.
    const char* GetSkinColorName() const;

    // Weather on the person of that neighbour (who must have a family with
    // an inventory): each body part wears down by what its armour lets
    // through, then the skin by the sun, less what enough clothing keeps
    // off. The bits of what changed.
    virtual uint32_t ApplyDamage(int16_t nNeighborID, const Weather::DamageEvent& damage, int16_t nArmorMultiplier);
    // One skin wear state further, when there is one.
    uint32_t DegradeSkin();
    // One repair step of the part, which is then undamaged, with its worn
    // item following it at full hit points.
    uint32_t Repair(eBodyPart bodyPart);

    // The portrait slot, -1 for none.
    int32_t m_nThumbnailIndex = -1;

    // Skin, tattoo and layer textures; bInGame picks the in-game variant.
    // Ids 0 and names "" wherever an index is out of range.
    static constexpr int32_t kMaxTextureBlendInfos = 8;
    // The skin quadrants' map names, by eVokPartsMapLocation.
    static constexpr const char* s_VokPartsMapNames[4] = {"cul", "cur", "cll", "clr"};
    uint32_t GetSkinTextureID(eVokPartsMapLocation nQuadrantNumber, bool bInGame) const;
    EString GetSkinTextureName(eVokPartsMapLocation nQuadrantNumber, bool bInGame) const;
    uint32_t GetTattooTextureID(eTattooLocation location, bool bInGame) const;
    EString GetTattooClothingSetName(eTattooLocation location) const;
    // The clothing layers of a quadrant, into info (at least
    // kMaxTextureBlendInfos entries); the number filled.
    int32_t GetClothingTextureInfo(eVokPartsMapLocation nQuadrantNumber, TextureBlendInfo* info, bool bInGame) const;
    void FillInTextureBlendInfo(eBodyPart bodyPart, bool bInGame, TextureBlendInfo* info) const;
    // The tattoo layers of a quadrant; the number filled.
    int32_t GetTattooTextureInfo(eVokPartsMapLocation nQuadrantNumber, TextureBlendInfo* info, bool bInGame) const;
    // The two names joined, as a legal symbol name.
    EString GetCompositeTextureBaseName() const;
    EString GetCompositeTextureName(const char* base, eVokPartsMapLocation nQuadrantNumber) const;
    uint32_t GetCompositeTextureID(const char* base, eVokPartsMapLocation nQuadrantNumber) const;
    uint32_t GetSkinTexturesDatasetID(bool bInGame) const;

    // Choice lists for the screens. The clothing lists are cleared first;
    // the tattoo list is appended to. Each returns the number of entries.
    int32_t GetValidClothingSetIndexes(eBodyPart bodyPart, std::vector<Vok::ClothingSetIndexInfo>& list) const;
    int32_t GetClothingSetUIIndex(eBodyPart bodyPart) const;
    int32_t GetValidTattooIndexes(eTattooLocation location, std::vector<Vok::ClothingSetIndexInfo>& list) const;

    // Shaping a person. Randomize draws from Rand(), so a seed gives a
    // person; kVokMale and kVokFemale pick the sex, any other species a
    // random one.
    void Randomize(eSpecies species, bool bPreserveName, bool bRandomizeClothing);
    void ChoosePersonalityTraits();
    // The torso, arm and leg lattices of the body type (the head's is left).
    void SetBodyTypeMorphValues();
    void SwitchToFirstAvailableStyle(eBodyPart bodyPart) { GetBodyPart(bodyPart)->SwitchToFirstAvailableStyle(); }
    void AdjustToLegalStyle(eBodyPart bodyPart) { GetBodyPart(bodyPart)->AdjustToLegalStyle(); }
    void InitializeToDefaultCostume(bool bMale);
    // Undresses everything from the glasses to the sleeves.
    void RemoveClothesForTattoo();
    // Dresses each part the costume names (a part it leaves "" stays; an
    // unknown set name dresses set 0); false, and nothing changed, for a
    // costume the tables do not have.
    bool ChangeToCostume(const char* name);
    bool UseDyesForTextureVariation(eBodyPart bodyPart) const;

    // Inventory clothing. Whether the item (of that instance id in the
    // character-creation inventory) is now worn on the part of that index.
    bool WearClothingItem(uint8_t bodyPartIndex, int16_t nNeighborID, int16_t nClothingItemInstanceID);
    // A new item of each worn garment, worn down nNumDegradations times, put
    // into the inventory as the neighbour's.
    void CreateWornClothingItemsInInventory(InventoryItems* inventory, int16_t nNeighborID, int32_t nNumDegradations);
    // Each garment linked to the neighbour's item that matches it.
    void SetAllClothingItemsFromInventory(int16_t nNeighborID);

    // Change events of the character-creation screens. The index a step
    // goes to; the change applied with the indexes before and after;
    // whether the aspect offers more than one choice.
    uint8_t GetAdjacentIndex(const DovEventChangeCharacter& event, bool bNext) const;
    void HandleEventChangeCharacter(const DovEventChangeCharacter& event, uint8_t& oldIndex, uint8_t& newIndex);
    bool ChangeEventTypeHasMoreThanOneOption(DovEventChangeCharacter::CharacterPart part) const;
    // The texture the part whose clothing set was chosen last had then:
    // leaving it costs dyes, going back to it is free. Shared by all records.
    static uint8_t GetInitialTextureIndex() { return snInitialTextureIndex; }
    static void ResetForTest() { snInitialTextureIndex = 0; }

private:
    static void CopyName(const BString2& name, char16_t* field);
    static void StreamName(ReconBuffer* r, char16_t* field);
    static bool IsTerminated(const char16_t* field);
    // Sets both names from the default texts.
    void SetDefaultNames();
    void SetDefaultPersonality();
    template <class Region, class Param, int32_t N>
    void VerifyShapeValues(const Param& param, float (&values)[N], const char* format) const;
    // Points the parts' table at the embedded parts and binds each of them.
    void Init();
    bool TablesAreCurrent() const { return m_nTablesGeneration == DovUtils::GetQuickdataGeneration(); }
    // The skin's texture index of a quadrant; -1 when out of range.
    int32_t SkinTextureIndex(eVokPartsMapLocation nQuadrantNumber) const;
    Vok::BodyPartTextureMorvo ChosenTattoo(eTattooLocation location) const;
    void FillInTattooBlendInfo(eTattooLocation location, eBodyPart onPart, bool bInGame, TextureBlendInfo* info) const;
    // The dyes of the variation back into (give) or out of the inventory.
    void TradeDyes(InventoryItems* inventory, eBodyPart bodyPart, uint8_t textureIndex, bool give) const;

    static inline uint8_t snInitialTextureIndex = 0;

    char16_t m_firstName[kNameLength] = {};
    char16_t m_lastName[kNameLength] = {};
    int16_t m_nUniqueIdentifier = kUniqueIdentifier;
    int8_t m_nVersion = kVersion;
    BitFlags<unsigned int> m_nCharacterDescriptionFlags;
    Vok::VokPartsMorvo m_pBodyData;
    Vok::BodyPartTypeInfoTableMorvo m_pBodyPartTypeInfoTable;
    // The image generation the two rows were found in.
    uint32_t m_nTablesGeneration = 0;
    VokBodyPart* m_pBodyPart[kNumBodyParts] = {};
    float m_fLatticeMorphValues[kNumLatticeMorphRegions] = {};
    float m_fMorphTargetValues[kNumMorphTargetRegions] = {};
    uint8_t m_nTattooIndex[kNumTattooLocations] = {};
    uint8_t m_nPersonalityVal[kNumPersonalityValues] = {};
    uint8_t m_nArchetype = 0;
    uint8_t m_nBodyType = 0;
    uint8_t m_nSkinColor = 0;
    uint8_t m_nSkinDegradationState = 0;
    int16_t m_nCurrentSkinHitPoints = 0;

    VokBodyPartHead m_bodyPartHead;
    VokBodyPartFacialFeature m_bodyPartFacialFeature;
    VokBodyPartHair m_bodyPartHair;
    VokBodyPartGlasses m_bodyPartGlasses;
    VokBodyPartTorso m_bodyPartTorso;
    VokBodyPartLowerBody m_bodyPartLowerBody;
    VokBodyPartShoes m_bodyPartShoes;
    VokBodyPartHat m_bodyPartHat;
    VokBodyPartNecklaceEarring m_bodyPartNecklaceEarring;
    VokBodyPartArmAccessory m_bodyPartArmAccessory;
    VokBodyPartBelt m_bodyPartBelt;
    VokBodyPartAddonUpperBody m_bodyPartAddonUpperBody;
    VokBodyPartAddonLowerBody m_bodyPartAddonLowerBody;
    VokBodyPartSleeves m_bodyPartSleeves;
    VokBodyPartUnused m_bodyPartUnused;
};
