// ERAmbientScore: one ambient score read from the ambient-score archive: how
// many ambient sounds may play at once, a master volume and the ambient
// sound definitions (ERAmbientSound), each a placement, a timing window, a
// probability, looping, a volume and the samples it may play. The resource
// only stores them; the audio's ambient player reads the fields. The
// object, its name and its lists live in MainHeap.
#pragma once

#include "common/base/core/Array.h"
#include "common/engine/resource/Resource.h"

#include <cstdint>

struct ER_Point3d {
    float x, y, z;
};

class ERAmbientSound {
public:
    // Reads one sound (its fixed part and sample ids) at the file's position
    // into this entry, its sample list resized to the count read. False when
    // the count runs past the file's end, on a short read or without memory.
    bool Load(EFile& file);

    ER_Point3d m_point1{};
    ER_Point3d m_point2{};
    uint8_t m_volume = 0;
    uint8_t m_looping = 0;
    uint8_t m_positionType = 0;
    uint8_t m_probability = 0;
    uint8_t m_radius = 0;
    uint8_t m_startTime = 0;
    uint8_t m_endTime = 0;
    uint8_t m_angle = 0;
    uint8_t m_angleVariation = 0;
    uint8_t m_velocity = 0;
    TArray<uint32_t> m_samples;  // sample resource ids
};

class ERAmbientScore : public EResource {
    ESTORABLE_DECLARE_WITH_DESTRUCT(ERAmbientScore)

public:
    ERAmbientScore() = default;
    ~ERAmbientScore() override { Clear(); }

    using EResource::Load;
    // Reads the entry of size bytes at the file's position. The header
    // words are kept as read; the sound list is resized to the entry's count
    // (surplus sounds destroyed with their sample lists) and each sound read
    // in place. False, leaving the score empty, for a refused entry: a name
    // length or a sound or sample count past the bytes left, a short read or
    // no memory.
    bool Load(EFile& file, uint32_t size);
    // Reads the rest of the file again into this score.
    void Refresh(EFile* file) override;

    int32_t m_version = 0;
    int32_t m_sign = 0;
    int32_t m_reserved = 0;
    // The stored name bytes, terminated here whether or not they held a
    // terminator; null without a name.
    char* m_name = nullptr;
    int32_t m_size = 0;
    uint8_t m_minSounds = 0;
    uint8_t m_maxSounds = 0;
    uint8_t m_volume = 0;
    TArray<ERAmbientSound> m_sounds;

private:
    void Clear();
    bool ReadEntry(EFile& entry);
};
