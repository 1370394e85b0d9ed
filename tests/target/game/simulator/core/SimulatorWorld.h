// What the simulator driver's tests share: the object world with the
// simulator initialised and made the current one, ScriptedObject (an object
// whose step the test scripts: it logs its id, can stop the pass, raise a
// tree error or draw a random number, and counts the damage it takes), the preload references recorded
// instead of reaching the dataset manager, and every static the driver
// touches put back after each test.
#pragma once

#include "common/engine/core/EController.h"
#include "target/game/app/KelViewer.h"
#include "target/game/simulator/core/PassiveInfluenceSystem.h"
#include "target/game/simulator/utility/SimRandom.h"
#include "target/game/ui/targets/TRCTarget.h"
#include "tests/target/game/simulator/object/ObjectWorld.h"

#include <string>
#include <vector>

class ScriptedObject : public TestObject {
public:
    using TestObject::TestObject;

    // The object's own reset step (ticks 0, which the tests never give the
    // simulator) runs as usual; the simulator's steps follow the script.
    bool Simulate(int32_t ticks) override
    {
        if (ticks == 0) return TestObject::Simulate(ticks);
        ++m_runs;
        m_seenDt = _dt;
        m_seenTicks = ticks;
        if (s_pRunLog) s_pRunLog->push_back(GetID());
        if (m_draws) m_lastDraw = SRand(1u << 30);
        if (m_stops > 0) {
            --m_stops;
            return false;
        }
        if (m_raise != 0) {
            const int16_t code = m_raise;
            m_raise = 0;
            RaiseError(code);
        }
        return true;
    }
    void ApplyDamage(const Weather::DamageEvent&, int16_t) override { ++m_damaged; }

    int32_t m_runs = 0;
    int32_t m_damaged = 0;
    float m_seenDt = -1.0f;
    int32_t m_seenTicks = -1;
    int32_t m_stops = 0;
    int16_t m_raise = 0;
    bool m_draws = false;
    uint32_t m_lastDraw = 0;

    static inline std::vector<int32_t>* s_pRunLog = nullptr;
};

class SimulatorWorld : public ObjectWorld {
protected:
    static constexpr int32_t kTicksAtStart = 100;

    void SetUp() override
    {
        ObjectWorld::SetUp();
        ResetStatics();
        cSimulator::SetDatasetRefHookForTest(&RecordDatasetRef);
        ScriptedObject::s_pRunLog = &m_runLog;
        m_sim->Init();
        // Ticks start past 0, which scripted objects keep for their resets.
        m_sim->SetTicksForTest(kTicksAtStart);
    }

    void TearDown() override
    {
        ScriptedObject::s_pRunLog = nullptr;
        ResetStatics();
        ObjectWorld::TearDown();
    }

    static void ResetStatics()
    {
        ResetSRandSeedForTest();
        GameData::SetBuildBuyMode(false);
        EGlobal::ResetForTest();
        _gpKelViewer = nullptr;
        cSimulator::SetDatasetRefHookForTest(nullptr);
        s_datasetRefs.clear();
        _dt = 0.0f;
    }

    static void RecordDatasetRef(const char* name, bool add) { s_datasetRefs.push_back((add ? "+" : "-") + std::string(name)); }

    // n scripted objects with ids 1..n, enabled.
    std::vector<ScriptedObject*> MakeScripted(int32_t n, int32_t guid = kPlain)
    {
        std::vector<ScriptedObject*> objects;
        for (int32_t i = 0; i < n; ++i) {
            ScriptedObject* const obj = Make<ScriptedObject>(guid);
            m_module->SetZadFlag(obj->GetID(), ObjectModule::kSF_Enabled, true);
            objects.push_back(obj);
        }
        return objects;
    }

    // One frame of the given seconds.
    void Frame(float seconds)
    {
        _dt = seconds;
        m_sim->Simulate();
        m_sim->RestoreTrueDt();
    }

    int32_t ClockSeconds() const { return m_sim->GetCurrentGameTime().GetSecondsSinceEpoch(); }

    std::vector<int32_t> m_runLog;
    static inline std::vector<std::string> s_datasetRefs;
};
