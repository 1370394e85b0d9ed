// What the model-instance tests share: shaders read from a disc ("wood"
// opaque, "glass" alpha, "tile" a floor shader, "sky" a sky shader, "face"
// camera-facing, "paper" opaque), a "skin" texture, models built in code
// with one sub-model per shader and added to the model manager, and a
// context that counts the display lists drawn at once.
#pragma once

#include "common/engine/graphics/ERC.h"
#include "common/engine/graphics/ESubModel.h"
#include "common/engine/resource/ERModel.h"
#include "common/engine/resource/ERShader.h"
#include "target/game/level/InstanceData.h"
#include "tests/common/engine/resource/GraphicsKindsWorld.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

// Counts the display lists drawn at once and keeps the last model matrix.
class LevelModelRC : public ERC {
public:
    void DisplayList(EDL*) override { ++lists; }
    void ModelMatrices(const EMat4* matrices, int) override { lastModel = *matrices; }
    int lists = 0;
    EMat4 lastModel;
};

inline uint32_t ResId(const char* name) { return EResourceManager::CalcId(name); }

inline ShaderFields FlaggedShader(uint32_t flags)
{
    ShaderFields f = OnePass(0);
    f.shaderFlags = flags;
    return f;
}

inline ShaderFields AlphaShader()
{
    ShaderFields f = OnePass(0);
    f.passes[0].rasterModes = 0x48;
    return f;
}

class LevelModelWorld : public GraphicsKindsWorld {
protected:
    void SetUp() override
    {
        GraphicsKindsWorld::SetUp();
        StartKinds({KindEntry("shaders", "wood", ShaderEntry(OnePass(0))),
                    KindEntry("shaders", "glass", ShaderEntry(AlphaShader())),
                    KindEntry("shaders", "tile", ShaderEntry(FlaggedShader(0x800))),
                    KindEntry("shaders", "paper", ShaderEntry(OnePass(0))),
                    KindEntry("shaders", "sky", ShaderEntry(FlaggedShader(0x200))),
                    KindEntry("shaders", "face", ShaderEntry(FlaggedShader(0x8))),
                    KindEntry("textures", "skin", SmallTextureEntry(3))});
        _modelman.Init("models");
    }

    void TearDown() override
    {
        _modelman.Shutdown();
        GraphicsKindsWorld::TearDown();
    }

    // A model in the manager with one sub-model per shader name, or with
    // all of them in one sub-model; the manager keeps the test's reference.
    static ERModel* AddModel(const char* name, std::initializer_list<const char*> shaders, float scaler = 1.0f,
                             bool oneSubModel = false)
    {
        auto* const model = new ERModel;
        model->m_scaler = scaler;
        model->m_boundBox = EBound3(EVec3(-1.0f, -2.0f, 0.0f), EVec3(1.0f, 2.0f, 3.0f));
        model->m_boundSphere = EBoundSphere(EVec3(0.0f, 0.0f, 1.5f), 2.0f);
        for (const char* shader : shaders) {
            if (!oneSubModel || model->m_subModels.GetSize() == 0) {
                const int32_t i = model->m_subModels.GetSize();
                model->m_subModels.SetSize(i + 1, 0);
                model->m_subModels[i].m_pParent = model;
            }
            ESubModel& sub = model->m_subModels[model->m_subModels.GetSize() - 1];
            const int32_t h = sub.m_subModelShaders.GetSize();
            sub.m_subModelShaders.SetSize(h + 1, 0);
            sub.m_subModelShaders[h].m_pParent = &sub;
            sub.m_subModelShaders[h].m_shaderId = ResId(shader);
        }
        EXPECT_TRUE(_modelman.AddResource(model, ResId(name)));
        return model;
    }

    static std::vector<uint32_t> DigestShaderIds(const InstanceData& data)
    {
        std::vector<uint32_t> ids;
        for (int32_t i = 0; i < data.m_nDigest; ++i) {
            const ERShader* const s = data.m_pDigest[i].m_pShader;
            ids.push_back(s ? s->GetResId() : 0);
        }
        return ids;
    }
};
