// VokImageMaker: the person's image maker. It draws only the body parts of
// an image set (a portrait, a head, one clothing item's icon) of a
// VokModelMorvo, posed on the person skeleton by a fixed animation of the
// species' gender.
#pragma once

#include "target/game/dov/CharacterImageMaker.h"

#include <cstdint>

class EIStaticModel;

// What an image shows: a portrait, a person's head, or one body part's icon
// (2..14, head to add-on lower body).
enum eImageModelSetType : int32_t {
    kIMAGE_MODEL_SET_TYPE_PORTRAIT = 0,
    kIMAGE_MODEL_SET_TYPE_VOKHEAD = 1,
    kIMAGE_MODEL_SET_TYPE_HEAD = 2,
    kIMAGE_MODEL_SET_TYPE_FACIALFEATURE = 3,
    kIMAGE_MODEL_SET_TYPE_HAIR = 4,
    kIMAGE_MODEL_SET_TYPE_GLASSES = 5,
    kIMAGE_MODEL_SET_TYPE_TORSO = 6,
    kIMAGE_MODEL_SET_TYPE_LOWERBODY = 7,
    kIMAGE_MODEL_SET_TYPE_SHOES = 8,
    kIMAGE_MODEL_SET_TYPE_HAT = 9,
    kIMAGE_MODEL_SET_TYPE_NECKLACE_EARRING = 10,
    kIMAGE_MODEL_SET_TYPE_ARM_ACCESSORY = 11,
    kIMAGE_MODEL_SET_TYPE_BELT = 12,
    kIMAGE_MODEL_SET_TYPE_ADDON_UPPER_BODY = 13,
    kIMAGE_MODEL_SET_TYPE_ADDON_LOWER_BODY = 14,
};

class VokImageMaker : public CharacterImageMaker {
public:
    static constexpr int32_t kNumModels = Character::kVOK_NUM_BODY_PARTS_MORVO;
    // The pose by gender index: 0 every species but male, 1 male.
    static constexpr uint32_t kDefaultAnimID[2] = {0xFCCC90BE, 0x042C6B49};
    static constexpr uint32_t kSkeletonID[2] = {0x1FB80AF4, 0x1FB80AF4};
    static constexpr float kModelScale = 1.0f / 4096.0f;

    explicit VokImageMaker(VokModelMorvo* model);
    ~VokImageMaker() override;

    void Reset() override;
    void SetModel(eBodyPart bodyPart, const EIStaticModel* model) override;
    void SetPortraitModels() override {}
    void SetSpecies(eSpecies species) override;
    void RenderCharacter(ERC* rc) override;
    virtual bool Init();
    virtual void Shutdown();

    // The parts of that set the model has, each with the model's instance.
    void SetImageModels(eImageModelSetType type);
    const EIStaticModel* GetModel(int32_t index) const
    {
        return index >= 0 && index < kNumModels ? m_pModels[index] : nullptr;
    }

protected:
    void PoseCharacter(ERC* rc) override;

private:
    void SetToDefaultValues();

    const EIStaticModel* m_pModels[kNumModels] = {};
};
