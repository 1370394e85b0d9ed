/*
 * Wraps a block unchanged in a data entry of the binary kind, leaving every check to
 * BuildDataEntry.
 */
#include "tools/BinaryWriter.h"

#include "common/engine/resource/BinaryLayout.h"
#include "tools/DataHeaderWriter.h"

WriteStatus BuildBinaryEntry(const std::string& name, const std::vector<uint8_t>& block, std::vector<uint8_t>& entry)
{
    return BuildDataEntry({kBinaryVersion, kBinarySignature, 0, name}, block, entry);
}
