// ERAnim: an animation clip read from an 'ANIM' archive entry (versions 18 to
// 22). For each animated node eight channel positions say where each property
// gets its values: nowhere (0), the clip's pool of constants (p > 0) or the
// packed key streams of its bit array (p < 0, at bit -p). With them come the
// morph-weight channels, the playback definition, timed notes and events.
// The animation manager creates and loads clips; the animation controller
// builds a channel decoder per streamed channel over m_streamData. Every
// array and the clip itself live in the animation heap.
#pragma once

#include "common/base/core/Array.h"
#include "common/base/core/EMat4.h"
#include "common/base/core/EString.h"
#include "common/base/core/EVec.h"
#include "common/engine/resource/ERAnimBitArray.h"
#include "common/engine/resource/KindHeapObject.h"
#include "common/engine/resource/KindManagers.h"
#include "common/engine/resource/Resource.h"
#include "common/engine/resource/ResourceArrayAllocators.h"

#include <cstdint>

class EEntryFile;

struct EAnimNodeDataPos {
    int32_t rot = 0;
    int32_t scale = 0;
    int32_t trans = 0;
    int32_t visibility = 0;
    int32_t lightColor = 0;
    int32_t lightIntensity = 0;
    int32_t lightAttenuationStart = 0;
    int32_t cameraFOV = 0;
};

struct EMorphWeightChannelNodeDataPos {
    int32_t m_morphWeightChannelPos = 0;
};

struct EAnimDef {
    float fps = 60.0f;
    float intensity = 1.0f;
    uint32_t flags = 0xFB;
    uint32_t bitdepth = 14;
    uint8_t rotAccum = 3;
    uint8_t endAction = 0;
    uint8_t blendType = 1;
    float blendM1 = 0.0f;
    float blendM2 = 0.0f;
    float blendDuration = 0.5f;
    float blendSpeed = 0.08f;
    float blendThreshold = 0.01f;
};

struct EAnimNote {
    int32_t m_time = 0;  // milliseconds
    int32_t m_kind = 0;  // 5: m_value names a sound event
    EString m_value;
};

enum EAnimEventType : int32_t { E_ANIMEVENT_TYPE_SCRIPT = 0, E_ANIMEVENT_TYPE_SOUND = 1 };

struct EAnimEvent {
    EMat4 mOrient{};
    int32_t nNode = 0;
    int32_t frame = 0;
    uint32_t data = 0;
    EAnimEventType type = E_ANIMEVENT_TYPE_SCRIPT;
};

inline constexpr int32_t kAnimNoteKindSound = 5;

class ERAnim : public EResource, public TKindHeapObject<_animman> {
    ESTORABLE_DECLARE_WITH_DESTRUCT(ERAnim)

public:
    ERAnim();
    ~ERAnim() override;

    // The entry is the rest of the file.
    void Load(EFile& file) override;
    // Reads the entry of length bytes at the file's position; a header the
    // current reader refuses goes to the older one (OldLoad). A refused clip
    // keeps its defaults: false then. Either way the clip's sound notes are
    // preloaded when it is one of the clips that hold them.
    bool Load(EFile& file, uint32_t length);
    // Nothing for a null file; otherwise Load on the rest of it.
    void Refresh(EFile* file) override;
    // The payload of a header of this version. False for a clip whose counts,
    // positions or stream do not fit the bytes there (see ChannelsFit).
    bool LoadFromFile(EFile& file, uint32_t version);
    // The older reader: a version-21 header at the file's position, then the
    // payload without notes.
    bool OldLoad(EFile& file);
    // A node count and that many 32-byte node records from a buffer of size
    // bytes into nodes; the bytes consumed, or 0 (nodes untouched) when the
    // buffer is too short.
    static uint32_t CopyERAnimNodeArray(TArray<EAnimNodeDataPos, TArrayERAnimAllocator>& nodes, const uint8_t* buffer,
                                        uint32_t size);

    // Floats a constant channel takes, by the node record's field order.
    static constexpr int32_t kConstantFloats[8] = {4, 3, 3, 1, 3, 1, 1, 1};

    int32_t m_duration = 0;
    int32_t m_nFrames = 0;
    EVec3 m_vTransAccum{1.0f};
    EVec3 m_vRotAccum{1.0f};
    TArray<EAnimNodeDataPos, TArrayERAnimAllocator> m_nodes;
    TArray<EMorphWeightChannelNodeDataPos, TArrayERAnimAllocator> m_morphWeightChannels;
    float m_radius = 0.0f;
    TArray<float, TArrayERAnimAllocator> m_constantData;
    ERAnimBitArray m_streamData;
    EAnimDef m_def;
    TArray<EAnimNote, TArrayERAnimAllocator> m_notes;
    TArray<EAnimEvent, TArrayERAnimAllocator> m_events;

    static inline int32_t m_allocatedAnims = 0;

private:
    void Clear();
    bool ReadPayload(EEntryFile& payload, uint32_t version, bool withNotes);
    bool ReadStream(EEntryFile& payload);
    bool ReadNotes(EEntryFile& payload);
    bool ReadEvents(EEntryFile& payload);
    bool ChannelsFit() const;
    void ComputeDuration(bool withNotes);
    // The sound events named by kind-5 notes, for the two clips that hold them.
    bool HoldsNoteSounds() const;
    void PreloadNoteSounds();
    void ReleaseNoteSounds();
};

// The counted holder of a clip or a character: assigning hands over a
// reference the caller already took, releasing the one held.
template <class T>
class TRPtr {
public:
    TRPtr() = default;
    explicit TRPtr(T* p) : m_p(p) {}
    ~TRPtr() { Release(); }
    TRPtr(const TRPtr&) = delete;
    TRPtr& operator=(const TRPtr&) = delete;

    TRPtr& operator=(T* p)
    {
        Release();
        m_p = p;
        return *this;
    }
    void Release()
    {
        if (m_p) m_p->DelRef();
        m_p = nullptr;
    }
    T* operator->() const { return m_p; }
    T* Ptr() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

    T* m_p = nullptr;
};
