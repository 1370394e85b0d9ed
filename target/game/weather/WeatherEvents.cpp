// The ring of the last 100 weather changes and the weather's record in the
// neighbourhood's save stream.
#include "target/game/weather/WeatherManager.h"

#include "target/game/simulator/core/ReconBuffer.h"

// Index 0 is the oldest event held. With the head at 5 in a ring of 100, index 97 lands in slot 2.
// The pointer goes into the ring, so a later event may overwrite what it shows.
WeatherManager::WeatherEvent* WeatherManager::GetWeatherEvent(int32_t i)
{
    if (i < 0 || i >= m_nNumWeatherEvents) return nullptr;
    return &m_weatherEvents[(i + m_nWeatherEventListHead) % kMaxWeatherEvents];
}

void WeatherManager::AddWeatherEvent(const WeatherEvent& e)
{
    // In a full ring this slot is the head, so the newest event replaces the oldest, and moving
    // the head on keeps the order.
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

bool WeatherManager::AddPossibleWeatherEvent()
{
    const WeatherEvent* const last = GetLastWeatherEvent();
    if (last && last->windLevel == m_windLevel && last->rainLevel == m_rainLevel) return false;
    // Type 1 means that only the rain changed; a change of wind, or of both, is type 0, as is the
    // first event.
    const uint16_t type = last && last->windLevel == m_windLevel ? 1 : 0;
    AddWeatherEvent({m_currentSequenceStartTime, type, uint8_t(m_windLevel), uint8_t(m_rainLevel)});
    return true;
}

void WeatherManager::DoStream(ReconBuffer* rb, int32_t version)
{
    const bool reading = rb->IsReading();
    WeatherEvent read[kMaxWeatherEvents];
    for (int32_t i = 0; i < kMaxWeatherEvents; ++i) {
        WeatherEvent* const held = GetWeatherEvent(i);
        // The stream holds a fixed number of records, so slots past the count are written as blank
        // events.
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
    // Streams older than this version end after the events and leave state, sequence and
    // accumulated damage as they are.
    if (version < kStateVersion) return;
    int32_t stateID = GetWeatherState();
    rb->Recon32(&stateID, 1);
    rb->Recon32(&m_nCurrentSequenceNumber, 1);
    rb->ReconFloat(m_fAccumulatedDamage, kNumDamageTypes);
    if (!reading) return;
    // Only the state comes back here; the Resume after a load re-enters it
    // at the sequence read.
    const Weather::WeatherState state = FindState(GetWeatherStateName(stateID));
    // An unknown id finds no name and so no sequences, and the present state stays.
    if (!state.sequences().empty()) m_pCurrentWeatherState = state;
}
