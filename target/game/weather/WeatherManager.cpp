#include "target/game/weather/WeatherManager.h"

#include "target/game/simulator/core/ReconBuffer.h"
#include "target/game/simulator/utility/StandInLog.h"

#include <cstring>

WeatherManager::WeatherManager()
{
    StandInLog("WeatherManager");
}
WeatherManager::~WeatherManager()
{
    StandInLog("~WeatherManager");
}
void WeatherManager::Init()
{
    StandInLog("WeatherManager::Init");
}

WeatherManager::WeatherEvent* WeatherManager::GetWeatherEvent(int32_t i)
{
    if (i < 0 || i >= m_nNumWeatherEvents) return nullptr;
    return &m_weatherEvents[(i + m_nWeatherEventListHead) % kMaxWeatherEvents];
}

void WeatherManager::AddWeatherEvent(const WeatherEvent& e)
{
    m_weatherEvents[(m_nWeatherEventListHead + m_nNumWeatherEvents) % kMaxWeatherEvents] = e;
    if (m_nNumWeatherEvents < kMaxWeatherEvents)
        ++m_nNumWeatherEvents;
    else
        m_nWeatherEventListHead = (m_nWeatherEventListHead + 1) % kMaxWeatherEvents;
}

void WeatherManager::ClearWeatherEvents()
{
    for (WeatherEvent& e : m_weatherEvents) e = WeatherEvent();
    m_nWeatherEventListHead = 0;
    m_nNumWeatherEvents = 0;
}

void WeatherManager::GetDamageEvents(WeatherEvent* event, GameTime from, GameTime to, int32_t lot,
                                     std::vector<Weather::DamageEvent>& out)
{
    int32_t index = -1;
    for (int32_t i = 0; event && i < m_nNumWeatherEvents && index < 0; ++i)
        if (GetWeatherEvent(i) == event) index = i;
    m_DamageAsks.push_back({index, from, to, lot});
    if (!event || !(from < to)) return;
    out.insert(out.end(), m_DamagePerStretch.begin(), m_DamagePerStretch.end());
}

int32_t WeatherManager::AdvanceTime(GameTime t)
{
    m_Advances.push_back(t);
    return 0;
}

void WeatherManager::DoStream(ReconBuffer* rb, int32_t version)
{
    const bool reading = rb->IsReading();
    WeatherEvent read[kMaxWeatherEvents];
    for (int32_t i = 0; i < kMaxWeatherEvents; ++i) {
        WeatherEvent* const held = GetWeatherEvent(i);
        WeatherEvent e = !reading && held ? *held : WeatherEvent();
        int32_t start = e.startTime.GetSecondsSinceEpoch();
        int16_t type = int16_t(e.eventType);
        int8_t wind = int8_t(e.windLevel);
        int8_t rain = int8_t(e.rainLevel);
        rb->Recon32(&start, 1);
        rb->Recon16(&type, 1);
        rb->Recon8(&wind, 1);
        rb->Recon8(&rain, 1);
        read[i] = WeatherEvent{GameTime(start), uint16_t(type), uint8_t(wind), uint8_t(rain)};
    }
    if (reading) {
        ClearWeatherEvents();
        for (const WeatherEvent& e : read) AddWeatherEvent(e);
    }
    if (version < kStateVersion) return;
    int32_t stateID = GetWeatherState();
    rb->Recon32(&stateID, 1);
    rb->Recon32(&m_nCurrentSequenceNumber, 1);
    rb->ReconFloat(m_fAccumulatedDamage, kNumDamageTypes);
}

const char* const WeatherManager::ms_szWeatherStateNames[kNumWeatherStates] = {"clear", "hurricane", "rainy", "stormy"};

namespace {

int32_t StateIndex(const char* name)
{
    if (!name) return -1;
    for (int32_t i = 0; i < WeatherManager::kNumWeatherStates; ++i)
        if (std::strcmp(name, WeatherManager::ms_szWeatherStateNames[i]) == 0) return i;
    return -1;
}

}  // namespace

int32_t WeatherManager::GetNumWeatherSequences(const char* name) const
{
    const int32_t state = StateIndex(name);
    return state < 0 ? 0 : m_nSequences[state];
}

void WeatherManager::SetWeatherState(const char* name, int32_t sequence, bool)
{
    const int32_t state = StateIndex(name);
    if (state < 0 || sequence < 0 || sequence >= m_nSequences[state]) return;
    m_nState = state;
    m_nCurrentSequenceNumber = sequence;
}
