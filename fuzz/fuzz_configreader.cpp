// Parses arbitrary bytes as a settings file, then asks every section for
// every item by index and by name, typed every way. Nothing may be read
// outside the input or the pool, every name found must find its own item
// again, and every value handed out must lie in the pool.
#include "common/engine/utility/ConfigReader.h"
#include "fuzz/FuzzHeaps.h"
#include "fuzz/FuzzSeeds.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void Check(bool ok)
{
    if (!ok) std::abort();
}

void WriteSeed(const std::string& dir, const std::string& name, const std::string& text)
{
    WriteFuzzSeed(dir, name, std::vector<uint8_t>(text.begin(), text.end()));
}

// Settings files of every line kind, with either line end.
void WriteSeeds(const std::string& dir)
{
    const std::string lines =
        "loose=1\n[editor]\n  zoom = 1.5 \n\"quoted name\" = \"a value \"\n; note\n\nflag\nempty=\n"
        "hex=0x1F\npart=12ab\n[open\n[second] rest\nFlag=TRUE\nlast=no line end";
    std::string crlf;
    for (const char c : lines) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    WriteSeed(dir, "every-line", lines);
    WriteSeed(dir, "every-line-crlf", crlf);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    WriteFuzzSeedsIfAsked(WriteSeeds);
    FuzzSetUpHeaps();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1u << 20) return 0;
    ConfigReader reader;
    if (!reader.InitFromText(reinterpret_cast<const char*>(data), uint32_t(size))) return 0;
    for (int32_t s = -1; s <= reader.GetNumSections(); ++s) {
        if (const char* name = reader.GetSectionName(s)) Check(std::strlen(name) <= size);
        for (int32_t i = -1; i <= reader.GetNumItems(s); ++i) {
            const char* name = reader.GetItemName(s, i);
            if (name) {
                Check(*name != '\0' && std::strlen(name) <= size);
                Check(reader.GetItemIndex(s, name) == i);
            }
            if (const char* value = reader.GetValue(s, i)) Check(*value != '\0' && std::strlen(value) <= size);
            bool flag = false;
            int32_t number = 0;
            float real = 0.0f;
            reader.GetBoolValue(s, i, flag);
            reader.GetIntValue(s, i, number);
            reader.GetFloatValue(s, i, real);
        }
    }
    return 0;
}
