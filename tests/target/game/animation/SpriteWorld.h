// Sprites over writer-built data: the demo's digit, default and balloon
// shaders and skill gauge beside the demo people and boxes, a sprite table
// of the demo's rows and the test's own, a sprite manager the objects'
// slots reach through the hub, a view from 3 units in front (-y) of the
// point (0, 0, 1), and a thing or a person with one sprite slot of its own,
// a drawable and, for a person, an animator whose head a test places. A
// context records the sprite rectangles, the commands begun, and each
// model matrix with the lights before it and the display lists after it.
#pragma once

#include "common/engine/core/FrameGlobals.h"
#include "common/engine/resource/Quickdata.h"
#include "common/engine/resource/QuickdataManager.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/animation/AnimatorFactory.h"
#include "target/game/animation/ESpriteRender.h"
#include "target/game/animation/ESpriteRenderMan.h"
#include "target/game/animation/EVok.h"
#include "target/game/animation/SkillMeterParams.h"
#include "target/game/simulator/object/Slots.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/simulator/qdata/ObjDefinition.h"
#include "tests/target/game/animation/PersonPictureWorld.h"
#include "tools/DemoSprites.h"
#include "tools/QuickdataImageBuilder.h"
#include "tools/SpriteTablesWriter.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// Records what the sprites and the gauge drew, and draws it too.
class SpriteRecordingRC : public ViewRecordingRC {
public:
    struct Rect {
        EVec3 a, b;
        float uv[4];
        uint8_t colour[8];
    };
    struct Model {
        EMat4 matrix;
        ELights lights;
        int geometry = 0;
    };
    void SpriteList(int n, const float* p, const float* tc, const uint8_t* c, const int8_t* normals,
                    const uint8_t* weights) override
    {
        for (int i = 0; i < n / 2; ++i) {
            const float* const corners = p + 8 * i;
            Rect r{{corners[0], corners[1], corners[2]}, {corners[4], corners[5], corners[6]}, {}, {}};
            std::copy(tc + 4 * i, tc + 4 * i + 4, r.uv);
            std::copy(c + 8 * i, c + 8 * i + 8, r.colour);
            rects.push_back(r);
        }
        ViewRecordingRC::SpriteList(n, p, tc, c, normals, weights);
    }
    void ModelMatrices(const EMat4* m, int n) override
    {
        models.push_back({*m, lights.empty() ? ELights() : lights.back(), 0});
        ViewRecordingRC::ModelMatrices(m, n);
    }
    void BeginCommand(int kind, int primitive) override
    {
        ++commands;
        ViewRecordingRC::BeginCommand(kind, primitive);
    }
    // A submodel draws as its display list.
    void DisplayList(EDL* list) override
    {
        if (!models.empty()) ++models.back().geometry;
        ViewRecordingRC::DisplayList(list);
    }
    std::vector<Rect> rects;
    std::vector<Model> models;
    int commands = 0;
};

// A thing or a person (by its type) with one sprite slot of its own.
template <class Base>
class SlottedObject : public Base {
public:
    explicit SlottedObject(int16_t type) : Base(nullptr, nullptr)
    {
        m_def.template Set<ObjDefinitionLayout::type>(type);
        this->fDef = ObjDefinition(m_def.Bytes());
        m_slot = std::make_unique<SpriteSlot>(this);
    }
    using Base::GetSpriteSlot;
    SpriteSlot* GetSpriteSlot() override { return m_slot.get(); }
    SpriteSlot& Slot() { return *m_slot; }

private:
    ObjDefinitionRecord m_def;
    std::unique_ptr<SpriteSlot> m_slot;
};

// A thing's drawable: only its middle matters to a sprite.
class MiddleOnly : public IVokInstance {
public:
    EVec3 GetObCenter() const override { return middle; }
    EVec3 middle{0.0f};
};

class SpriteWorld : public PersonPictureWorld {
protected:
    static constexpr int16_t kThingType = 1;
    static constexpr int16_t kPersonType = 2;
    // A sprite of the test's table: a shader with a row, and a row whose
    // shader is left to the default.
    static constexpr int32_t kTableSprite = 500;
    static constexpr int32_t kNoShaderSprite = 501;
    static constexpr uint32_t kTableShaderId = 0x51A7E001;
    static constexpr uint32_t kOverlaySpriteId = 502;
    static constexpr uint32_t kOverlayShaderId = 0x51A7E002;
    // The view: its eye, its target, and the directions it gives.
    static inline const EVec3 kEye{0.0f, -3.0f, 1.0f};
    static inline const EVec3 kTarget{0.0f, 0.0f, 1.0f};
    static inline const EVec3 kTowardEye{0.0f, -1.0f, 0.0f};

    void AddEntries(std::vector<ResourceEntry>& entries) override
    {
        ASSERT_TRUE(AddDemoSpriteEntries(entries).Ok());
        AddWhiteShader(entries, "table_sprite", kTableShaderId);
        AddWhiteShader(entries, "overlay_sprite", kOverlayShaderId);
    }

    void SetUp() override
    {
        PersonPictureWorld::SetUp();
        SkillMeterParams::ResetForTest();
        ASSERT_NO_FATAL_FAILURE(EnterSpriteTable());
        m_sprites = std::make_unique<ESpriteRenderMan>();
        GetULMGlobals()->m_pSpriteMan = m_sprites.get();
        m_view.SetProjection(60.0f, float(kWidth) / float(kHeight), 0.1f, 100.0f);
        m_view.SetLookAt(kEye, kTarget, EVec3(0.0f, 0.0f, 1.0f));
        m_view.Select(nullptr);
        _dt = 0.01f;
    }

    void TearDown() override
    {
        while (!m_objects.empty()) Drop(m_objects.back());
        for (IVokInstance* const drawable : m_drawables) delete drawable;
        m_drawables.clear();
        GetULMGlobals()->m_pSpriteMan = nullptr;
        m_sprites.reset();
        GetULMGlobals()->_pSelectedVok = nullptr;
        GetULMGlobals()->_pCurHouse = nullptr;
        GetULMGlobals()->m_pSpriteIdToResId = nullptr;
        _quickdataman.Shutdown();
        PersonPictureWorld::TearDown();
    }

    void EnterSpriteTable()
    {
        std::vector<SpriteIdEntry> rows = DemoSpriteRows();
        rows.push_back({kTableSprite, kTableShaderId, std::array<float, 5>{0.1f, 0.2f, 0.0f, 0.0f, 0.5f}});
        rows.push_back({kNoShaderSprite, 0, {}});
        rows.push_back({kOverlaySpriteId, kOverlayShaderId, std::array<float, 5>{0.05f, 0.05f, 0.1f, 0.0f, 0.7f}});
        std::sort(rows.begin(), rows.end(), [](const SpriteIdEntry& a, const SpriteIdEntry& b) { return a.resID < b.resID; });
        QuickdataImageBuilder b;
        b.SetImageName("sprites");
        AddSpriteIdToResIdTable(b, rows);
        std::vector<uint8_t> entry;
        const WriteStatus status = b.Build(entry);
        ASSERT_TRUE(status.Ok()) << status.Message();
        _quickdataman.Init("quickdatas");
        auto* const table = new ERQuickdata;
        EMemoryFile file(entry.data(), uint32_t(entry.size()));
        ASSERT_TRUE(table->Load(file, 0, uint32_t(entry.size())));
        ASSERT_TRUE(_quickdataman.AddResource(table, EGlobal::kSpriteIdToResIdID));
        GetULMGlobals()->m_pSpriteIdToResId = table;
    }

    // A thing whose drawable's middle is there; its renderer came with its slot.
    SlottedObject<cXObject>* Thing(const EVec3& middle)
    {
        auto* const thing = new SlottedObject<cXObject>(kThingType);
        auto* const drawable = new MiddleOnly;
        drawable->middle = middle;
        thing->SetIVokInstance(drawable);
        m_objects.push_back(thing);
        m_drawables.push_back(drawable);
        return thing;
    }

    // A person with its head there.
    SlottedObject<cXPerson>* Person(const EVec3& head)
    {
        auto* const person = new SlottedObject<cXPerson>(kPersonType);
        auto* const vok = new EVok;
        person->SetEVokPerson(vok);
        person->SetIVokInstance(vok);
        person->ReplaceSAnimator(AnimatorFactory::GetSingleton().CreateAnimator(0));
        person->GetSAnimator()->m_HeadPos = head;
        m_objects.push_back(person);
        m_drawables.push_back(vok);
        return person;
    }

    // Deletes an object of the test's; its drawable stays the test's.
    void Drop(cXObject* obj)
    {
        obj->SetEVokPerson(nullptr);
        obj->SetIVokInstance(nullptr);
        std::erase(m_objects, obj);
        delete obj;
    }

    static ESpriteRender* RendererOf(const cXObject* obj)
    {
        for (ESpriteRender* const sprite : GetULMGlobals()->m_pSpriteMan->GetSprites())
            if (sprite->GetObject() == obj) return sprite;
        return nullptr;
    }

    // Lets the loader bring what was asked for, then one frame's update.
    void Frame()
    {
        for (int i = 0; i < 4; ++i) LetOthersRun();
        m_sprites->Update();
    }

    // The sprites drawn directly through the view, recorded into rc.
    void DrawSprites(SpriteRecordingRC& rc, const std::string& name = "")
    {
        ClearTo(kBackdrop);
        rc.Init(RC_IMMEDIATE);
        m_view.Select(&rc);
        m_sprites->DrawDirectly(&rc);
        rc.Terminate();
        if (!name.empty()) m_png = WriteAndReadEfb(name, kWidth, kHeight);
    }

    std::unique_ptr<ESpriteRenderMan> m_sprites;
    E3DWindow m_view;
    PngImage m_png;
    std::vector<cXObject*> m_objects;
    std::vector<IVokInstance*> m_drawables;
};
