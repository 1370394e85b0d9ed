#include "tools/ConfigBlockWriter.h"

#include "target/game/ConfigBlock.h"
#include "target/game/OptionsRecon.h"
#include "target/game/simulator/core/ReconLoadSave.h"

#include <string>

WriteStatus BuildConfigBlock(const OptionsRecon& options, int32_t version, std::vector<uint8_t>& out)
{
    if (version < kConfigBlockOldestVersion || version > OptionsRecon::kSaveVersion)
        return WriteStatus::Failure("no options stream of version " + std::to_string(version));
    OptionsRecon record(options);
    Memory::HandleNode* const blob = ReconSaveObject(&record, OptionsRecon::kObjectType, version);
    if (!blob) return WriteStatus::Failure("the options record did not stream");
    out.assign(ConfigBlockLayout::kStoredSize, 0);
    const bool built =
        ConfigBlockBuild(out.data(), static_cast<const uint8_t*>(Memory::HLock(blob)), Memory::HGetSize(blob));
    Memory::HFree(blob);
    if (!built) return WriteStatus::Failure("the options blob does not fit the block");
    return WriteStatus::Success();
}
