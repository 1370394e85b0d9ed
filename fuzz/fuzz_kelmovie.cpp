// Checks, resolves, links and unresolves arbitrary bytes as a movie image
// and its ".const" file. Nothing may be read outside either. A refused
// image changes no byte, keeps no item and calls no host slot. An accepted
// one resolves again after unresolving, and its second round trip gives the
// bytes of the first; every handle the host made is freed once, with no
// item left; the lookups agree with the character table. Every import is
// answered with the file itself, so linking fills slots from its own exports.
//
// Input: a little-endian word (the image's size), the image, then the
// ".const" file. Run with OV_FUZZ_SEEDS_DIR=<dir> to write the seed corpus
// (movies of every character and control type from the movie writer) into
// <dir> and stop.
#include "fuzz/FuzzHeaps.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzKelMovie.h"
#include "fuzz/FuzzSeeds.h"
#include "target/external/kel/source/Kel/KelFile.h"
#include "target/external/kel/source/Kel/KelItemTable.h"
#include "target/external/kel/source/Kel/KelLoader.h"
#include "target/external/kel/source/Kel/KelMovie.h"
#include "target/external/kel/source/Kel/KelMovieImage.h"
#include "target/external/kel/source/Kel/ov/string/OvStringC.h"
#include "tests/target/external/kel/KelTestRuntime.h"
#include "tools/KelMovieWriter/KelMovieWriter.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kMaxImage = 1u << 16;

// The host's objects: each load makes a new handle, each free must name a live one.
struct FuzzMovieHost {
    static inline std::set<uintptr_t> sLive;
    static inline uintptr_t sNext = 1;
    static inline uint32_t sCalls = 0;

    static void* Load()
    {
        ++sCalls;
        sLive.insert(sNext);
        return reinterpret_cast<void*>(sNext++);
    }
    static void Free(void* handle)
    {
        ++sCalls;
        FuzzCheck(sLive.erase(reinterpret_cast<uintptr_t>(handle)) == 1, "a handle freed that is not live");
    }
    static void Install()
    {
        gKelFuncs.pfnLoadRenderingUnit = [](void*, int) { return Load(); };
        gKelFuncs.pfnLoadSound = [](void*, int, char*) { return Load(); };
        gKelFuncs.pfnLoadTexture = [](void*, int) { return Load(); };
        gKelFuncs.pfnBindTexture = [](void*, int, void* texture) {
            ++sCalls;
            FuzzCheck(sLive.count(reinterpret_cast<uintptr_t>(texture)) == 1, "a texture bound that is not live");
        };
        gKelFuncs.pfnFreeRenderingUnit = Free;
        gKelFuncs.pfnFreeSound = Free;
        gKelFuncs.pfnFreeTexture = Free;
    }
};

std::vector<uint8_t> ImageOf(const KelFile& file)
{
    return std::vector<uint8_t>(file.GetImage(), file.GetImage() + file.GetImageSize());
}

void CheckLookups(KelFile& file)
{
    const KelCharacterAnimation animation = file.GetMainCharacter().GetAnimation();
    for (int32_t i = 0; i < animation.GetCharacterCount(); ++i) {
        const KelCharacter character = animation.GetCharacter(i);
        if (character.IsNull()) continue;
        FuzzCheck(animation.UnmapCharacter(character) == i, "a character not found at its own slot");
        const KelMovie movie = character.GetMovie();
        const OvStringC label("a");
        const int frame = movie.labelToFrame(&label);
        FuzzCheck(frame >= -1 && frame < movie.GetFrameCount(), "a label outside its timeline");
        for (int32_t f = 0; f < movie.GetFrameCount(); ++f) {
            for (int32_t c = 0; c < movie.GetControlCount(f); ++c) movie.GetControl(f, c).GetType();
        }
    }
    for (int32_t n = 0; n < animation.GetImportCount(); ++n) animation.GetIDFromImportFile(n);
    for (int32_t n = 0; n < animation.GetExportCount(); ++n) file.FindExport(animation.GetExportName(n));
}

void Run(const std::vector<uint8_t>& image, const std::vector<uint8_t>& constFile)
{
    KelFile file(image.data(), uint32_t(image.size()), constFile.data(), uint32_t(constFile.size()), nullptr);
    if (!file.IsRegistered()) return;
    FuzzMovieHost::sCalls = 0;
    if (!file.Resolve()) {
        FuzzCheck(ImageOf(file) == image, "a refused image changed");
        FuzzCheck(file.GetItems().GetCount() == 0, "a refused image kept items");
        FuzzCheck(FuzzMovieHost::sCalls == 0, "a refused image called the host");
        KelSharedPtr<KelFile> listed;
        FuzzCheck(gpLoader->GetFileVector(&listed, 1) == 0, "a refused image asked the loader");
        return;
    }
    file.Link();
    CheckLookups(file);
    file.Unresolve();
    FuzzCheck(file.GetItems().GetCount() == 0 && FuzzMovieHost::sLive.empty(), "unresolving left items or handles");
    const std::vector<uint8_t> first = ImageOf(file);

    // The item slots now hold the running counter, which names no constant
    // when the file's constants were not in walk order: then it is refused.
    if (!file.Resolve()) {
        FuzzCheck(ImageOf(file) == first, "a refused image changed");
        return;
    }
    file.Link();
    file.Unresolve();
    FuzzCheck(ImageOf(file) == first, "a second round trip gave other bytes");
    FuzzCheck(file.GetItems().GetCount() == 0 && FuzzMovieHost::sLive.empty(), "unresolving left items or handles");
}

KelWriterMovie EveryType()
{
    KelWriterMovie movie;
    movie.version = '8';
    KelWriterControl place = KelWriterControl::Place(1, 5);
    place.text = "inst";
    place.eventActions = std::vector<KelWriterEventAction>{{1, 0, "Push s:\"ev\"\nPop"}, {2, 13, ""}};
    KelWriterControl sound;
    sound.eType = KelControlType_StartSound;
    sound.nValue = 3;
    KelWriterControl remove;
    remove.eType = KelControlType_RemoveObject2;
    remove.nValue = 1;
    movie.characters[0].frames = {
        {KelWriterControl::DoAction("Push s:\"a\" i:1\nSetVariable"), KelWriterControl::Label("a")},
        {place, KelWriterControl::Label("A")},
        {KelWriterControl::InitAction(5, "Push i:7\nPop"), sound, remove},
    };
    for (const KelCharacterType type :
         {KelCharacterType_Shape, KelCharacterType_Text, KelCharacterType_Sound, KelCharacterType_Bitmap,
          KelCharacterType_Sprite, KelCharacterType_Font, KelCharacterType_Button, KelCharacterType_Morph,
          KelCharacterType_StaticText, KelCharacterType_None, KelCharacterType_Video}) {
        movie.characters.push_back(KelWriterCharacter::Of(type));
    }
    movie.characters[2].initialText = "hi";
    movie.characters[2].variable = "v";
    movie.characters[5].frames = {{KelWriterControl::DoAction("Push f:2.5\nPop")}, {KelWriterControl::Label("end")}};
    movie.characters[6].name = "f";
    movie.characters[6].glyphs = {1, 4};
    KelWriterCharacter& button = movie.characters[7];
    button.buttonRecords = {KelWriterButtonRecord{}};
    button.conditions = {{1, "DefineFunction f (a)\nPush s:\"a\"\nGetVariable\nReturn\nEndFunction"}};
    button.buttonSounds = std::array<int32_t, 4>{3, 0, 3, 0};
    button.hitTestVertices = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f};
    button.hitTestIndices = {0, 1, 2};
    movie.characters[8].nStart = 1;
    movie.characters[8].nEnd = 4;
    movie.characters[9].staticRecords = {KelWriterStaticTextRecord{6, {}, 0, 0, 1, {{{1, 10}}}}};
    movie.characters.emplace_back();
    movie.exports = {{"first", 3}, {"last", 3}, {"tex", 4}, {"__Packages.a", 5}};
    movie.imports = {{"self.kel", "tex", 12}};
    return movie;
}

void WriteSeeds(const std::string& dir)
{
    KelWriterMovie empty;
    KelWriterMovie labels;
    labels.characters[0].frames = {{KelWriterControl::Label("a")}, {}, {KelWriterControl::Label("a")}};
    KelWriterMovie missing;
    missing.characters.emplace_back();
    missing.imports = {{"other.kel", "gone", 1}};
    const struct {
        const char* name;
        KelWriterMovie movie;
    } seeds[] = {{"every-type", EveryType()}, {"empty", empty}, {"labels", labels}, {"missing-import", missing}};
    for (const auto& seed : seeds) {
        KelWrittenMovie written;
        FuzzCheck(KelWriteMovie(seed.movie, written).Ok(), seed.name);
        WriteFuzzSeed(dir, seed.name, FuzzKelMovieInput(written));
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSetUpHeaps();
    // The runtime's blocks come from the host, so a large input cannot exhaust its heap.
    KelTestStartUp(KelInitParmsT(), false, true);
    WriteFuzzSeedsIfAsked(WriteSeeds);
    FuzzMovieHost::Install();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzReader in(data, size);
    const uint32_t imageSize = in.Long();
    if (size < 4 || imageSize > kMaxImage || imageSize > size - 4) return 0;
    const std::vector<uint8_t> image(data + 4, data + 4 + imageSize);
    const std::vector<uint8_t> constFile(data + 4 + imageSize, data + size);
    Run(image, constFile);
    FuzzCheck(FuzzMovieHost::sLive.empty(), "a closed file left host handles");
    KelSharedPtr<KelFile> listed;
    FuzzCheck(gpLoader->GetFileVector(&listed, 1) == 0, "a closed file left its imports listed");
    gpValuesToRelease->ReleaseValues();
    return 0;
}
