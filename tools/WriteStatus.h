// The outcome of a data writer in tools/: success, or why the input cannot
// make a file the system would read. Writers report failures through this
// and never throw; tests and the demo-data build print the message.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

class [[nodiscard]] WriteStatus {
public:
    static WriteStatus Success() { return WriteStatus(); }
    static WriteStatus Failure(std::string message)
    {
        WriteStatus status;
        status.m_message = message.empty() ? std::string("failed") : std::move(message);
        return status;
    }

    bool Ok() const { return m_message.empty(); }
    const std::string& Message() const { return m_message; }

private:
    WriteStatus() = default;

    std::string m_message;
};

// An id as writers name it in messages: "0x" and eight upper-case hex digits.
std::string ResourceIdText(uint32_t id);
// A name quoted for a message.
std::string QuotedText(const std::string& text);
