// ENeighborhoodCustomChar: the slot through which the family-creation
// screens hand a person to the neighbourhood and back: an appearance it owns,
// person-data values by index, the portrait texture (not owned), and the
// person's GUID, neighbour id, family, starting lot and slot flags.
#pragma once

#include <cstdint>
#include <map>

class DovVokDescription;
class ETexture;
class Family;
class Neighbor;

class ENeighborhoodCustomChar {
public:
    // Index 0..48 of a neighbour's person data, as the slot carries it.
    using NeighborData = std::map<int32_t, int16_t>;

    // Makes an empty appearance; everything else zero.
    ENeighborhoodCustomChar();
    virtual ~ENeighborhoodCustomChar();
    ENeighborhoodCustomChar(const ENeighborhoodCustomChar&) = delete;
    ENeighborhoodCustomChar& operator=(const ENeighborhoodCustomChar&) = delete;

    DovVokDescription* GetCustomVokDescription() const { return m_pVokDesc; }
    // Takes description over and destroys the old one.
    void SetCustomVokDescription(DovVokDescription* description);

    void SetNeighborData(int32_t index, int16_t value) { m_neighborData[index] = value; }
    const NeighborData& GetNeighborData() const { return m_neighborData; }
    // Indices first..last inclusive between the record and the slot; nothing
    // for a null record or a range reaching outside 0..48.
    void CopyFromNeighborData(const Neighbor* neighbor, int32_t first, int32_t last);
    void CopyToNeighborData(Neighbor* neighbor, int32_t first, int32_t last) const;

    ETexture* GetThumbnailTexturePtr() const { return m_pThumbnailTexturePtr; }
    void SetThumbnailTexturePtr(ETexture* texture) { m_pThumbnailTexturePtr = texture; }
    int32_t GetVokGuid() const { return m_vokGuid; }
    void SetVokGuid(int32_t guid) { m_vokGuid = guid; }
    int16_t GetNeighborId() const { return m_neighborId; }
    void SetNeighborId(int16_t id) { m_neighborId = id; }
    Family* GetFamily() const { return m_pFamily; }
    void SetFamily(Family* family) { m_pFamily = family; }
    int32_t GetStartingLot() const { return m_nStartingLot; }
    void SetStartingLot(int32_t lot) { m_nStartingLot = lot; }
    bool IsVokInSlot() const { return m_bVokInSlot; }
    void SetVokInSlot(bool on) { m_bVokInSlot = on; }
    bool IsNewVokInSlot() const { return m_bNewVokInSlot; }
    void SetNewVokInSlot(bool on) { m_bNewVokInSlot = on; }

private:
    static bool RangeIsValid(const Neighbor* neighbor, int32_t first, int32_t last);

    DovVokDescription* m_pVokDesc = nullptr;
    NeighborData m_neighborData;
    ETexture* m_pThumbnailTexturePtr = nullptr;
    int32_t m_vokGuid = 0;
    int16_t m_neighborId = 0;
    Family* m_pFamily = nullptr;
    int32_t m_nStartingLot = 0;
    bool m_bVokInSlot = false;
    bool m_bNewVokInSlot = false;
};
