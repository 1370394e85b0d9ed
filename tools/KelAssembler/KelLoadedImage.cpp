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

KelLoadedImage::KelLoadedImage(const std::vector<uint8_t>& image, const std::vector<uint8_t>& constFile,
                               std::vector<KelStreamEntry> streams)
    : m_nSize(uint32_t(image.size())), m_constFile(constFile), m_streams(std::move(streams)), m_pItems(new KelItemTable)
{
    m_pBytes = new (kImageAlignment) unsigned char[std::max<size_t>(image.size(), 1)]();
    std::copy(image.begin(), image.end(), m_pBytes);
    m_bRegistered = KelRegisterMovieImage(m_pBytes, m_nSize, m_pItems);
}

KelLoadedImage::~KelLoadedImage()
{
    Unresolve();
    if (m_bRegistered) KelReleaseMovieImage(m_pBytes);
    delete m_pItems;
    ::operator delete[](m_pBytes, kImageAlignment);
}

const unsigned char* KelLoadedImage::Stream(const std::string& name) const
{
    for (const KelStreamEntry& stream : m_streams) {
        if (stream.name == name && stream.offset < m_nSize) return m_pBytes + stream.offset;
    }
    return nullptr;
}

bool KelLoadedImage::Resolve()
{
    while (m_nResolved < m_streams.size()) {
        if (!ResolveNext()) return false;
    }
    return true;
}

bool KelLoadedImage::ResolveNext()
{
    if (m_nResolved >= m_streams.size()) return false;
    const KelConstFile constFile(m_constFile.data(), uint32_t(m_constFile.size()));
    const uint32_t offset = m_streams[m_nResolved].offset;
    if (offset >= m_nSize ||
        !KelActionInterpreter::resolveStream(m_pBytes + offset, m_pBytes, &constFile, &m_nCounter)) {
        return false;
    }
    ++m_nResolved;
    return true;
}

bool KelLoadedImage::Unresolve()
{
    int counter = 0;
    bool all = true;
    for (size_t i = 0; i < m_nResolved; ++i) {
        all = KelActionInterpreter::unresolveStream(m_pBytes + m_streams[i].offset, m_pBytes, &counter) && all;
    }
    m_pItems->ReleaseAll();
    m_nResolved = 0;
    m_nCounter = 0;
    return all;
}
