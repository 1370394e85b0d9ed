#include "target/external/kel/source/Kel/KelLoader.h"

KelLoader& KelLoader::Get()
{
    static KelLoader loader;
    return loader;
}

KelFile* KelLoader::Load(const char* fileName)
{
    requestsForTest.emplace_back(fileName);
    for (const auto& [name, file] : m_filesForTest) {
        if (name == fileName) return file;
    }
    return nullptr;
}

void KelLoader::HandInForTest(const char* fileName, KelFile* file)
{
    m_filesForTest.emplace_back(fileName, file);
}

void KelLoader::ResetForTest()
{
    requestsForTest.clear();
    m_filesForTest.clear();
}
