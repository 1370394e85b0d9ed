// A movie image and its ".const" file loaded as the movie runtime expects
// them, for tests, fuzzing and benchmarks until movies load themselves: the
// image copied into a 32-byte aligned block and entered as a movie image
// with its own item table, its streams prepared in table order with one
// constant counter. Destroying this object gives up the loader's hold on
// the image; the streams are unprepared in table order and the memory
// freed when the last hold goes, which is later while script functions
// defined in the image live. The runtime's shut-down collects those, so
// every image is freed before its pools go.
#pragma once

#include "tools/KelAssembler/KelAssembler.h"

#include <cstdint>
#include <string>
#include <vector>

class KelItemTable;

class KelLoadedImage {
public:
    KelLoadedImage(const std::vector<uint8_t>& image, const std::vector<uint8_t>& constFile,
                   std::vector<KelStreamEntry> streams);
    explicit KelLoadedImage(const KelAssembly& assembly)
        : KelLoadedImage(assembly.image, assembly.constFile, assembly.streams)
    {
    }
    // Gives up the loader's hold (see above).
    ~KelLoadedImage();
    KelLoadedImage(const KelLoadedImage&) = delete;
    KelLoadedImage& operator=(const KelLoadedImage&) = delete;

    // The image is entered in the registry (it has bytes).
    bool IsRegistered() const;
    // Prepares every stream not yet prepared, in table order; false at the
    // first that is refused (those before it stay prepared).
    bool Resolve();
    // Prepares the next stream in table order; false when it is refused or none is left.
    bool ResolveNext();
    // Unprepares the prepared streams in table order, then gives back any
    // item no slot named any more; false when a stream was refused.
    bool Unresolve();

    unsigned char* Bytes() const;
    uint32_t Size() const;
    std::vector<uint8_t> Copy() const { return std::vector<uint8_t>(Bytes(), Bytes() + Size()); }
    // The named stream, null when there is none.
    const unsigned char* Stream(const std::string& name) const;
    const KelItemTable& Items() const;
    int Counter() const;
    size_t ResolvedStreams() const;

private:
    // What outlives this object while script functions hold the image.
    struct Body;
    static void FreeBody(void* body);

    Body* m_pBody = nullptr;
};
