// EInstance: everything the level holds, draws or lights. An instance
// belongs to at most one level, knows its room only through the side
// functions its creator registers (this side, and for windows and doors the
// other side), keeps world bounds, an id and a flag word by which the level
// files it, and answers the level's per-frame calls; the base answers each
// with nothing. It leaves its level when it goes.
// EIGameInstance is the registered base of the game's model instances.
#pragma once

#include "common/base/core/EBound.h"
#include "common/base/core/EStorable.h"
#include "common/base/core/EVec.h"
#include "target/game/level/EBaseInstance.h"

#include <cstdint>

class EBoundTreeNode;
class ERC;
class ERLevel;
class EIStaticSubModel;
struct EDirLight;
struct ELights;
struct ENodeListNode;
struct ERedBlackTreeNode;
struct EOrderTableData;

enum EPortalType : int32_t {
    ePortalNone = 0,
    ePortalStandardWindow = 1,
    ePortalSmallHigh = 2,
    ePortalFullLength = 3,
};

class EInstance : public EStorable, public EBaseInstance {
    ESTORABLE_DECLARE(EInstance)

public:
    // Places data in a room: its room id and lighting group (the level's room
    // index); reset asks the function to recompute what it cached.
    using SideFn = void (*)(uintptr_t data, bool reset, int16_t& roomId, int16_t& lightingGroup);
    using HiddenFn = bool (*)(uintptr_t data);

    enum InstType : int32_t {
        kInstUnnamed = 0,
        kInstFloor = 2,
        kInstStaticModel = 3,
        kInstStaticSubModel = 4,
        kInstEmitter = 5,
    };

    // The flag bits the level reads.
    static constexpr uint32_t kVisibleContext0 = 0x1;
    static constexpr uint32_t kVisibleOtherContexts = 0x2;
    static constexpr uint32_t kSkipUpdate = 0x10;
    static constexpr uint32_t kBoundTreeLeaf = 0x80;
    static constexpr uint32_t kAlwaysUpdate = 0x100;
    static constexpr uint32_t kModelInstance = 0x200;
    static constexpr uint32_t kReadByLevel = 0x2000;
    static constexpr uint32_t kKeepOnRefresh = 0x4000;
    static constexpr uint32_t kRegistersFloor = 0x8000;
    static constexpr uint32_t kFloor = 0x10000;
    static constexpr uint32_t kShadowCaster = 0x20000;
    static constexpr uint32_t kShadowCasterOnly = 0x40000;
    static constexpr uint32_t kShadowReceiver = 0x80000;
    static constexpr uint32_t kLight = 0x100000;
    static constexpr uint32_t kNotInShadowTexture = 0x200000;
    static constexpr uint32_t kObjectDrawable = 0x400000;
    static constexpr uint32_t kInitialFlags = 0xF;

    static constexpr uint32_t kDefaultUpdatePriority = 50;

    EInstance() { m_instanceAlpha = 1.0f; }
    // Leaves its level first.
    ~EInstance() override;
    EInstance(const EInstance&) = delete;
    EInstance& operator=(const EInstance&) = delete;

    void Write(EStream& s) const override;
    // By the read version: 0 as 1 with two trailing words dropped, 1 the
    // fields, 2 and later nothing.
    void Read(EStream& s) override;
    void Load(EFile& f) override;

    virtual void Init() {}
    virtual void Update() {}
    virtual void DoAnimation() {}
    virtual void DoLightingCalculation() {}
    // A base instance is never drawn.
    uint32_t VisibilityTest(E3DWindow&) override { return 1; }
    virtual void Draw(ELevelDrawData&) {}
    void DrawShadow(ELevelDrawData&) override {}
    virtual void DrawWireFrame(ERC*) {}
    virtual void SetOrient(const EMat4&) {}
    virtual void RebuildShaders() {}
    virtual const char* GetInstName(InstType& kind)
    {
        kind = kInstUnnamed;
        return "Unnamed inst type";
    }
    // The key in the level's always-update queue; smaller updates first.
    virtual uint32_t GetUpdatePriority() { return kDefaultUpdatePriority; }
    virtual void RegisterFloor() {}
    virtual void GetShadowCenter(EVec3&) const {}
    const EBound3* GetBounds() const override { return &m_bPos; }
    void GetBoundSphere(EBoundSphere& s) override { m_bPos.CalcBoundSphere(s); }
    virtual void ReadInstanceData(EStream&, bool) {}
    virtual bool CanReloadInstanceData() { return false; }
    virtual ERLevel* GetLevel() const { return m_pLevel; }
    virtual EInstance* GetOwner() { return this; }
    virtual uint32_t GetNumRoomID() { return 0; }
    virtual uint32_t GetRoomID(uint32_t) { return 0; }
    uint32_t GetInstanceFlags() const override { return m_instanceFlags; }
    virtual uint32_t GetSubModelId() { return 0; }
    virtual EIStaticSubModel* GetStaticSubModel() { return nullptr; }
    virtual void GetVelocity(EVec3& v) { v = EVec3(0.0f); }
    virtual void GetPos(EVec3& p) { p = EVec3(0.0f); }
    virtual void GetOrient(EMat4& m);
    virtual bool HasModifiableColor() { return false; }
    virtual void ModifyColor(uint32_t) {}
    virtual uint32_t GetModifiableColor(uint32_t) { return 0; }
    virtual void AddedToLevel(ERLevel*) {}
    virtual void AboutToBeRemovedFromLevel(ERLevel*) {}
    virtual void RemovedFromLevel(ERLevel*) {}
    virtual bool HasInteractions() const { return false; }
    virtual void RealizeShaderTuning() {}

    // Through the level, which clears m_pLevel; nothing outside one.
    void RemoveFromLevel();
    // Through the instance's level; nothing outside one.
    void InsertInOrderTable(EOrderTableData& d);

    void RegisterThisSideFn(uintptr_t data, SideFn fn)
    {
        m_thisSideData = data;
        m_thisSideFn = fn;
    }
    void RegisterOtherSideFn(uintptr_t data, SideFn fn)
    {
        m_otherSideData = data;
        m_otherSideFn = fn;
    }
    SideFn GetThisSideFn() const { return m_thisSideFn; }
    uintptr_t GetThisSideData() const { return m_thisSideData; }
    SideFn GetOtherSideFn() const { return m_otherSideFn; }
    uintptr_t GetOtherSideData() const { return m_otherSideData; }
    // (0, 0), outside, without a function.
    void GetLocationId(int16_t& roomId, int16_t& lightingGroup) const;
    // (-1, -1) without a function.
    void GetOtherSide(int16_t& roomId, int16_t& lightingGroup) const;
    // Both functions with reset, this side first; the results are dropped.
    void ResetLocation();
    void RegisterHiddenFn(uintptr_t data, HiddenFn fn)
    {
        m_hiddenData = data;
        m_hiddenFn = fn;
    }
    bool IsHidden() const { return m_hiddenFn && m_hiddenFn(m_hiddenData); }
    void SetPortalType(EPortalType t) { m_portalType = t; }
    EPortalType GetPortalType() const { return m_portalType; }

    // In a level through the level, which stores only a change.
    void SetBounds(const EBound3& b);
    bool IsShadow() const { return m_shadowOwner != nullptr; }
    bool IsWall() const { return m_isWall != 0; }
    void SetShadowInterpolated(bool b) { m_isShadowInterpolated = b ? 1 : 0; }
    using EBaseInstance::ShouldInterestFade;
    void ShouldInterestFade(bool b) { m_shouldInterestFade = b ? 1 : 0; }
    // One drawing context is drawn.
    static int32_t GetContext() { return 0; }

    // Lighting. The flags of CalcLights are not used.
    static float CalcColorIntensity(const EVec3& c) { return 0.3f * c.x + 0.59f * c.y + 0.11f * c.z; }
    void CalcLights(const EVec3& pos, ELights& out, bool, bool) const;
    // Nothing for a negative group.
    void CalcShadowLight(EVec3& dir, int16_t lightingGroup) const;
    void ShadowDirAtPoint(const EVec3& p, EVec3& dir, int32_t group) const;
    void ShadowDirAtPointWeighted(const EVec3& p, EVec3& dir, int32_t group) const;
    static void TruncateLightDirection(EVec3& dir);

    ERLevel* m_pLevel = nullptr;
    uint8_t m_isLitFromBothSides = 0;
    uint8_t m_isShadowInterpolated = 0;
    uint8_t m_isWall = 0;
    EPortalType m_portalType = ePortalNone;
    EInstance* m_shadowOwner = nullptr;
    SideFn m_thisSideFn = nullptr;
    SideFn m_otherSideFn = nullptr;
    uintptr_t m_otherSideData = 0;
    uintptr_t m_thisSideData = 0;
    uintptr_t m_hiddenData = 0;
    HiddenFn m_hiddenFn = nullptr;
    ERedBlackTreeNode* m_iAlwaysUpdate = nullptr;
    EBoundTreeNode* m_pBoundTreeParent = nullptr;
    EBound3 m_bPos{EVec3(0.0f), EVec3(0.0f)};
    int32_t m_levelRoomIx = -1;
    uint32_t m_instanceId = 0;
    uint32_t m_instanceFlags = kInitialFlags;
    int32_t m_nReceivingPointLights = 0;
    ENodeListNode* m_iLevelList = nullptr;

private:
    template <class Source>
    void ReadFields(Source& s);
};

class EIGameInstance : public EInstance {
    ESTORABLE_DECLARE(EIGameInstance)
};

EStream& operator<<(EStream& s, const EInstance* instance);
EStream& operator>>(EStream& s, EInstance*& instance);
EFile& operator>>(EFile& f, EInstance*& instance);

// Room 0's ambient and directional lights and the point lights at pos; all
// empty without a level. Instances and the lot's decor light alike.
void CalcOutdoorLights(const ERLevel* level, const EVec3& pos, ELights& out);
