/*
 * Formats ids and names for messages.
 */
#include "tools/WriteStatus.h"

#include "common/base/stdio/Sprintf.h"

std::string ResourceIdText(uint32_t id)
{
    // "0x", eight digits and the terminator take 11 of the 16 bytes.
    char text[16];
    Snprintf(text, static_cast<int>(sizeof text), "0x%08X", id);
    return text;
}

std::string QuotedText(const std::string& text)
{
    return "\"" + text + "\"";
}
