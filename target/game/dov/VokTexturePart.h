// VokTexturePart: one skin quadrant of a person's model, a texture resource
// registered under a name unique among the quadrants the texture manager
// holds, and composited from the appearance record (Composite) by a
// SkinCompositor, or taken from a precomposited texture when the record asks
// for one. The owning model keeps four; a changing set keeps four more.
#pragma once

#include "common/base/core/EString.h"
#include "target/game/dov/VokBodyPart.h"

#include <cstdint>

class ERTexture;
class VokModelMorvo;

class VokTexturePart {
public:
    // The numbers a clashing name is tried with, in turn.
    static constexpr int32_t kFirstNameNumber = 2;
    static constexpr int32_t kLastNameNumber = 99;
    // The name every quadrant's device texture is made with.
    static constexpr const char* kDeviceTextureName = "*vokpartsmap*";

    VokTexturePart() = default;
    virtual ~VokTexturePart();
    VokTexturePart(const VokTexturePart&) = delete;
    VokTexturePart& operator=(const VokTexturePart&) = delete;

    // A null model is ignored.
    virtual void Init(VokModelMorvo* model, eVokPartsMapLocation location, const char* quadrantName);
    // The quadrant texture for the model's description; none when no free
    // name is found or the device cannot make it.
    void Create(const char* szBaseName, bool bHighRes);
    void Composite();
    void Deallocate();
    // Holds texture instead; the texture held before.
    ERTexture* SwapChangingData(ERTexture* texture);

    ERTexture* GetTexture() const { return m_pTexture; }
    bool IsHighRes() const { return m_bHighRes; }
    const char* GetBaseName() const { return m_strBaseName; }
    const char* GetCompositeTextureName() const { return m_strCompositeTextureName; }
    const char* GetQuadrantName() const { return m_strQuadrantName; }
    eVokPartsMapLocation GetQuadrantNumber() const { return eVokPartsMapLocation(m_nQuadrantNumber); }

private:
    // A name not yet in the texture manager, or "" (id 0).
    bool FindFreeName(uint32_t& id, EString& name) const;

    VokModelMorvo* m_pVokModel = nullptr;
    ERTexture* m_pTexture = nullptr;
    EString m_strQuadrantName;
    EString m_strBaseName;
    EString m_strCompositeTextureName;
    uint8_t m_nQuadrantNumber = 0;
    bool m_bHighRes = true;
};
