// The objects drawn on a lot that are no simulated object (a story scene's
// backgrounds and props): the description an instance is made from, the
// instance and its factory. Until the level's drawing lands these are least
// stand-ins: an instance keeps its kind, description, draw matrix, level and
// flag word, animates its character's skeleton through a controller of its
// own, and counts its updates, animations and draws; its model receives no
// shadows; the factory counts the live instances.
#pragma once

#include "common/base/core/EMat4.h"
#include "common/base/core/EVec.h"
#include "common/engine/graphics/EACTrack.h"
#include "common/engine/graphics/EAnimController.h"
#include "target/game/level/EBaseInstance.h"

#include <cstdint>
#include <new>

class ELevelDrawData;
class ERC;
struct EOrderTableData;
class ERLevel;

struct MidLotObject {
    EVec3 fTransform{0.0f};
    EVec3 fRotation{0.0f};
    EVec3 fScale{1.0f};
    uint32_t charID = 0;
    uint32_t modelID = 0;
    uint32_t animID = 0;
    uint32_t magicCookie = 0;
    uint32_t searchShaderID = 0;
    uint32_t replaceShaderID = 0;
};

class EMidLotInstance : public EBaseInstance {
public:
    enum eMidLotObjectType : int32_t {
        kGenericObject = 0,
        kPalmTree = 1,
        kDateTree = 2,
        kBananaTree = 3,
        kBoatType = 4,
        kDockType = 5,
        kPropVok2Pole = 6,
        kPropVok4Pole = 7,
        kPropVok5Pole = 8,
        kWindyPlant = 9,
        kRainType = 10,
        kSunMoonType = 11,
        kPostEarthquakeOnly = 12,
        kBackgroundType = 13,
        kPropVok0Cup = 14,
        kPropVok3Cup = 15,
        kPropVok5Cup = 16,
        kPropVokLeftCup = 17,
        kPropVokMicrophone = 18,
        kPapayaTree = 19,
        kMidLotObjectTypes = 20,
    };
    using Kind = eMidLotObjectType;
    // The flag bit of a shadow receiver, as level instances carry it.
    static constexpr uint32_t kShadowReceiver = 0x80000;

    EMidLotInstance(Kind kind, const MidLotObject& object) : m_kind(kind), m_object(object)
    {
        m_drawMatrix.Id();
        m_ac.Init(object.charID, E_AC_OBJECT_TYPE, 0);
        ++s_live;
    }
    ~EMidLotInstance() override
    {
        m_ac.Shutdown();
        --s_live;
    }
    EMidLotInstance(const EMidLotInstance&) = delete;
    EMidLotInstance& operator=(const EMidLotInstance&) = delete;

    void SafeDelete() { delete this; }
    // False without a level.
    bool SetLevel(ERLevel* level)
    {
        m_pLevel = level;
        return level != nullptr;
    }
    void SetDrawMatrix(const EMat4& m) { m_drawMatrix = m; }
    const EMat4& GetDrawMatrix() const { return m_drawMatrix; }
    EAnimController* GetAnimController() { return &m_ac; }
    void Update() { ++m_updates; }
    void DoAnimation() { ++m_animations; }
    void Draw(ERC*) { ++m_draws; }
    void DrawShadow(ELevelDrawData&) override {}
    uint32_t VisibilityTest(E3DWindow&) override { return 1; }
    const EBound3* GetBounds() const override { return &m_bounds; }
    uint32_t GetInstanceFlags() const override { return m_flags; }
    bool ModelReceivesShadows() const { return false; }
    // The order-table callback; the level sends the controller it carries
    // before calling it. Draws nothing until the drawing lands.
    static void MidlotOrderTableCallback(ELevelDrawData&, EOrderTableData*) {}

    Kind m_kind;
    MidLotObject m_object;
    EMat4 m_drawMatrix;
    EAnimController m_ac;
    ERLevel* m_pLevel = nullptr;
    EBound3 m_bounds{EVec3(0.0f), EVec3(0.0f)};
    uint32_t m_flags = 0;
    int32_t m_updates = 0;
    int32_t m_animations = 0;
    int32_t m_draws = 0;

    static int32_t CountLive() { return s_live; }

private:
    static inline int32_t s_live = 0;
};

class MidLotInstanceFactory {
public:
    static MidLotInstanceFactory* GetSingleton()
    {
        static MidLotInstanceFactory factory;
        return &factory;
    }
    // Null when it cannot be made.
    static EMidLotInstance* CreateMidLotInstance(EMidLotInstance::Kind kind, const MidLotObject* object)
    {
        return object ? new (std::nothrow) EMidLotInstance(kind, *object) : nullptr;
    }
};
