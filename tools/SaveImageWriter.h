// Writes a whole neighbourhood save image ("SaveGame"): every group's
// resources packed into their sub-sections with headers, tables, LZSS or
// thumbnail packing and checksums, the configuration block, and the
// validity marker. Version 10 or 11, native (big-endian) or little-endian
// headers and tables, through the image's own declarations. The resources
// are written in the order given, whatever they are, so a test can also
// build an image the game would refuse.
#pragma once

#include "tools/WriteStatus.h"

#include <cstdint>
#include <vector>

struct SaveImageResource {
    uint32_t type;  // four-character code, first character most significant
    uint16_t id;
    std::vector<uint8_t> bytes;
};

struct SaveImageThumbnail {
    uint32_t guid = 0;           // 0: an empty slot
    std::vector<uint8_t> bytes;  // the "thmb" resource
};

struct SaveImageInput {
    uint32_t version = 11;
    bool littleEndian = false;
    std::vector<SaveImageResource> host;                // "TATT", then "SIMI" and "HOUS" per house
    std::vector<SaveImageResource> both;                // "NGBH", "NBRS", "FAMI", "User"
    std::vector<SaveImageThumbnail> thumbnails;         // slot by slot; missing slots are empty
    std::vector<std::vector<SaveImageResource>> houses; // slot by slot; a missing or empty slot stays zero
    std::vector<uint8_t> config;                        // up to 8,192 bytes at 8,192
    bool marker = true;
};

// The packed sub-section of a group of resources: header, table and payload,
// zero-padded to size bytes.
WriteStatus BuildSaveImageSubSection(uint32_t sectionType, uint32_t version, bool littleEndian,
                                     const std::vector<SaveImageResource>& resources, uint32_t size,
                                     std::vector<uint8_t>& out);

// The whole image, of its layout's total size.
WriteStatus BuildSaveImage(const SaveImageInput& input, std::vector<uint8_t>& image);
