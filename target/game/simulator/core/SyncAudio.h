// SyncAudio: samples played in step with an animation on reserved channels:
// the trees reserve a channel for an object, preload a sample, check that it
// is loaded, play it, unload it and release the channel, one command a
// call. Until the sound layer lands this is its least stand-in: it records
// each call and answers with what a test set (done, the channel left as it
// came, no error); an error code is cleared once read, as the layer does.
#pragma once

#include <cstdint>
#include <vector>

class SyncAudio {
public:
    enum Command : int32_t { kReserve = 0, kPreload = 1, kIsLoaded = 2, kPlay = 3, kUnload = 4, kRelease = 5 };
    // The codes GetErrorCode reports.
    enum ErrorCode : int32_t {
        kErrNoObject = 51,
        kErrNoChannelFree = 101,
        kErrNoSampleSlotFree = 102,
        kErrNoSample = 103,
        kErrNoChannel = 104,
        kErrSampleNotLoaded = 105,
    };

    static SyncAudio* Instance()
    {
        static SyncAudio s_instance;
        return &s_instance;
    }

    // The hub's reset lets the channels go; the instance stays.
    static void Shutdown() { *Instance() = SyncAudio(); }

    // 1 done, 0 not yet, -1 failed (GetErrorCode says why). A reserve gives
    // the channel back through channel.
    int32_t TrySyncAudio(int32_t command, int32_t sample, int32_t objectValue, int32_t& channel)
    {
        m_Calls.push_back({command, sample, objectValue, channel});
        if (m_NextResult == -1) m_ErrorCode = m_NextError;
        else if (command == kReserve) channel = m_NextChannel;
        return m_NextResult;
    }
    // The last error, cleared by the reading.
    int32_t GetErrorCode()
    {
        const int32_t code = m_ErrorCode;
        m_ErrorCode = 0;
        return code;
    }

    struct Call {
        int32_t command;
        int32_t sample;
        int32_t objectValue;
        int32_t channel;  // as it came in
    };
    void ResetForTest() { *this = SyncAudio(); }

    std::vector<Call> m_Calls;
    int32_t m_NextResult = 1;
    int32_t m_NextChannel = 0;
    int32_t m_NextError = 0;

private:
    int32_t m_ErrorCode = 0;
};
