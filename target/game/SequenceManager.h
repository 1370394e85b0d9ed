// SequenceManager: the story sequences played over the lot (the catamaran
// voyage, the radio rescue). Until they land this is its least stand-in: a
// sequence starts only when none is current and stays current until a test
// ends it; every start asked for is recorded.
#pragma once

#include <cstdint>
#include <vector>

enum eSequenceType : int32_t {
    eSEQUENCE_NONE = 0,
    eSEQUENCE_CAPSIZING = 1,
    eSEQUENCE_CATAMARAN = 2,
    eSEQUENCE_RADIORESCUE = 3,
    eSEQUENCE_COUNT = 4,
};

class SequenceManager {
public:
    static SequenceManager* GetSingleton()
    {
        static SequenceManager s_manager;
        return &s_manager;
    }

    void StartSequence(eSequenceType type)
    {
        m_Starts.push_back(type);
        if (m_eCurrentSequence == eSEQUENCE_NONE) m_eCurrentSequence = type;
    }
    bool IsSequenceStarted(eSequenceType type) const { return m_eCurrentSequence == type; }
    bool IsSequenceComplete(eSequenceType type) const { return m_eCurrentSequence != type; }

    void EndSequenceForTest() { m_eCurrentSequence = eSEQUENCE_NONE; }
    void ResetForTest()
    {
        m_eCurrentSequence = eSEQUENCE_NONE;
        m_Starts.clear();
    }
    std::vector<eSequenceType> m_Starts;

private:
    eSequenceType m_eCurrentSequence = eSEQUENCE_NONE;
};
