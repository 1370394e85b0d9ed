// The movie loader as resolving an image asks it for the files the image
// imports. Least stand-in: Load records each name and answers the file a
// test handed in under that name (compared exactly), or null; the loader
// of files and their states replaces it.
#pragma once

#include <string>
#include <vector>

class KelFile;

class KelLoader {
public:
    static KelLoader& Get();

    // The file named fileName; not referenced.
    KelFile* Load(const char* fileName);

    void HandInForTest(const char* fileName, KelFile* file);
    // Forgets the files handed in and the names asked.
    void ResetForTest();
    std::vector<std::string> requestsForTest;

private:
    std::vector<std::pair<std::string, KelFile*>> m_filesForTest;
};
