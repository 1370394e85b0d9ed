// A set of disc files built in memory, by disc path ("DATA/INDEX.IND"), and
// the step that writes them under a host folder the disc layer can mount.
// Data writers build into this form; tests read it directly.
#pragma once

#include "tools/WriteStatus.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

using DiscFiles = std::map<std::string, std::vector<uint8_t>>;

// Writes every file under root, creating folders and replacing files of the
// same path; other files under root are left alone. Refuses a path that is
// empty, absolute or climbs out of root. Stops at the first file that cannot
// be written.
WriteStatus WriteDiscFilesToHost(const DiscFiles& files, const std::filesystem::path& root);
