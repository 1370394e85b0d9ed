/*
 * Answers questions about a storage device and runs whole saves and loads through a cache that
 * sits between the neighbourhood's save image and the card. A load fills the cache from the
 * device, checks the options block, unpacks the image and only then publishes the options. A save
 * runs the other way: neighbourhood into image, image into cache, options, then cache onto the
 * device. The device queries go to _pMemoryCard, which may be null and is tested before use.
 */
#include "target/game/hub/VoksMemCardWrap.h"

#include "common/engine/core/EApp.h"
#include "common/engine/core/EEngine.h"
#include "common/engine/wii/EWiiMemoryCard.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/hub/HoodManager.h"
#include "target/game/app/OptionsRecon.h"
#include "target/game/simulator/core/MemoryCardCache.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/core/NghResFile.h"
#include "target/game/simulator/objectdata/Commander.h"
#include "target/game/simulator/objectdata/Globs.h"

namespace {

// Bits combined in the optional status of HasSpaceForSave, so both shortages together read as 1 |
// 2 = 3.
constexpr unsigned int kTooFewFiles = 1;
constexpr unsigned int kTooLittleSpace = 2;

bool IsCacheOnly(const MemoryDevicePort_t& port)
{
    return port.device == DEVICE_CACHE;
}

}  // namespace

EMC_OpStatus VoksMemCardWrap::IsCardInSlot(MemoryDevice_t device_, bool& bResult)
{
    // With no storage object the answer is false rather than an error, and any status other than
    // success counts as no card.
    bResult = _pMemoryCard && _pMemoryCard->IsCardAvailable(device_) == EMC_SUCCESS;
    return EMC_SUCCESS;
}

EMC_OpStatus VoksMemCardWrap::IsWrongDevice(MemoryDevice_t device_, bool& bResult)
{
    bResult = _pMemoryCard && _pMemoryCard->IsWrongDevice(device_);
    return EMC_SUCCESS;
}

EMC_OpStatus VoksMemCardWrap::IsCardFormatted(MemoryDevice_t device_, bool& bResult)
{
    if (!_pMemoryCard) return EMC_NOCARD;
    return _pMemoryCard->IsCardFormated(device_, bResult);
}

EMC_OpStatus VoksMemCardWrap::IsCardCorrupted(const MemoryDevicePort_t& port_, bool& bCorrupted)
{
    bool formatted = false;
    // The formatted flag is thrown away: only the status of the format query tells corruption.
    // IsCardDamaged makes the same query and looks for a different status.
    bCorrupted = _pMemoryCard && _pMemoryCard->IsCardFormated(port_.device, formatted) == EMC_DATACORRUPTED;
    return EMC_SUCCESS;
}

EMC_OpStatus VoksMemCardWrap::IsCardDamaged(const MemoryDevicePort_t& port_, bool& bResult)
{
    bool formatted = false;
    bResult = _pMemoryCard && _pMemoryCard->IsCardFormated(port_.device, formatted) == EMC_CARDDEAD;
    return EMC_SUCCESS;
}

EMC_OpStatus VoksMemCardWrap::HasSavedGame(const MemoryDevicePort_t& port_, bool& bResult)
{
    // Set first so that the caller holds a defined answer even on the early return.
    bResult = false;
    if (!_pMemoryCard) return EMC_NOCARD;
    return _pMemoryCard->DoesFileExist(NghResFile::s_saveFileName, port_, bResult);
}

EMC_OpStatus VoksMemCardWrap::HasInvalidGame(const MemoryDevicePort_t& port_, bool& bResult)
{
    // Starts as true, so a check that returns without writing it does not mark the save as
    // invalid. Callers need the returned status as well as the bool.
    bool valid = true;
    const EMC_OpStatus status = NghResFile::IsSaveGameValid(NghResFile::s_saveFileName, port_, valid);
    bResult = !valid;
    return status;
}

EMC_OpStatus VoksMemCardWrap::HasSpaceForSave(MemoryDevice_t device_, bool& bResult, unsigned int* status)
{
    if (status) *status = 0;
    bResult = false;
    if (!_pMemoryCard) return EMC_NOCARD;
    // Only the console's internal memory counts files; any other storage
    // cannot promise one more.
    bool enoughFiles = false;
    if (auto* const wii = dynamic_cast<EWiiMemoryCard*>(_pMemoryCard)) wii->IsEnoughFiles(device_, 1, enoughFiles);
    if (!enoughFiles && status) *status |= kTooFewFiles;
    bool enoughSpace = false;
    // The returned status is that of the space query alone. It can be EMC_SUCCESS while bResult is
    // false, so callers must read both.
    const EMC_OpStatus result = _pMemoryCard->IsSpaceAvailable(device_, GetSpaceRequiredForSave(), enoughSpace);
    if (!enoughSpace && status) *status |= kTooLittleSpace;
    bResult = enoughFiles && enoughSpace;
    return result;
}

uint32_t VoksMemCardWrap::GetSpaceRequiredForSave()
{
    return MemoryCardCache::GetTotalSaveGameSize();
}

uint32_t VoksMemCardWrap::Init()
{
    if (_pMemoryCard) {
        _pMemoryCard->SetGameCode(kGameCode);
        _pMemoryCard->SetupSaveTypes(EMC_SaveType(1), kConfigSaveSize);
        _pMemoryCard->SetupSaveTypes(EMC_SaveType(2), GetSpaceRequiredForSave());
    }
    // The size is returned even when there was no storage to set up.
    return GetSpaceRequiredForSave();
}

EMC_OpStatus VoksMemCardWrap::FormatCard(MemoryDevice_t device_)
{
    return _pMemoryCard ? _pMemoryCard->FormatCardS(device_) : EMC_NOCARD;
}

EMC_OpStatus VoksMemCardWrap::DeleteFile(const MemoryDevicePort_t& port_)
{
    return _pMemoryCard ? _pMemoryCard->DeleteDataS(NghResFile::s_saveFileName, port_) : EMC_NOCARD;
}

int32_t VoksMemCardWrap::SaveConfigFile(const MemoryDevicePort_t& port_)
{
    OptionsRecon* const options = GetULMGlobals()->m_pOptionsRecon;
    // A missing options record yields 0, which differs from the success value 1, so SaveGame
    // treats it as a failed options write.
    const int32_t result = options ? options->WriteOut() : 0;
    if (result != 1) InvalidatePS2SavedGame(port_);
    return result;
}

namespace {

// The size of the save the game last wrote or read, for the run's record.
void NoteSaveSize(const NghResFile* image)
{
    const NghLayout* const layout = image ? image->GetLayout() : nullptr;
    GetULMGlobals()->m_lastSaveSize = layout ? layout->GetTotalSize() : 0;
}

}  // namespace

EMC_OpStatus VoksMemCardWrap::LoadGame(const MemoryDevicePort_t& port_)
{
    // This has to come first, because the image below is unpacked from the cache and not from the
    // device.
    EMC_OpStatus result = MemoryCardCache::LoadMemoryCardToCache(port_);
    if (result != EMC_SUCCESS) return result;

    // The options are read into a local record, so a bad block or a failed neighbourhood load
    // leaves the hub's record untouched.
    OptionsRecon read;
    NghResFile* const image = GetNghResFile();
    if (!IsConfigFileValid(port_, read)) {
        result = EMC_DATACORRUPTED;
    } else {
        result = image ? image->LoadFromMemoryCardCache() : EMC_FAILURE;
        OptionsRecon* const options = GetULMGlobals()->m_pOptionsRecon;
        if (result == EMC_SUCCESS && options) *options = read;
    }
    CheckForFileDescriptorLeaks(NghResFile::s_saveFileName, port_);
    // A failed load keeps the size noted before it.
    if (result == EMC_SUCCESS) NoteSaveSize(image);
    return result;
}

EMC_OpStatus VoksMemCardWrap::SaveGame(const MemoryDevicePort_t& port_, bool bForcePristine_)
{
    NghResFile* const image = GetNghResFile();
    Neighborhood* const hood = GetNeighborhood();
    if (!image || !hood) return EMC_FAILURE;
    // The live neighbourhood goes into the image before the image is packed; packing first would
    // store the previous state.
    hood->Save(image, GetSaveFileVersion());
    // A failed reset stops here, before the image is packed into the cache or anything is written
    // to the card.
    if ((GameData::IsAuthorMode() || bForcePristine_) && !HoodManager::ResetToPristine()) return EMC_FAILURE;

    const EMC_OpStatus packed = image->SaveToMemoryCardCache();
    if (packed != EMC_SUCCESS) return packed;

    const int32_t config = SaveConfigFile(port_);
    CheckForFileDescriptorLeaks(NghResFile::s_saveFileName, port_);
    // A save to the cache is complete at this point, so the options result is the whole answer and
    // no save size is noted.
    if (IsCacheOnly(port_)) return EMC_OpStatus(config);

    // The card is written even after a failed options write, but a failure
    // must not be reported as a success just because the card took it.
    const EMC_OpStatus written = MemoryCardCache::SaveMemoryCardCacheToCard(port_);
    if (written == EMC_SUCCESS) NoteSaveSize(image);
    // A card failure takes precedence. With the card written and config 0, the caller gets
    // EMC_OpStatus(0) and not success, although the save size has been noted.
    return written == EMC_SUCCESS && config != EMC_SUCCESS ? EMC_OpStatus(config) : written;
}

int32_t VoksMemCardWrap::LoadHouse(int houseNum_)
{
    int32_t result = 0;
    NghResFile* const image = GetNghResFile();
    if (image && _pApp && _pApp->GetGameState() == GAME_STATE_SINGLE_PLAYER) {
        // Outside author mode the contents of all houses are dropped from the image before the
        // requested one is loaded; author mode keeps them.
        if (!GameData::IsAuthorMode()) image->FlushAllHouseContents();
        result = image->LoadHouseContents(uint32_t(houseNum_), nullptr, false);
    }
    // Outside the condition on purpose of control flow: resets are allowed again even when no
    // house was loaded.
    if (_pEngine) _pEngine->SetResetAllowed(true);
    return result;
}

bool IsConfigFileValid(const MemoryDevicePort_t& port_, OptionsRecon& options)
{
    // The record is filled as a side effect of the check, which is why LoadGame passes a temporary
    // one.
    return options.ReadIn(port_) == EMC_SUCCESS;
}

int32_t CheckForFileDescriptorLeaks(const char* fileName, const MemoryDevicePort_t& port_)
{
    return _pMemoryCard ? _pMemoryCard->GetFileRefCount(fileName, port_) : 0;
}

int32_t InvalidatePS2SavedGame(const MemoryDevicePort_t&)
{
    return 1;
}
