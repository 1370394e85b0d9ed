// The events' conversions and the init event's copy of its description.
#include "target/game/dov/DovEvents.h"

#include "target/game/dov/DovVokDescription.h"

using namespace Character;

// Takes its own heap copy of the description, so the caller's may change or go away before the
// event is handled.
DovEventInitCharacter::DovEventInitCharacter(const DovVokDescription& description, bool bRenderCharacter,
                                             int32_t charId, bool bBlockOnLoad)
    : DovEvent(CATEGORY_INIT_CHAR),
      m_pDescription(new DovVokDescription(description)),
      m_bRenderCharacter(bRenderCharacter),
      m_CharId(charId),
      m_bBlockOnLoad(bBlockOnLoad)
{
}

// The event owns the copy made in its constructor. Deleting it needs the full description type,
// which this file includes.
DovEventInitCharacter::~DovEventInitCharacter()
{
    delete m_pDescription;
}

// Folds the variants of a part, such as its texture or degradation, onto the body part that
// carries them: HAIR_STYLE and HAIR_TEXTURE both give kVOK_HAIR_MORVO. Sleeve style has a body
// part of its own, apart from the torso. A value without a case, tattoos among them, gives
// kVOK_UNUSED_BODY_PART_MORVO, so callers should be ready for that result.
eBodyPart DovEventChangeCharacter::GetBodyPart(CharacterPart part)
{
    switch (part) {
    case INNER_LAYER_TORSO:
    case INNER_LAYER_TORSO_TEXTURE:
    case INNER_LAYER_TORSO_DEGRADATION: return kVOK_TORSO_MORVO;
    case INNER_LAYER_TORSO_SLEEVE_STYLE: return kVOK_SLEEVES_MORVO;
    case LOWERBODY:
    case LOWERBODY_LEG_STYLE:
    case LOWERBODY_TEXTURE:
    case LOWERBODY_DEGRADATION: return kVOK_LOWERBODY_MORVO;
    case SHOES:
    case SHOES_TEXTURE:
    case SHOES_DEGRADATION: return kVOK_SHOES_MORVO;
    case HAIR:
    case HAIR_MODEL_CODE:
    case HAIR_STYLE:
    case HAIR_TEXTURE:
    case HAIR_DEGRADATION: return kVOK_HAIR_MORVO;
    case HEAD: return kVOK_HEAD_MORVO;
    case FACIAL_FEATURE:
    case FACIAL_FEATURE_STYLE:
    case FACIAL_FEATURE_TEXTURE:
    case FACIAL_FEATURE_DEGRADATION: return kVOK_FACIALFEATURE_MORVO;
    case HAT:
    case HAT_STYLE:
    case HAT_TEXTURE: return kVOK_HAT_MORVO;
    case GLASSES:
    case GLASSES_TEXTURE: return kVOK_GLASSES_MORVO;
    case ARM_ACCESSORY:
    case ARM_ACCESSORY_STYLE:
    case ARM_ACCESSORY_TEXTURE: return kVOK_ARM_ACCESSORY_MORVO;
    case NECKLACE_EARRING:
    case NECKLACE_EARRING_TEXTURE: return kVOK_NECKLACE_EARRING_MORVO;
    case BELT:
    case BELT_TEXTURE: return kVOK_BELT_MORVO;
    default: return kVOK_UNUSED_BODY_PART_MORVO;
    }
}

// Anything other than the torso, lower body or face gives the arm, even a part that is no tattoo
// at all. The caller has to know already that it holds a tattoo part.
eTattooLocation DovEventChangeCharacter::GetTattooLocation(CharacterPart part)
{
    switch (part) {
    case TATTOO_TORSO: return kTATTOO_TORSO;
    case TATTOO_LOWER_BODY: return kTATTOO_LOWERBODY;
    case TATTOO_FACE: return kTATTOO_FACE;
    default: return kTATTOO_ARM;
    }
}

// Looks the pair up in a table and returns INVALID_CHARACTER_PART where the body part has no such
// change; glasses, for instance, have a texture but no style.
DovEventChangeCharacter::CharacterPart DovEventChangeCharacter::CalculateCharacterPart(eBodyPart bodyPart,
                                                                                       eChangeCategory category)
{
    constexpr CharacterPart kNo = INVALID_CHARACTER_PART;
    // By body part from the head, then by change category.
    static constexpr CharacterPart kParts[kVOK_NUM_BODY_PARTS_MORVO][5] = {
        {HEAD, kNo, kNo, kNo, kNo},
        {FACIAL_FEATURE, kNo, FACIAL_FEATURE_STYLE, FACIAL_FEATURE_TEXTURE, FACIAL_FEATURE_DEGRADATION},
        {HAIR, HAIR_MODEL_CODE, HAIR_STYLE, HAIR_TEXTURE, HAIR_DEGRADATION},
        {GLASSES, kNo, kNo, GLASSES_TEXTURE, kNo},
        {INNER_LAYER_TORSO, kNo, INNER_LAYER_TORSO_TORSO_STYLE, INNER_LAYER_TORSO_TEXTURE,
         INNER_LAYER_TORSO_DEGRADATION},
        {LOWERBODY, kNo, LOWERBODY_LEG_STYLE, LOWERBODY_TEXTURE, LOWERBODY_DEGRADATION},
        {SHOES, kNo, kNo, SHOES_TEXTURE, SHOES_DEGRADATION},
        {HAT, kNo, HAT_STYLE, HAT_TEXTURE, kNo},
        {NECKLACE_EARRING, kNo, kNo, NECKLACE_EARRING_TEXTURE, kNo},
        {ARM_ACCESSORY, kNo, ARM_ACCESSORY_STYLE, ARM_ACCESSORY_TEXTURE, kNo},
        {BELT, kNo, kNo, BELT_TEXTURE, kNo},
        {kNo, kNo, kNo, kNo, kNo},
        {kNo, kNo, kNo, kNo, kNo},
        {kNo, kNo, INNER_LAYER_TORSO_SLEEVE_STYLE, kNo, INNER_LAYER_TORSO_SLEEVE_DEGRADATION},
        {kNo, kNo, kNo, kNo, kNo},
    };
    // Both checks guard the array index below, and the end value itself is still accepted.
    if (bodyPart < kVOK_BODY_PARTS_MORVO_BEGIN || bodyPart > kVOK_BODY_PARTS_MORVO_END) return kNo;
    if (category < CHANGE_PART || category > CHANGE_DEGRADATION) return kNo;
    // Rows count from kVOK_BODY_PARTS_MORVO_BEGIN and must keep the order of the body part enum,
    // while the category is used directly as the column. Hair is row 2, so with column 3 it gives
    // HAIR_TEXTURE. A body part added to the enum without a row would read zero values here.
    return kParts[bodyPart - kVOK_BODY_PARTS_MORVO_BEGIN][category];
}
