// Effects resources for the tests of what starts particles: attachments and
// emitters read by their kinds' own readers from entries the effects writer
// builds, mapped under their names as the loader leaves them (with the
// reference of the request that asked for them). An emitter mapped after a
// particle asked for it is that particle's load completing. Close drops
// every running effect, then whatever references are left, so each test
// starts with empty managers.
#pragma once

#include "common/base/core/EMemoryFile.h"
#include "common/engine/effects/EffectsManager.h"
#include "common/engine/effects/FastParticleEmitter.h"
#include "common/engine/resource/Effects.h"
#include "common/engine/resource/KindManagers.h"
#include "tools/EffectsWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class EffectsResources {
public:
    // Starts the effects manager too: emitters are made only once it runs.
    void Open()
    {
        static const bool pool = (Effects::FastParticleEmitter::InitModule(), true);
        EXPECT_TRUE(pool);
        g_effectsAttachmentMan.Init("effectsAttachments");
        g_effectsEmitterMan.Init("effectsEmitters");
        Effects::EffectsManager::GetSingleton()->Initialize();
    }

    void Close()
    {
        Effects::EffectsManager::ResetForTest();
        for (const uint32_t id : m_attachments) Release(g_effectsAttachmentMan, id);
        for (const uint32_t id : m_emitters) Release(g_effectsEmitterMan, id);
        m_attachments.clear();
        m_emitters.clear();
        g_effectsAttachmentMan.Shutdown();
        g_effectsEmitterMan.Shutdown();
    }

    REffectsAttachment* AddAttachment(const std::string& name, const std::vector<AttachmentNodeRecord>& nodes)
    {
        return AddAttachment(EResourceManager::CalcId(name.c_str()), nodes);
    }
    REffectsAttachment* AddAttachment(uint32_t id, const std::vector<AttachmentNodeRecord>& nodes)
    {
        std::vector<uint8_t> entry;
        EXPECT_TRUE(BuildEffectsAttachmentEntry("attachment", nodes, entry).Ok());
        auto* const a = new REffectsAttachment;
        EMemoryFile file(entry.data(), uint32_t(entry.size()));
        a->Load(&file, uint32_t(entry.size()));
        EXPECT_TRUE(g_effectsAttachmentMan.AddResource(a, id)) << id;
        m_attachments.push_back(id);
        return a;
    }
    // An attachment of one emitter at the object, whose resource is never
    // there: its set holds the attachment and draws nothing.
    REffectsAttachment* AddQuietAttachment(uint32_t id)
    {
        constexpr uint32_t kNeverLoaded = 0xE0E0;
        return AddAttachment(id, {MakeAttachmentNode(kEffectEmitter, -1, 0, kNeverLoaded)});
    }

    // One particle of size 1 every 0.05 s, living 10 s.
    REffectsEmitter* AddEmitter(uint32_t id)
    {
        using EI = FastParticleEmitterInitLayout;
        EmitterInitRecord emitter;
        emitter.Set<EI::m_particleLifetime>(10.0f);
        emitter.Set<EI::m_initialSize>(1.0f);
        emitter.Set<EI::m_burstPeriod>(0.05f);
        emitter.Set<EI::m_particleReservoir>(int16_t(-1));
        emitter.Set<EI::m_maxParticles>(int16_t(16));
        emitter.Set<EI::m_burstParticleCount>(int16_t(1));
        ParticleBirthRecord particle;
        particle.Set<FastParticleBirthLayout::MaxSize>(100.0f);
        std::vector<uint8_t> entry;
        EXPECT_TRUE(BuildEffectsEmitterEntry("emitter", 3, particle, emitter, entry).Ok());
        auto* const e = new REffectsEmitter;
        EMemoryFile file(entry.data(), uint32_t(entry.size()));
        e->Load(&file, uint32_t(entry.size()));
        EXPECT_TRUE(g_effectsEmitterMan.AddResource(e, id));
        m_emitters.push_back(id);
        return e;
    }

    static int32_t ActiveEffects() { return Effects::EffectsManager::GetSingleton()->GetActiveList().GetCount(); }
    static bool IsActive(const Effects::Effect* effect)
    {
        const Effects::EffectsManager::EntryList& list = Effects::EffectsManager::GetSingleton()->GetActiveList();
        for (auto it = list.Head(); it; it = list.Next(it))
            if (list.GetData(it)->m_pEffect == effect) return true;
        return false;
    }
    // Every effect is released and destroyed.
    static void DropAll()
    {
        Effects::EffectsManager::GetSingleton()->DeleteAll();
        Flush();
    }
    // Every released effect is destroyed.
    static void Flush()
    {
        for (uint32_t i = 0; i < Effects::EffectsManager::kFramesBeforeDestruction; ++i)
            Effects::EffectsManager::GetSingleton()->Update(0.0f);
    }

private:
    // Each reference left goes; the count falls with every release.
    template <class Manager>
    static void Release(Manager& manager, uint32_t id)
    {
        while (EResource* const r = manager.GetRef(id)) manager.DelRef(r, DISABLE_CACHING);
    }

    std::vector<uint32_t> m_attachments;
    std::vector<uint32_t> m_emitters;
};
