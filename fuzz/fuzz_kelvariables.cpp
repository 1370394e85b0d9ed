// Assigns arbitrary bytes, up to their first zero, as the variable text a
// host answers to a variable load into a clip below a root animation at
// level 0. Decoding walks forward through the text and ends inside it, one
// pair per '&' at most; no assignment reads or writes outside the text; the
// runtime, started for each input, gives every pool item back when shut down.
// Run with OV_FUZZ_SEEDS_DIR=<dir> to write the seed corpus and stop.
#include "fuzz/FuzzHeaps.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzSeeds.h"
#include "target/external/kel/source/Kel/KelCIH.h"
#include "target/external/kel/source/Kel/KelCharacterInst.h"
#include "target/external/kel/source/Kel/string/KelString.h"
#include "tests/target/external/kel/KelTestRuntime.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

const std::string* gpText = nullptr;

KelValue* AnswerText(char*)
{
    return KelString::Create(gpText->c_str());
}

// A text may name the host's variables through the extern object, as the game's host answers them.
KelValue* GetExtern(char*)
{
    return nullptr;
}
void SetExtern(char*, char*) {}

void WriteSeeds(const std::string& dir)
{
    const char* const seeds[][2] = {
        {"pairs", "a=1&b=x%20y"},        {"pair-without-equals", "a=1&junk&c=3"},
        {"last-equals-splits", "k=v=w"}, {"escapes-and-paths", "_parent.v=%41%4&/w=+%&x%2=1%"},
        {"empty-keys", "=&==&a="},
    };
    for (const auto& [name, text] : seeds) {
        const std::string bytes(text);
        WriteFuzzSeed(dir, name, std::vector<uint8_t>(bytes.begin(), bytes.end()));
    }
}

// The decoder's own walk: each step moves forward and stays in the text,
// and the pairs it yields are at most one more than the '&'s.
void CheckWalk(const std::string& text)
{
    const char* const end = text.c_str() + text.size();
    const size_t pairs = size_t(std::count(text.begin(), text.end(), '&')) + 1;
    OvStringC key;
    OvStringC value;
    size_t decoded = 0;
    for (const char* at = text.c_str();;) {
        const char* const next = KelActionInterpreter::urlDecode(at, key, value);
        if (next == nullptr) break;
        FuzzCheck(next > at && next <= end, "decoding left the text or stood still");
        FuzzCheck(size_t(key.GetLength() + value.GetLength()) < size_t(next - at), "a pair grew while decoding");
        FuzzCheck(++decoded <= pairs, "more pairs than the text holds");
        at = next;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSetUpHeaps();
    WriteFuzzSeedsIfAsked(WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string text = bytes.substr(0, bytes.find('\0'));
    gpText = &text;

    // The runtime's blocks come from the host, so a large input cannot exhaust its heap.
    KelTestStartUp(KelInitParmsT(), false, true);
    gKelFuncs.pfnLoadVariables = AnswerText;
    gKelFuncs.pfnGetExternVariable = GetExtern;
    gKelFuncs.pfnSetExternVariable = SetExtern;
    CheckWalk(text);

    // The runtime's values and strings must be gone before it shuts down.
    {
        KelCIH* const root = KelTestAnimationAtLevel(0);
        auto* const clip =
            new KelCIH(KelVFT_CharacterSpriteInst, KelNewCharacterInst(KelVFT_CharacterSpriteInst), root);
        clip->AddRef();
        KelActionSetup setup;
        void* const saved = gKelActionInterpreter.PrepareForExecution(&setup);
        const OvStringC url("vars.txt");
        gKelActionInterpreter.loadVariables(clip, nullptr, &url);
        FuzzCheck(gKelActionInterpreter.stack.size() == 0, "assigning left operands");
        gKelActionInterpreter.CleanupAfterExecution(saved, &setup);
        clip->Release();
    }

    FuzzCheck(KelTestShutDown() == 0, "pool items left out after shut-down");
    gpText = nullptr;
    return 0;
}
