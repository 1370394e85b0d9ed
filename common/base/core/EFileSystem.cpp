/*
 * Chooses which registered creator opens a file. Create and Access both go through PrepareRequest,
 * which initialises the system if needed, parses the mode text, fills in the default device and
 * asks FindCreator for the best row. The creator found is then called with the original mode text
 * and the resolved device. The creator table and the default device are the shared state, so
 * creators must be registered before the first file is requested.
 */
#include "common/base/core/EFileSystem.h"

#include "common/base/core/EFixedString.h"

#include <algorithm>
#include <cstring>

namespace {

// The score bits of a row: they are distinct, so a sum orders rows by the
// most important field that matched.
constexpr int kScoreDevice = 8;
constexpr int kScoreIOMode = 4;
constexpr int kScoreAccess = 2;
// A higher field outweighs all lower ones together: a device match alone scores 8, while mode,
// access and extension reach only 4 + 2 + 1 = 7.
constexpr int kScoreExtension = 1;

const char* SkipDot(const char* extension)
{
    if (extension == nullptr) return "";
    return extension[0] == '.' ? extension + 1 : extension;
}

// A row field scores points when equal, 0 as a wildcard; -1 disqualifies.
template <class T>
int ScoreField(T row, T request, T wildcard, int points)
{
    // Only the row's wildcard is lenient. A request that is itself unspecified matches no row that
    // names a specific value.
    if (row == wildcard) return 0;
    return row == request ? points : -1;
}

}  // namespace

EFileSystem::~EFileSystem() = default;

// Swapping with an empty vector gives the storage back, which clear() need not do.
void EFileSystem::ManagedShutdown() { std::vector<FileCreator>().swap(m_creators); }

bool EFileSystem::Init(DeviceType defaultDevice)
{
    if (m_initialized) return false;
    // The console also started the global managers here when they had not
    // started yet; they are not part of this library.
    m_eDefaultDeviceType = defaultDevice;
    m_initialized = true;
    return true;
}

bool EFileSystem::RegisterFileCreator(DeviceType device, IOMode ioMode, AccessMode accessMode, const char* extension,
                                      CreatorFn creator)
{
    // The empty braces zero m_ext, so after copying at most 3 characters the fourth byte is still
    // the terminator and the whole array can be compared with memcmp.
    FileCreator row{creator, device, ioMode, accessMode, {}};
    std::strncpy(row.m_ext, SkipDot(extension), 3);
    for (const FileCreator& other : m_creators) {
        if (other.m_creatorCB == row.m_creatorCB && other.m_device == row.m_device && other.m_ioMode == row.m_ioMode &&
            other.m_accMode == row.m_accMode && std::memcmp(other.m_ext, row.m_ext, sizeof row.m_ext) == 0) {
            return true;
        }
    }
    m_creators.push_back(row);
    return true;
}

bool EFileSystem::ParseMode(const char* mode, IOMode& out)
{
    // Letters accumulate: "r+" gives 1 | 3 = 3, "a" gives 6, and "w" gives 2 | 65536 = 65538.
    uint32_t bits = EFile::IOM_MODE_NULL;
    for (const char* p = mode ? mode : ""; *p; ++p) {
        if (*p == 'r') bits |= EFile::IOM_READ;
        else if (*p == 'w') bits |= EFile::IOM_WRITE | EFile::IOM_DESTROY;
        else if (*p == 'a') bits |= EFile::IOM_WRITE_APPEND;
        else if (*p == '+') bits |= EFile::IOM_READ_WRITE;
    }
    out = static_cast<IOMode>(bits);
    return true;
}

EFileSystem::CreatorFn EFileSystem::FindCreator(DeviceType device, IOMode ioMode, AccessMode accessMode,
                                                const char* extension) const
{
    const char* ext = SkipDot(extension);
    // Drops IOM_DESTROY, which lies above the low 8 bits, so a "w" request of 65538 compares as 2
    // and matches an IOM_WRITE row.
    const auto ioRequest = static_cast<IOMode>(ioMode & EFile::IOM_USER_MASK);
    CreatorFn best = nullptr;
    int bestScore = -1;
    for (const FileCreator& row : m_creators) {
        const int deviceScore = ScoreField(row.m_device, device, EFile::DT_UNSPECIFIED, kScoreDevice);
        const int ioScore = ScoreField(row.m_ioMode, ioRequest, EFile::IOM_UNSPECIFIED, kScoreIOMode);
        if (deviceScore < 0 || ioScore < 0) continue;
        // A different access mode scores as a wildcard instead of disqualifying.
        const int accessScore = std::max(ScoreField(row.m_accMode, accessMode, EFile::AM_UNSPECIFIED, kScoreAccess), 0);
        // A differing extension costs the row only this point; it can still be chosen. The
        // comparison is case-sensitive and covers the first 3 characters.
        const int extScore = (ext[0] != '\0' && row.m_ext[0] != '\0' && std::strncmp(ext, row.m_ext, 3) == 0)
                                 ? kScoreExtension
                                 : 0;
        const int score = deviceScore + ioScore + accessScore + extScore;
        // Starting from -1 lets a row of nothing but wildcards, scoring 0, be chosen. The strict
        // comparison keeps the earliest registered row on a tie.
        if (score > bestScore) {
            bestScore = score;
            best = row.m_creatorCB;
        }
    }
    return best;
}

// Init on first use, the default device for an unspecified one, and the
// creator for the mode without its append bit.
EFileSystem::CreatorFn EFileSystem::PrepareRequest(const char* path, const char* mode, DeviceType& device,
                                                   AccessMode access)
{
    if (!m_initialized) Init(EFile::DT_UNSPECIFIED);
    IOMode ioMode = EFile::IOM_MODE_NULL;
    ParseMode(mode, ioMode);
    // The device is a reference, so the caller passes the resolved device on to the creator. If
    // the default is unspecified too, only rows with a wildcard device can match.
    if (device == EFile::DT_UNSPECIFIED) device = m_eDefaultDeviceType;
    const TString<260> extension = TString<260>(path).ExtractExtension();
    // Without the append bit an "a" request becomes 6 - 4 = 2 and finds a plain write row; the
    // creator still learns of appending from the mode text.
    return FindCreator(device, static_cast<IOMode>(ioMode & ~uint32_t{EFile::IOM_APPEND}), access,
                       extension.c_str());
}

bool EFileSystem::Create(EFile*& out, const char* path, const char* mode, DeviceType device, AccessMode access,
                         uint32_t flags)
{
    out = nullptr;
    if (mode == nullptr) mode = "";
    const CreatorFn creator = PrepareRequest(path, mode, device, access);
    if (creator == nullptr) return false;
    out = creator(nullptr, path, mode, device, access, flags);
    return out != nullptr;
}

bool EFileSystem::Access(const char* path, const char* mode, DeviceType device, AccessMode)
{
    if (mode == nullptr) mode = "";
    // The caller's access mode is ignored: both the row search and the creator get
    // AM_CHECK_ACCESS.
    const CreatorFn creator = PrepareRequest(path, mode, device, EFile::AM_CHECK_ACCESS);
    if (creator == nullptr) return false;
    EFile* file = creator(nullptr, path, mode, device, EFile::AM_CHECK_ACCESS, 0);
    if (file == nullptr) return false;
    Destroy(file);
    return true;
}

// Taking the pointer by reference lets it be nulled for the caller, so a second call does nothing.
void EFileSystem::Destroy(EFile*& file)
{
    if (file != nullptr) file->Destroy();
    file = nullptr;
}

void EFileSystem::ResetBaseForTest()
{
    m_creators.clear();
    m_eDefaultDeviceType = EFile::DT_UNSPECIFIED;
    m_initialized = false;
}
