// The disc layer's mount and path keys: the input names up to six files
// (folders, names in either case, lengths), which are written to a disc
// folder and mounted, then spells paths and reads. The mount must succeed
// exactly when no two files fold to one key (and then name both); every file
// must open under any spelling of its path and read as its bytes, zero-filled
// past its end, synchronously and through a completion; any path's key must
// be folded, '/'-separated, without a leading separator or a ".." component,
// and the same key again; a path opens only when its key is a file's key.
#include "fuzz/FuzzDisc.h"
#include "fuzz/FuzzInput.h"
#include "platform/dvd/DVDMount.h"
#include "platform/dvd/DVDPath.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

uint8_t PatternByte(size_t file, uint32_t at) { return uint8_t((at * 7u + file * 29u) % 251u + 1u); }

// A name the host can hold: a prefix letter (so files and folders never share
// a name), then characters of a small set that folds in interesting ways.
std::string Name(FuzzReader& in, char prefix)
{
    static const char kChars[] = "aAbBzZ09._- ~";
    std::string name(1, prefix);
    for (uint32_t n = in.Byte() % 4; n > 0; --n) name.push_back(kChars[in.Byte() % (sizeof kChars - 1)]);
    return name;
}

struct File {
    std::string path;
    std::vector<uint8_t> bytes;
};

std::string KeyOf(const std::string& path)
{
    std::string key;
    if (!DVDMakePathKey(path, key)) FuzzFail("a written path has no key");
    return key;
}

void CheckKey(const std::string& path)
{
    std::string key = "untouched";
    const bool made = DVDMakePathKey(path, key);
    size_t lead = 0;
    while (lead < path.size() && (path[lead] == '/' || path[lead] == '\\')) ++lead;
    if (!made) {
        FuzzCheck(key == "untouched", "a refused path changed the key");
        FuzzCheck(path.find("..") != std::string::npos, "a path without \"..\" was refused");
        return;
    }
    FuzzCheck(key.size() == path.size() - lead, "a key lost or gained characters");
    FuzzCheck(key.empty() || key[0] != '/', "a key starts with a separator");
    for (size_t i = 0; i < key.size(); ++i) {
        FuzzCheck(key[i] != '\\' && !(key[i] >= 'A' && key[i] <= 'Z'), "a key holds a '\\' or a capital");
        FuzzCheck(DVDFoldChar(path[lead + i] == '\\' ? '/' : path[lead + i]) == key[i], "a key spells another path");
    }
    FuzzCheck(key.find("/../") == std::string::npos && key.rfind("../", 0) != 0 && key != ".." &&
              (key.size() < 3 || key.compare(key.size() - 3, 3, "/..") != 0),
          "a key climbs");
    std::string again;
    FuzzCheck(DVDMakePathKey(key, again) && again == key, "a key is not its own key");
}

// One read of the file, synchronous or through a completion.
void CheckRead(const File& file, size_t index, DVDFileInfo& info, FuzzReader& in)
{
    alignas(32) static uint8_t buffer[8192 + 64];
    const uint32_t length = (in.Byte() % 160) * 32;
    const uint32_t raw = in.Word();
    const int32_t offset = int32_t(raw % (file.bytes.size() + 100));
    std::memset(buffer, 0xEE, sizeof buffer);
    int32_t result = DVD_RESULT_FATAL_ERROR;
    if (raw & 0x8000) {
        static int32_t s_result;
        static DVDFileInfo* s_info;
        s_result = 12345;
        const auto done = [](int32_t r, DVDFileInfo* f) {
            s_result = r;
            s_info = f;
        };
        FuzzCheck(DVDReadAsyncPrio(&info, buffer, int32_t(length), offset, done, 2), "an asynchronous read was refused");
        FuzzCheck(DVDGetCommandBlockStatus(&info.block) != DVD_STATE_BUSY && s_info == &info, "a completion was not delivered");
        result = s_result;
    } else {
        result = DVDReadPrio(&info, buffer, int32_t(length), offset, 2);
    }
    if (uint32_t(offset) > file.bytes.size()) {
        FuzzCheck(result == DVD_RESULT_FATAL_ERROR && info.block.state == DVD_STATE_FATAL_ERROR,
              "a read past the end succeeded");
        return;
    }
    FuzzCheck(result == int32_t(length) && info.block.state == DVD_STATE_IDLE, "a read failed");
    for (uint32_t i = 0; i < length; ++i) {
        const uint32_t at = uint32_t(offset) + i;
        const uint8_t expected = at < file.bytes.size() ? PatternByte(index, at) : 0;
        if (buffer[i] != expected) FuzzFail("a read delivered the wrong bytes");
    }
    FuzzCheck(buffer[length] == 0xEE, "a read wrote past its length");
}

// A read that breaks the transfer rules is refused and counted.
void CheckRefusal(DVDFileInfo& info, FuzzReader& in)
{
    alignas(32) static uint8_t buffer[96];
    const uint32_t before = DVDGetFaultCountForTest();
    const uint32_t how = in.Byte() % 3;
    DVDFileInfo closed{};
    const int32_t result = how == 0   ? DVDReadPrio(&info, buffer + 1 + in.Byte() % 31, 32, 0, 0)
                           : how == 1 ? DVDReadPrio(&info, buffer, int32_t(1 + in.Byte() % 31), 0, 0)
                                      : DVDReadPrio(&closed, buffer, 32, 0, 0);
    FuzzCheck(result == DVD_RESULT_FATAL_ERROR && DVDGetFaultCountForTest() == before + 1, "a broken rule was not refused");
}

// Folders the mount refuses: none, a file, one holding a file past the
// disc's 32-bit offsets (sparse, so nothing is written).
void CheckRefusedFolders(uint32_t which)
{
    const std::filesystem::path root = TheFuzzDisc().Root();
    std::string error;
    switch (which % 3) {
        case 0:
            FuzzCheck(DVDMount::Build("", error) == nullptr && error.find("is not a folder") != std::string::npos,
                  "no folder mounted");
            break;
        case 1: {
            std::string file;
            for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
                if (entry.is_regular_file()) file = entry.path().string();
            }
            if (file.empty()) break;
            FuzzCheck(DVDMount::Build(file, error) == nullptr && error.find("is not a folder") != std::string::npos,
                  "a file mounted as a folder");
            break;
        }
        default: {
            // No name the input makes is this long.
            const std::filesystem::path huge = root / "fhuge";
            std::ofstream(huge).close();
            std::filesystem::resize_file(huge, uintmax_t(1) << 31);
            FuzzCheck(DVDMount::Build(root.string(), error) == nullptr && error.find("longer than 2 GiB") != std::string::npos,
                  "a file past 2 GiB mounted");
            std::filesystem::remove(huge);
            break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzReader in(data, size);
    std::vector<File> files;
    DiscFiles disc;
    for (uint32_t n = in.Byte() % 7; n > 0; --n) {
        std::string path;
        for (uint32_t depth = in.Byte() % 3; depth > 0; --depth) path += Name(in, 'd') + "/";
        path += Name(in, 'f');
        std::vector<uint8_t> bytes(in.Word() % 5000);
        if (disc.count(path)) continue;
        for (uint32_t at = 0; at < bytes.size(); ++at) bytes[at] = PatternByte(files.size(), at);
        disc[path] = bytes;
        files.push_back({path, bytes});
    }
    std::map<std::string, size_t> keys;
    bool collide = false;
    for (size_t i = 0; i < files.size(); ++i) collide |= !keys.emplace(KeyOf(files[i].path), i).second;

    const bool mounted = TheFuzzDisc().Mount(disc);
    FuzzCheck(mounted != collide, "the mount did not refuse exactly the colliding files");
    if (!mounted) {
        FuzzCheck(DVDGetMountErrorForHost().find("both fold to") != std::string::npos, "a collision was not named");
        std::string error;
        FuzzCheck(DVDMount::Build(TheFuzzDisc().Root().string(), error) == nullptr && !error.empty(), "a second build passed");
        DVDFileInfo info{};
        FuzzCheck(!DVDOpen(files.front().path.c_str(), &info) && DVDGetDriveStatus() == DVD_STATE_NO_DISC,
              "a file opened without a disc");
        return 0;
    }
    DVDSetFaultPolicyForTest(DVDFaultPolicy::Refuse);
    while (!in.Empty()) {
        const uint32_t op = in.Byte() % 5;
        if (op == 4) {
            CheckRefusedFolders(in.Byte());
            continue;
        }
        if (op == 0) {
            // Any bytes as a path.
            std::string path;
            for (uint32_t n = in.Byte() % 24; n > 0; --n) path.push_back(char(in.Byte()));
            CheckKey(path);
            const std::string text = path.c_str();  // the open call stops at a NUL
            std::string key;
            DVDFileInfo info{};
            const bool opened = DVDOpen(text.c_str(), &info);
            FuzzCheck(opened == (DVDMakePathKey(text, key) && keys.count(key) != 0), "a path opened that names no file");
            if (opened) DVDClose(&info);
            continue;
        }
        if (files.empty()) continue;
        const size_t index = in.Byte() % files.size();
        const File& file = files[index];
        // Any spelling: capitals, back slashes, leading separators.
        std::string spelled = file.path;
        const uint32_t spelling = in.Byte();
        for (size_t i = 0; i < spelled.size(); ++i) {
            if (spelling >> (i % 4) & 1 && spelled[i] >= 'a' && spelled[i] <= 'z') spelled[i] = char(spelled[i] - 32);
            if (spelling & 0x10 && spelled[i] == '/') spelled[i] = '\\';
        }
        if (spelling & 0x20) spelled = "\\/" + spelled;
        CheckKey(spelled);
        DVDFileInfo info{};
        FuzzCheck(DVDOpen(spelled.c_str(), &info) && info.length == file.bytes.size(), "a file did not open");
        if (op == 3) CheckRefusal(info, in);
        else CheckRead(file, index, info, in);
        FuzzCheck(DVDGetDriveStatus() == DVD_STATE_IDLE, "the drive stayed busy");
        FuzzCheck(DVDClose(&info) && info.hostEntry == 0, "a file did not close");
    }
    return 0;
}
