// The named camera and dummy nodes a model carries from the modelling tool:
// each a fixed-size name, an id and a list of keys (a frame time, a position
// and an orientation; a camera key adds its lens values). The model reads
// them from its entry and keeps them; the game's camera control looks one up
// and uses its first key. Keys live in MainHeap.
//
// A record is read from a file, a stream or memory (the same bytes, see
// NodeLayout.h). A record whose marker is not 0 holds no node and leaves the
// node as it was; one whose keys do not fit the bytes there is refused and
// leaves the node empty. Camera names lose their spaces; dummy names stay.
#pragma once

#include "common/base/core/Array.h"
#include "common/base/core/EMat4.h"
#include "common/base/core/EVec.h"

#include <cstdint>

class EFile;
class EStream;

struct ENDummyPoint {
    int32_t m_nTime = 0;
    EVec3 m_position{0.0f};
    EMat4 m_orientation{};
};

struct ENCameraPoint {
    int32_t m_nTime = 0;
    EVec3 m_position{0.0f};
    EMat4 m_orientation{};
    float m_fFOV = 0.0f;  // radians; 0 leaves the game camera's default
    float m_fTargetDistance = 0.0f;
    float m_fNearRange = 0.0f;
    float m_fFarRange = 0.0f;
};

class ENDummy {
public:
    static constexpr int kNameSize = 64;

    ENDummy() = default;
    virtual ~ENDummy() = default;
    ENDummy(const ENDummy& other) { *this = other; }
    ENDummy& operator=(const ENDummy& other) = default;

    // True when the record was read (or held no node); false when refused.
    virtual bool Read(EStream& stream);
    virtual bool Read(EFile* file);
    // The bytes the record took: 4 for one holding no node, 0 when refused
    // (more keys than the size bytes hold).
    virtual uint32_t Read(const uint8_t* data, uint32_t size);
    // A marker of 0, then the record.
    virtual void Write(EStream& stream) const;

    const char* GetName() const { return m_szName; }
    int32_t GetID() const { return m_nID; }
    int32_t GetNumKeys() const { return m_nKeys; }
    // The caller passes an index below the key count.
    const ENDummyPoint& GetKey(int32_t i) const { return m_dummyPointsArray[i]; }

    char m_szName[kNameSize] = {};
    int32_t m_nID = 0;
    int32_t m_nKeys = 0;
    TArray<ENDummyPoint> m_dummyPointsArray;
};

class ENCamera {
public:
    static constexpr int kNameSize = 64;

    ENCamera() = default;
    virtual ~ENCamera() = default;
    ENCamera(const ENCamera& other) { *this = other; }
    ENCamera& operator=(const ENCamera& other) = default;

    virtual bool Read(EStream& stream);
    virtual bool Read(EFile* file);
    virtual uint32_t Read(const uint8_t* data, uint32_t size);
    virtual void Write(EStream& stream) const;

    const char* GetName() const { return m_szName; }
    int32_t GetID() const { return m_nID; }
    int32_t GetNumKeys() const { return m_nKeys; }
    const ENCameraPoint& GetKey(int32_t i) const { return m_cameraPointsArray[i]; }

    char m_szName[kNameSize] = {};
    int32_t m_nID = 0;
    int32_t m_nKeys = 0;
    TArray<ENCameraPoint> m_cameraPointsArray;
};
