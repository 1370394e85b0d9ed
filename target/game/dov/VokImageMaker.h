// VokImageMaker: renders a portrait of a person model into a texture. Until
// character creation lands this is its least stand-in: it keeps what it was
// asked for and renders nothing, so a person type gets no thumbnail.
#pragma once

#include <cstdint>

class ETexture;
class VokModelMorvo;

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

class VokImageMaker {
public:
    explicit VokImageMaker(VokModelMorvo* model) : m_pModel(model) {}

    void SetSpecies(int32_t species) { m_species = species; }
    void SetImageModels(eImageModelSetType set) { m_imageModels = set; }
    // Null: no image is made.
    ETexture* CreateImage(bool) { return nullptr; }

    VokModelMorvo* m_pModel = nullptr;
    int32_t m_species = 0;
    eImageModelSetType m_imageModels = kIMAGE_MODEL_SET_TYPE_PORTRAIT;
};
