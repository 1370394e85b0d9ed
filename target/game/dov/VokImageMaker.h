// VokImageMaker: renders a portrait of a person model into a texture. Until
// character creation lands this is its least stand-in: it keeps what it was
// asked for and renders nothing, so a person type gets no thumbnail.
#pragma once

#include <cstdint>

class ETexture;
class VokModelMorvo;

enum eImageModelSetType : int32_t { kIMAGE_MODEL_SET_TYPE_PORTRAIT = 0, kIMAGE_MODEL_SET_TYPE_VOKHEAD = 1 };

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
