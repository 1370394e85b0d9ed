// ESkarrowFile: the write-only debug text channel. Every file opened for
// plain writing becomes one (the console has no writable file device here);
// each line written is framed for an external capture tool and sent out on
// the debug trace. Channels are numbered from 1 in the order opened, and the
// first one ever opened first tells the tool to close every channel.
#pragma once

#include "common/base/core/EFile.h"

#include <atomic>
#include <cstdint>

class ESkarrowFile : public EFile {
public:
    // The longest piece of a line one framed line carries.
    static constexpr uint32_t kMaxLine = 1000;
    // Put in front of a relative path in the open line.
    static constexpr const char* kRelativePrefix = "R:/output/disks/wii/";

    // Null for the mode "r"; otherwise a new channel, announced on the trace.
    static EFile* Creator(EFile* reuse, const char* path, const char* mode, DeviceType device, AccessMode access,
                          uint32_t flags);

    void Destroy() override { delete this; }
    // Refused with a message and 0.
    uint32_t Read(void* buffer, uint32_t count) override;
    // data is text of count characters; each line, cut to pieces of at most
    // kMaxLine characters, is emitted framed with the channel number.
    uint32_t Write(const void* data, uint32_t count) override;
    int32_t Seek(int32_t offset, SeekType type) override;
    int32_t Tell() const override;
    bool Flush() override { return true; }
    ErrorCode GetLastError() const override { return ER_NONE; }
    void* GetSystemHandle() const override { return nullptr; }

    uint32_t GetChannel() const { return m_channel; }

    // Numbering starts at 1 again and the next channel is the first ever.
    static void ResetForTest();

private:
    explicit ESkarrowFile(uint32_t channel) : m_channel(channel) {}

    uint32_t m_channel;

    static constinit std::atomic<uint32_t> m_channelCounter;
    static constinit std::atomic<bool> m_firstChannel;
};
