// Turns a native save image (the game's "SaveGame", big-endian headers and
// tables) into a default neighbourhood file in the content tools' form:
// every header and table little-endian, each thumbnail laid out linearly with
// its colours' first and third bytes exchanged (as the game undoes them),
// version 11 as it stands or version 10 without the 28th house. The image is
// unpacked and written again by the save-image writer, so both forms come
// from the image's one declaration.
#pragma once

#include "tools/SaveImageWriter.h"
#include "tools/WriteStatus.h"

#include <cstdint>
#include <vector>

// The resources of a whole version-11 image in either order: every packed
// sub-section checked (bytes in use, checksum, table inside the payload);
// an all-zero house slot reads as an empty one. Thumbnails are given as the
// game holds them in memory.
WriteStatus ReadSaveImage(const std::vector<uint8_t>& image, bool littleEndian, SaveImageInput& out);

// The default neighbourhood file of version 10 or 11 made from a native
// version-11 image.
WriteStatus BuildDefaultNeighborhood(const std::vector<uint8_t>& nativeImage, uint32_t version,
                                     std::vector<uint8_t>& out);
