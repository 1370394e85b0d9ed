/*
 * Streams an options record into a cleared block of fixed size, after checking that the version is
 * in range.
 */
#include "tools/ConfigBlockWriter.h"

#include "target/game/app/ConfigBlock.h"
#include "target/game/app/OptionsRecon.h"

#include <string>

WriteStatus BuildConfigBlock(const OptionsRecon& options, int32_t version, std::vector<uint8_t>& out)
{
    if (version < kConfigBlockOldestVersion || version > OptionsRecon::kSaveVersion)
        return WriteStatus::Failure("no options stream of version " + std::to_string(version));
    // BuildOptionsConfigBlock gets only a bare pointer, so the block needs its full size first.
    out.assign(ConfigBlockLayout::kStoredSize, 0);
    if (!BuildOptionsConfigBlock(options, version, out.data()))
        return WriteStatus::Failure("the options record did not stream into the block");
    return WriteStatus::Success();
}
