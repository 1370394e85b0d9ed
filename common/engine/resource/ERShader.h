// ERShader: the resource kind holding one shader, read from a 'SHDR' entry
// of the shaders archive. A single shader owns the device shader built from
// its definition and references the textures of its passes (or, cycling,
// the textures of its pass 0) by id; they are released while the shader is
// cached and taken again when it revives. A multi-state shader owns no
// device shader: it lists one shader resource per state (weather, time of
// day or the game's own), shows the one of its current state and switches
// asynchronously, fading material, alpha test, mip-map shift and blend fix
// over a set time when the two states share their textures. Multi-state
// shaders sit on a class-wide update list that the application updates once
// a frame. The object lives in the shader manager's heap.
//
// Lock order: the shader manager's data lock, then the update list's.
#pragma once

#include "common/base/core/Array.h"
#include "common/base/core/EMutex.h"
#include "common/engine/graphics/EMaterial.h"
#include "common/engine/resource/KindHeapObject.h"
#include "common/engine/resource/KindManagers.h"
#include "common/engine/resource/Resource.h"

#include <cstdint>

class EFile;
class ERC;
class ERTexture;
class EShader;
class ETexture;
struct EShaderDef;

enum TMultiShaderDef : int32_t {
    kBadShader = -1,
    kWeather = 0,
    kTimeOfDay = 1,
    kObjectSpecific = 2,
    kTypeCount = 3,
};

struct MultiShaderInfo {
    TMultiShaderDef type = kBadShader;
    float blendInDuration = 0.0f;
    uint8_t shaderCount = 0;
    uint8_t* shaderStateIdxList = nullptr;  // ascending after loading
    uint32_t* shaderIdList = nullptr;       // the shader of each state
};

class ERShader;

// A node of the class-wide update list, in the shader manager's heap.
struct ERShaderUpdate : TKindHeapObject<_shaderman> {
    ERShader* pRShader = nullptr;
    ERShaderUpdate* pLast = nullptr;
    ERShaderUpdate* pNext = nullptr;
};

// The current state's values when a blend starts, one per pass, and its
// material; in the shader manager's heap.
struct ShaderInterpolationParams : TKindHeapObject<_shaderman> {
    TArray<float> alphaTestThreshold;
    TArray<float> mipMapShift;
    TArray<uint8_t> blendFix;
    EMaterial mat;
};

class ERShader : public EResource, public TKindHeapObject<_shaderman> {
    ESTORABLE_DECLARE(ERShader)

public:
    // m_shaderFlags.
    static constexpr uint32_t kMultiShader = 0x2;
    static constexpr uint32_t kStateChangePending = 0x4;
    static constexpr uint32_t kBlending = 0x8;
    static constexpr uint32_t kFollowsWeather = 0x10;
    static constexpr uint32_t kFollowsTimeOfDay = 0x20;
    static constexpr uint32_t kObjectStates = 0x40;

    ERShader() = default;
    ~ERShader() override;

    // The entry at the file's position, reading no further than the file holds.
    void Load(EFile& file) override;
    // The same, reading no further than the entry's length bytes. An entry
    // that does not match, or whose block does not hold what it claims,
    // yields the default one-pass shader without texture.
    void LoadEntry(EFile& file, uint32_t length);
    void Refresh(EFile* file) override;
    void DelRefSubResources() override;
    void AddRefSubResources() override;
    bool TryIncrementSubResources() override;
    // The resource leaves its manager.
    void DetachClone() override;
    // Multi-state shaders switch and fade; nothing for a single shader.
    virtual void Update(float dt, int hours, int minutes, int weather);

    // Own device shader, else the current state's, else null.
    EShader* GetShader() const;
    // Through GetShader; nothing without one.
    void Select(ERC* rc, uint32_t overrideColorId);
    void SelectForShadowMask(ERC* rc);
    // The caller passes a pass below the pass count.
    ERTexture* GetRTextureForRenderPass(int pass) const { return m_rtextureList[pass]; }
    uint32_t GetRTextureIdForRenderPass(int pass) const { return m_rtextureIdList[pass]; }
    int32_t GetRTextureCount() const { return m_rtextureList.GetSize(); }
    bool IsMultiShader() const { return (m_shaderFlags & kMultiShader) != 0; }
    bool IsStateChangePending() const { return (m_shaderFlags & kStateChangePending) != 0; }
    bool SupportsMultiShaderStates() const { return m_multisi.type == kObjectSpecific; }
    uint8_t GetCurrentGraphicsState() const { return m_currentGraphicsState; }
    ERShader* GetCurrentShader() const { return IsMultiShader() ? m_pCurrentShader : nullptr; }
    bool IsMultiTextureShader() const;
    // The shader id of state; 0 when not multi-state or not listed.
    uint32_t GetMultiShaderStateID(int state) const;
    static void SetDefaultShaderState(int state) { m_defaultShaderState = uint8_t(state); }

    // Synchronous switch: false when the state is not listed.
    bool SetCurrentShaderForState(uint8_t state);
    // Asynchronous switch: true for the current state; false while one is
    // pending or when the state is not listed; else the state's shader
    // starts loading and Update switches once it is there.
    bool SetShaderASyncForState(int state);
    void UpdateWeatherShader(int weather) { SetShaderASyncForState(weather); }
    // The state of the current quarter hour (0..95).
    void UpdateTimeOfDayShader() { SetShaderASyncForState(m_hours * 4 + m_minutes / 15); }
    // The last state at or before the quarter hour (the first when all are
    // after it, the last when all are before it).
    void SetDayNightShaderToClosestTime(int hours, int minutes);

    // Every listed shader's Update, with no lock held while they run.
    static void UpdateAll(float deltaTime, int hours, int minutes, int weather);
    // Every time-of-day shader to the state for that time.
    static void InitDayNightShaders(int hours, int minutes);

    // A pass's texture replaced, taking a reference (ReplaceTexture) or the
    // caller's (SwapTexture); a multi-state shader's act on its current
    // state's shader, a multi-texture shader's do nothing.
    void ReplaceTexture(ERTexture* texture, int pass);
    void SwapTexture(ERTexture* texture, int pass);
    // Turns the resource into an unmanaged one-pass shader showing texture.
    void CreateEShaderForTexture(ETexture* texture);
    // A copy under newResId, not yet in the manager; null with no
    // references, a switch under way, newResId 0, its own, or loaded.
    ERShader* Clone(uint32_t newResId);

    uint32_t GetShaderFlags() const { return m_shaderFlags; }
    const MultiShaderInfo& GetMultiShaderInfo() const { return m_multisi; }
    uint32_t GetMultiTextureCount() const { return m_multiTextureCount; }
    const uint32_t* GetMultiTextureIdList() const { return m_multiTextureIdList; }
    ERTexture* GetMultiTexture(uint32_t i) const;
    uint8_t GetCurStateIdx() const { return m_curStateIdx; }
    uint32_t GetIncomingShaderId() const { return m_incomingShaderId; }
    bool IsOnUpdateList() const { return m_pUpdate != nullptr; }

    // The version of the last shader entry read.
    static inline uint32_t _shaderVersion = 25;
    // Shader ids the application lists from a quick-data table; they start
    // in their second state. Null: none.
    static inline const uint32_t* _localizationShaders = nullptr;
    static inline uint32_t _localizationShadersCount = 0;

private:
    struct Block;

    void Deallocate();
    // Frees pass 0's lists and destroys the device shader.
    void DestroyShader();
    void DoLoad(EFile& file, uint32_t length, EShaderDef& def);
    void DoLoadSingleShader(const Block& block, EShaderDef& def);
    void ReadPasses(const Block& block, EShaderDef& def);
    bool ReadMultiTextureLists(const Block& block, EShaderDef& def);
    void ReferenceTextures(EShaderDef& def);
    // A multi-state block whose states lie inside it.
    void DoLoadMultiShader(const uint8_t* block, EShaderDef& def);
    void FreeStateLists();
    void FreeMultiTextureLists();
    // Drops the shared lists of a multi-state shader, frees a single one's.
    void ForgetMultiTextureLists();
    // The position of the state to show first.
    uint8_t ChooseFirstState() const;
    int32_t FindState(int state) const;
    void ChangeCurrentShader(ERShader* resource);
    // The current state shader's texture lists, shown as this shader's.
    void CopyCurrentShaderTextures();
    void DeallocateIncomingShader();
    void StartBlend();
    void InterpolateShaders(float dt);
    void BlendCurrentShader(float ratio);
    void DropUnloadableSwitch();
    void AddToUpdateList();
    void RemoveFromUpdateList();
    // The listed shaders with a reference each; null when none.
    static ERShader** SnapshotUpdateList(int32_t& count);
    static void ReleaseSnapshot(ERShader** shaders, int32_t count);
    static bool HasCommonTexture(const ERShader* a, const ERShader* b);
    bool CloneMultiTextureLists(ERShader& clone) const;

    EShader* m_pShader = nullptr;
    ERShader* m_pCurrentShader = nullptr;
    ERShader* m_pIncomingResShader = nullptr;
    TArray<ERTexture*> m_rtextureList;
    TArray<uint32_t> m_rtextureIdList;
    uint32_t m_multiTextureCount = 0;
    ERTexture** m_prtextureList = nullptr;
    uint32_t* m_multiTextureIdList = nullptr;
    MultiShaderInfo m_multisi;
    uint8_t m_currentGraphicsState = 0;
    ERShaderUpdate* m_pUpdate = nullptr;
    uint32_t m_shaderFlags = 0;
    uint32_t m_incomingShaderId = 0;
    float m_timeSinceLastUpdate = 0.0f;
    uint8_t m_curStateIdx = 0;
    uint8_t m_lastStateIdx = 0;
    uint8_t m_hours = 0;
    uint8_t m_minutes = 0;
    ShaderInterpolationParams* m_pInterpParams = nullptr;

    static inline uint8_t m_defaultShaderState = 0;
    struct UpdateList {
        ERShaderUpdate* head = nullptr;
        ERShaderUpdate* tail = nullptr;
    };
    static UpdateList s_updateList;
    static EMutex s_updateListMutex;
};
