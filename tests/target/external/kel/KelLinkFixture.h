// A runtime over a fake host that answers pfnLoadAnimation from movies the
// movie writer built, at once or when a test says, with levels 0 and 1 of
// the player's level list at hand. The host records what it was asked,
// given back and told, and the traces the movies print.
#pragma once

#include "target/external/kel/include/kel/Kel.h"
#include "target/external/kel/source/Kel/KelCIH.h"
#include "target/external/kel/source/Kel/KelCharacterInst.h"
#include "tests/target/external/kel/KelMovieFixture.h"
#include "tests/target/external/kel/KelRuntimeFixture.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

// Answers pfnLoadAnimation from written movies, at once or when asked;
// its user data for a file is the file's name in sMovies.
struct LinkHost {
    static inline std::map<std::string, KelWrittenMovie> sMovies;
    static inline bool sAtOnce = true;
    static inline std::vector<std::string> sAsked;
    static inline std::vector<std::string> sCompleted;
    static inline std::vector<std::string> sFreed;
    static inline std::vector<std::string> sTraces;
    static inline int sConstantTablesFreed = 0;
    static inline std::vector<std::pair<std::string, KelSharedPtr<KelFile>>> sPending;

    static void Install()
    {
        sMovies.clear();
        sAtOnce = true;
        sAsked.clear();
        sCompleted.clear();
        sFreed.clear();
        sTraces.clear();
        sConstantTablesFreed = 0;
        sPending.clear();
        gKelFuncs.pfnLoadAnimation = [](char* name, KelSharedPtr<KelFile> file) {
            sAsked.emplace_back(name);
            if (sAtOnce) {
                Answer(name, file);
            } else {
                sPending.emplace_back(name, std::move(file));
            }
        };
        gKelFuncs.pfnFreeAnimation = [](void* userData) {
            sFreed.emplace_back(userData != nullptr ? static_cast<const char*>(userData) : "null");
        };
        gKelFuncs.pfnFreeConstantTable = [](void*) { ++sConstantTablesFreed; };
        gKelFuncs.pfnLoadAnimationCompleted = [](char* file, char* target) {
            sCompleted.push_back(std::string(file) + ">" + target);
        };
        gKelFuncs.pfnDebugPrint = [](char* text) { sTraces.push_back(KelTraceLine(text)); };
        // Slots the runtime never calls.
        gKelFuncs.pfnAssertFail = [](char*, char*, unsigned int) { ADD_FAILURE() << "pfnAssertFail"; };
        gKelFuncs.pfnStartSoundStream = [](void*, int) { ADD_FAILURE() << "pfnStartSoundStream"; };
        gKelFuncs.pfnCustomSavedInputHandler = [](void*, unsigned int) { ADD_FAILURE() << "pfnCustomSavedInputHandler"; };
    }
    static void Answer(const std::string& name, const KelSharedPtr<KelFile>& file)
    {
        const auto it = sMovies.find(name);
        if (it == sMovies.end()) return;
        KelWrittenMovie& movie = it->second;
        KelCompleteAnimationAsyncLoad(file, movie.image.data(), uint32_t(movie.image.size()), movie.constFile.data(),
                                      uint32_t(movie.constFile.size()), const_cast<char*>(it->first.c_str()));
    }
    static void AnswerPending()
    {
        auto pending = std::move(sPending);
        sPending.clear();
        for (auto& [name, file] : pending) Answer(name, file);
    }
};

inline KelWriterMovie TracingMovie(const std::vector<std::string>& frames, char version = '6')
{
    KelWriterMovie movie;
    movie.version = version;
    movie.nWidth = 640;
    movie.nHeight = 448;
    for (const std::string& text : frames) {
        movie.characters[0].frames.push_back({KelWriterControl::DoAction("Push s:\"" + text + "\"\n Trace")});
    }
    return movie;
}

class KelLinkTest : public KelRuntimeTest {
protected:
    void SetUp() override
    {
        KelRuntimeTest::SetUp();
        LinkHost::Install();
        for (int n = 0; n < 2; ++n) levels[n] = _KelGetAnimationAtLevel(n);
    }
    void TearDown() override
    {
        LinkHost::sPending.clear();
        KelRuntimeTest::TearDown();
    }

    static void Offer(const std::string& name, const KelWriterMovie& movie)
    {
        LinkHost::sMovies[name] = KelWriteForTest(movie);
    }
    // The file the level plays; null when it plays none.
    KelFile* Playing(int n) const
    {
        if (!levels[n]->isAnimationInst(false) || levels[n]->getCharacterInst() == nullptr) return nullptr;
        return static_cast<KelCharacterAnimationInst*>(levels[n]->getCharacterInst())->pFile.get();
    }

    KelCIH* levels[2] = {};
};
