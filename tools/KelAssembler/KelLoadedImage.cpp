/*
 * Keeps a copy of a movie image, its constant file and its stream table in a heap Body, registers
 * the image with the runtime, and resolves its streams one after another. A single counter runs
 * through the streams, so they are resolved strictly in table order and nResolved marks how far
 * that has come. Once registered, the Body belongs to the registry, which gets FreeBody to destroy
 * it; otherwise the destructor deletes it.
 */
#include "tools/KelAssembler/KelLoadedImage.h"

#include "target/external/kel/source/Kel/KelActionInterpreter.h"
#include "target/external/kel/source/Kel/KelConstFile.h"
#include "target/external/kel/source/Kel/KelItemTable.h"
#include "target/external/kel/source/Kel/KelMovieImage.h"

#include <algorithm>
#include <new>

namespace {

// The console's disc buffers were 32-byte aligned; images keep that alignment.
constexpr std::align_val_t kImageAlignment{32};

}  // namespace

struct KelLoadedImage::Body {
    unsigned char* pBytes = nullptr;
    uint32_t nSize = 0;
    std::vector<uint8_t> constFile;
    std::vector<KelStreamEntry> streams;
    KelItemTable* pItems = nullptr;
    bool bRegistered = false;
    // Streams below this index are resolved, and it is also the index of the next one to try. A
    // refused stream does not move it, so a later call tries the same stream again.
    size_t nResolved = 0;
    int nCounter = 0;

    bool ResolveNext()
    {
        if (nResolved >= streams.size()) return false;
        const KelConstFile file(constFile.data(), uint32_t(constFile.size()));
        const uint32_t offset = streams[nResolved].offset;
        if (offset >= nSize || !KelActionInterpreter::resolveStream(pBytes + offset, pBytes, &file, &nCounter)) {
            return false;
        }
        ++nResolved;
        return true;
    }

    bool Unresolve()
    {
        // Starts from zero again, as nCounter did, because the streams are walked in the same
        // order.
        int counter = 0;
        bool all = true;
        for (size_t i = 0; i < nResolved; ++i) {
            // The call stands left of && so that it still runs after an earlier stream was
            // refused.
            all = KelActionInterpreter::unresolveStream(pBytes + streams[i].offset, pBytes, &counter) && all;
        }
        pItems->ReleaseAll();
        nResolved = 0;
        nCounter = 0;
        return all;
    }

    ~Body()
    {
        // Must come before the deletes, since it works on both the bytes and the item table.
        Unresolve();
        delete pItems;
        ::operator delete[](pBytes, kImageAlignment);
    }
};

void KelLoadedImage::FreeBody(void* body)
{
    delete static_cast<Body*>(body);
}

KelLoadedImage::KelLoadedImage(const std::vector<uint8_t>& image, const std::vector<uint8_t>& constFile,
                               std::vector<KelStreamEntry> streams)
    : m_pBody(new Body)
{
    Body& body = *m_pBody;
    body.nSize = uint32_t(image.size());
    body.constFile = constFile;
    body.streams = std::move(streams);
    body.pItems = new KelItemTable;
    // At least one byte is allocated, so an empty image still has a block. The aligned new must
    // stay paired with the aligned delete in ~Body().
    body.pBytes = new (kImageAlignment) unsigned char[std::max<size_t>(image.size(), 1)]();
    std::copy(image.begin(), image.end(), body.pBytes);
    body.bRegistered = KelRegisterMovieImage(body.pBytes, body.nSize, body.pItems, FreeBody, m_pBody);
}

KelLoadedImage::~KelLoadedImage()
{
    // Releasing may destroy the Body through FreeBody, so nothing may read m_pBody afterwards.
    if (m_pBody->bRegistered) {
        KelReleaseMovieImage(m_pBody->pBytes);
    } else {
        delete m_pBody;
    }
}

bool KelLoadedImage::IsRegistered() const
{
    return m_pBody->bRegistered;
}

unsigned char* KelLoadedImage::Bytes() const
{
    return m_pBody->pBytes;
}

uint32_t KelLoadedImage::Size() const
{
    return m_pBody->nSize;
}

const KelItemTable& KelLoadedImage::Items() const
{
    return *m_pBody->pItems;
}

int KelLoadedImage::Counter() const
{
    return m_pBody->nCounter;
}

size_t KelLoadedImage::ResolvedStreams() const
{
    return m_pBody->nResolved;
}

const unsigned char* KelLoadedImage::Stream(const std::string& name) const
{
    for (const KelStreamEntry& stream : m_pBody->streams) {
        // An entry whose offset lies outside the image is passed over as if it were not there.
        if (stream.name == name && stream.offset < m_pBody->nSize) return m_pBody->pBytes + stream.offset;
    }
    return nullptr;
}

bool KelLoadedImage::Resolve()
{
    while (m_pBody->nResolved < m_pBody->streams.size()) {
        if (!m_pBody->ResolveNext()) return false;
    }
    return true;
}

bool KelLoadedImage::ResolveNext()
{
    return m_pBody->ResolveNext();
}

bool KelLoadedImage::Unresolve()
{
    return m_pBody->Unresolve();
}
