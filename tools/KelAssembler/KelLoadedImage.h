// A movie image and its ".const" file loaded as the movie runtime expects
// them, for tests, fuzzing and benchmarks until movies load themselves: the
// image copied into a 32-byte aligned block and entered as a movie image
// with its own item table, its streams prepared in table order with one
// constant counter, and unprepared in the same order when it goes. It must
// go before the runtime shuts down.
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
    // Unprepares what was prepared, then leaves the registry.
    ~KelLoadedImage();
    KelLoadedImage(const KelLoadedImage&) = delete;
    KelLoadedImage& operator=(const KelLoadedImage&) = delete;

    // The image is entered in the registry (it has bytes).
    bool IsRegistered() const { return m_bRegistered; }
    // Prepares every stream not yet prepared, in table order; false at the
    // first that is refused (those before it stay prepared).
    bool Resolve();
    // Prepares the next stream in table order; false when it is refused or none is left.
    bool ResolveNext();
    // Unprepares the prepared streams in table order, then gives back any
    // item no slot named any more; false when a stream was refused.
    bool Unresolve();

    unsigned char* Bytes() const { return m_pBytes; }
    uint32_t Size() const { return m_nSize; }
    std::vector<uint8_t> Copy() const { return std::vector<uint8_t>(m_pBytes, m_pBytes + m_nSize); }
    // The named stream, null when there is none.
    const unsigned char* Stream(const std::string& name) const;
    const KelItemTable& Items() const { return *m_pItems; }
    int Counter() const { return m_nCounter; }
    size_t ResolvedStreams() const { return m_nResolved; }

private:
    unsigned char* m_pBytes = nullptr;
    uint32_t m_nSize = 0;
    std::vector<uint8_t> m_constFile;
    std::vector<KelStreamEntry> m_streams;
    KelItemTable* m_pItems = nullptr;
    bool m_bRegistered = false;
    size_t m_nResolved = 0;
    int m_nCounter = 0;
};
