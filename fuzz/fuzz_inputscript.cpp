// Loads arbitrary bytes as the controller script a run takes with --input,
// from a file as the program reads it, then reads every remote channel and
// the pads for a few dozen frames, so the lines that loaded play.
//
// A script that cannot be used says which file and line, and hooks nothing;
// one that loaded plays only values its lines may hold: a menu button from
// 0 to 4, a cover opened for 1 to 60,000 ms.
//
// Run with OV_FUZZ_SEEDS_DIR=<dir> to write the seed corpus (the project's
// own scripts in tools/input, and one with every kind of line) into <dir>
// and stop; fuzz/corpus/ holds it.
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzSeeds.h"
#include "platform/kpad/KPADHost.h"
#include "platform/kpad/KPADInputScript.h"
#include "platform/pad/PAD.h"
#include "platform/pad/PADHost.h"
#include "platform/wpad/WPAD.h"
#include "platform/wpad/WPADHost.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kFramesRead = 40;

void WriteSeeds(const std::string& dir)
{
    // Seeds are made from the top of the tree (fuzz/corpus/README.md); the
    // source's own path is the fall-back when it was compiled with a full one.
    std::filesystem::path scripts = "tools/input";
    if (!std::filesystem::is_directory(scripts))
        scripts = std::filesystem::path(__FILE__).parent_path().parent_path() / "tools/input";
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(scripts, ec)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const Bytes text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (!text.empty()) WriteFuzzSeed(dir, entry.path().filename().string(), text);
    }
    if (ec) FuzzFail("the project's scripts were not found");
    const std::string every =
        "# every kind of line, on every channel\n"
        "0 0 remote 0x0C00 0.5 -1 320 240 1 0.75 1 0\n"
        "0 1 remote 0 0 0 0 0 0 0 0 -1\n"
        "1 2 pad 0x0100 20 -20 0 0 41 0 0\n"
        "2 3 battery 0\n"
        "3 0 menu 4\n"
        "4 1 cover 60000\n"
        "5 0 remote 0x0400 -0.125 +0.5 10.5 -3 0 1 255 -128\n"
        "6 3 pad 0xFFFF 127 -128 127 -128 255 255 -128\n"
        "7 2 menu 0\n";
    WriteFuzzSeed(dir, "every-line", Bytes(every.begin(), every.end()));
}

// The scratch file the script is loaded from, removed at exit.
class ScriptFile {
public:
    ScriptFile()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "ov-fuzz-input-XXXXXX").string();
        const int fd = mkstemp(pattern.data());
        if (fd < 0) std::abort();
        close(fd);
        m_path = pattern;
    }
    ~ScriptFile() { std::remove(m_path.c_str()); }
    ScriptFile(const ScriptFile&) = delete;
    ScriptFile& operator=(const ScriptFile&) = delete;

    const char* Write(const uint8_t* data, size_t size)
    {
        std::ofstream out(m_path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
        if (!out) std::abort();
        return m_path.c_str();
    }

private:
    std::string m_path;
};

void CheckCover(uint32_t openMilliseconds)
{
    FuzzCheck(openMilliseconds >= 1 && openMilliseconds <= 60000, "a cover opened for a time no line may hold");
}

void Play()
{
    for (uint32_t frame = 0; frame < kFramesRead; ++frame) {
        for (int32_t chan = 0; chan < WPAD_MAX_CONTROLLERS; ++chan) {
            KPADStatus sample;
            KPADRead(chan, &sample, 1);
        }
        PADStatus pads[PAD_MAX_CONTROLLERS];
        PADRead(pads);
        const int32_t choice = KPADTakeMenuChoiceForHost();
        FuzzCheck(choice >= -1 && choice <= 4, "a menu button no line may pick");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    WriteFuzzSeedsIfAsked(WriteSeeds);
    KPADSetCoverHandlerForHost(CheckCover);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16) return 0;
    static ScriptFile file;
    const char* const path = file.Write(data, size);
    std::string error;
    if (KPADLoadInputScriptForHost(path, &error)) {
        Play();
    } else {
        FuzzCheck(error.rfind(path, 0) == 0, "a refusal that does not name the file");
        KPADStatus sample;
        KPADRead(0, &sample, 1);
        FuzzCheck(KPADTakeMenuChoiceForHost() == -1, "a refused script still picks");
    }
    KPADClearInputScriptForHost();
    KPADResetForTest();
    WPADResetForTest();
    PADResetForTest();
    return 0;
}
