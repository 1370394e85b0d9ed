// ResData and ObjAnimDef: the drawable data of an object type, which its
// definition's pResData addresses. ResData (56 bytes) lists the type's
// object states and carries its drawing flags, costs, shader, character,
// shadow, scale and light (an ObjLightDef); each state is an ObjAnimDef (32 bytes) naming a
// model, an effect attachment, an animation, the search and display shaders,
// whether its light is on and its graphic. Both are big-endian rows of the
// object-data image, declared once for the readers, the host-made states
// (kept in this stored form too) and the image writer in tools/. The
// drawables read them; the object types only carry them.
#pragma once

#include "common/base/core/StoredView.h"

#include <cstdint>

enum EObjeLightOnOff : int32_t { OFF = 0, ON = 1 };

struct ObjAnimDefLayout {
    enum Field : uint32_t {
        modelID, effectAttachmentId, animationID, searchShdID, shaderID, light, graphic, pAnimRef_unused
    };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 32;
    static constexpr EStoredField kFields[] = {
        StoredScalar<uint32_t>(modelID, "modelID", 0),
        StoredScalar<uint32_t>(effectAttachmentId, "effectAttachmentId", 4),
        StoredScalar<uint32_t>(animationID, "animationID", 8),
        StoredScalar<uint32_t>(searchShdID, "searchShdID", 12),
        StoredScalar<uint32_t>(shaderID, "shaderID", 16),
        StoredScalar<int32_t>(light, "light", 20),
        StoredScalar<int32_t>(graphic, "graphic", 24),
        StoredScalar<int32_t>(pAnimRef_unused, "pAnimRef_unused", 28),
    };
};
static_assert(StoredRecordIsSound<ObjAnimDefLayout>());

class ObjAnimDef : public TStoredView<ObjAnimDefLayout> {
public:
    using TStoredView::TStoredView;

    uint32_t GetModelID() const { return Get<Layout::modelID>(); }
    uint32_t GetEffectAttachmentId() const { return Get<Layout::effectAttachmentId>(); }
    uint32_t GetAnimationID() const { return Get<Layout::animationID>(); }
    uint32_t GetSearchShaderID() const { return Get<Layout::searchShdID>(); }
    uint32_t GetShaderID() const { return Get<Layout::shaderID>(); }
    EObjeLightOnOff GetLight() const { return EObjeLightOnOff(Get<Layout::light>()); }
    int32_t GetGraphic() const { return Get<Layout::graphic>(); }
};

// A state made in host memory, in the stored form, with the setters the
// drawables use.
class ObjAnimDefRecord : public TStoredRecord<ObjAnimDefLayout> {
public:
    ObjAnimDef View() const { return ObjAnimDef(Bytes()); }
    void SetModelID(uint32_t id) { Set<ObjAnimDefLayout::modelID>(id); }
    void SetAnimationID(uint32_t id) { Set<ObjAnimDefLayout::animationID>(id); }
    void SetShaderID(uint32_t id) { Set<ObjAnimDefLayout::shaderID>(id); }
    void SetSearchShaderID(uint32_t id) { Set<ObjAnimDefLayout::searchShdID>(id); }
    void SetLight(EObjeLightOnOff light) { Set<ObjAnimDefLayout::light>(int32_t(light)); }
};

enum EObjLightType : int32_t { E_OBJ_POINT_LIGHT = 0, E_OBJ_SPOT_LIGHT = 1 };

// ObjLightDef (60 bytes): an object's own light, a point or a spot light at
// an offset from the object, with its falloff distances, its spot cone
// (degrees) and direction, and its colour (0..255 a component).
struct ObjLightDefLayout {
    enum Field : uint32_t {
        m_lightType, m_vOffx, m_vOffy, m_vOffz, m_vDirSpotx, m_vDirSpoty, m_vDirSpotz, m_falloffStartDistance,
        m_falloffEndDistance, m_falloffStartAngle, m_falloffEndAngle, m_red, m_green, m_blue, m_intensity
    };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 60;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int32_t>(m_lightType, "m_lightType", 0),
        StoredScalar<float>(m_vOffx, "m_vOffx", 4),
        StoredScalar<float>(m_vOffy, "m_vOffy", 8),
        StoredScalar<float>(m_vOffz, "m_vOffz", 12),
        StoredScalar<float>(m_vDirSpotx, "m_vDirSpotx", 16),
        StoredScalar<float>(m_vDirSpoty, "m_vDirSpoty", 20),
        StoredScalar<float>(m_vDirSpotz, "m_vDirSpotz", 24),
        StoredScalar<float>(m_falloffStartDistance, "m_falloffStartDistance", 28),
        StoredScalar<float>(m_falloffEndDistance, "m_falloffEndDistance", 32),
        StoredScalar<float>(m_falloffStartAngle, "m_falloffStartAngle", 36),
        StoredScalar<float>(m_falloffEndAngle, "m_falloffEndAngle", 40),
        StoredScalar<int32_t>(m_red, "m_red", 44),
        StoredScalar<int32_t>(m_green, "m_green", 48),
        StoredScalar<int32_t>(m_blue, "m_blue", 52),
        StoredScalar<float>(m_intensity, "m_intensity", 56),
    };
};
static_assert(StoredRecordIsSound<ObjLightDefLayout>());

using ObjLightDefRecord = TStoredRecord<ObjLightDefLayout>;
using ObjLightDef = TStoredView<ObjLightDefLayout>;

struct ResDataLayout {
    enum Field : uint32_t {
        objectStates, bLoadOnStartup, bIsWallObj, bIsCounter, bIsSink, bIsSwimPool, bIsMtModelMtObj, bShadowCaster,
        bConstantUpdate, bLightSource, bDynamicLight, uMemoryCost, uPerformanceCost, datasetID_unused,
        ulmQueueShaderID, ulmcharacterID, eShadowId, fVertTrans, fXScale, fYScale, pLightDef
    };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 56;
    static constexpr EStoredField kFields[] = {
        StoredVector(objectStates, "objectStates", 0, ObjAnimDefLayout::kStoredSize),
        StoredScalar<uint8_t>(bLoadOnStartup, "bLoadOnStartup", 4),
        StoredScalar<uint8_t>(bIsWallObj, "bIsWallObj", 5),
        StoredScalar<uint8_t>(bIsCounter, "bIsCounter", 6),
        StoredScalar<uint8_t>(bIsSink, "bIsSink", 7),
        StoredScalar<uint8_t>(bIsSwimPool, "bIsSwimPool", 8),
        StoredScalar<uint8_t>(bIsMtModelMtObj, "bIsMtModelMtObj", 9),
        StoredScalar<uint8_t>(bShadowCaster, "bShadowCaster", 10),
        StoredScalar<uint8_t>(bConstantUpdate, "bConstantUpdate", 11),
        StoredScalar<uint8_t>(bLightSource, "bLightSource", 12),
        StoredScalar<uint8_t>(bDynamicLight, "bDynamicLight", 13),
        StoredScalar<uint32_t>(uMemoryCost, "uMemoryCost", 16),
        StoredScalar<uint32_t>(uPerformanceCost, "uPerformanceCost", 20),
        StoredScalar<uint32_t>(datasetID_unused, "datasetID_unused", 24),
        StoredScalar<uint32_t>(ulmQueueShaderID, "ulmQueueShaderID", 28),
        StoredScalar<uint32_t>(ulmcharacterID, "ulmcharacterID", 32),
        StoredScalar<uint32_t>(eShadowId, "eShadowId", 36),
        StoredScalar<float>(fVertTrans, "fVertTrans", 40),
        StoredScalar<float>(fXScale, "fXScale", 44),
        StoredScalar<float>(fYScale, "fYScale", 48),
        StoredPointer(pLightDef, "pLightDef", 52),
    };
};
static_assert(StoredRecordIsSound<ResDataLayout>());

using ResDataRecord = TStoredRecord<ResDataLayout>;

class ResData : public TStoredView<ResDataLayout> {
public:
    using TStoredView::TStoredView;

    VECTOR<ObjAnimDef> objectStates() const { return Vector<ObjAnimDef, Layout::objectStates>(); }
    uint32_t uMemoryCost() const { return Get<Layout::uMemoryCost>(); }
    uint32_t ulmQueueShaderID() const { return Get<Layout::ulmQueueShaderID>(); }
    uint32_t ulmcharacterID() const { return Get<Layout::ulmcharacterID>(); }
    // A null view when the type has no light of its own.
    ObjLightDef pLightDef() const { return Record<ObjLightDef, Layout::pLightDef>(); }
};
