// Timelines that would nest clips without end: a sprite placing itself, two
// sprites placing each other, a button whose state shows the button, and a
// chain of sprites deeper than the bound. Loaded and played as the game
// plays them, each stops nesting where the display list refuses the
// placement, and the main timeline plays on.
#include "target/external/kel/source/Kel/Display/KelDisplayList.h"
#include "tests/target/external/kel/KelLinkFixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using KelClipNestingTest = KelLinkTest;

// How deep clips and buttons nest below handle.
int Nesting(const KelCIH* handle)
{
    const KelDisplayList* const children = handle->getDisplayList();
    int deepest = 0;
    if (children == nullptr) return 0;
    for (const KelCIH* p = children->GetFirst(); p != nullptr; p = p->pNext) {
        if (p->getDisplayList() != nullptr) deepest = std::max(deepest, 1 + Nesting(p));
    }
    return deepest;
}

// The main timeline places character 1 at depth 1, then traces "on" in its
// second frame; the characters from 1 on are the given ones.
KelWriterMovie Nested(const std::vector<KelWriterCharacter>& characters)
{
    KelWriterMovie movie = TracingMovie({"start", "on"});
    movie.characters[0].frames[0].push_back(KelWriterControl::Place(1, 1));
    movie.characters.insert(movie.characters.end(), characters.begin(), characters.end());
    return movie;
}

KelWriterCharacter Placing(std::vector<int32_t> characters)
{
    KelWriterCharacter sprite = KelWriterCharacter::Of(KelCharacterType_Sprite);
    sprite.frames.resize(1);
    int32_t depth = 1;
    for (const int32_t character : characters) sprite.frames[0].push_back(KelWriterControl::Place(depth++, character));
    return sprite;
}

TEST_F(KelClipNestingTest, ATimelineThatWouldNestWithoutEndStopsAtTheRefusedPlacement)
{
    KelWriterCharacter button = KelWriterCharacter::Of(KelCharacterType_Button);
    KelWriterButtonRecord itself;
    itself.nCharacter = 1;
    button.buttonRecords = {itself};
    std::vector<KelWriterCharacter> chain;
    const int32_t links = kKelMaxClipNesting + 6;
    for (int32_t n = 1; n < links; ++n) chain.push_back(Placing({n + 1}));
    chain.push_back(Placing({}));

    const struct {
        const char* name;
        std::vector<KelWriterCharacter> characters;
        int nesting;
    } cases[] = {
        // The sprite is placed by the main timeline; twice in itself, its own placements are refused.
        {"a sprite placing itself twice", {Placing({1, 1})}, 1},
        {"two sprites placing each other", {Placing({2}), Placing({1})}, 2},
        {"a button showing itself", {button}, 1},
        {"a chain deeper than the bound", chain, kKelMaxClipNesting},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Offer("nest", Nested(c.characters));
        KelLoadAnimation("nest", "_level0");
        for (int i = 0; i < 3; ++i) KelUpdate(33);
        ASSERT_NE(Playing(0), nullptr);
        EXPECT_EQ(Nesting(levels[0]), c.nesting);
        EXPECT_NE(std::find(LinkHost::sTraces.begin(), LinkHost::sTraces.end(), "on"), LinkHost::sTraces.end())
            << "the main timeline plays on";
        KelLoadAnimation("", "_level0");
        KelUpdate(33);
        LinkHost::sTraces.clear();
    }
}

}  // namespace
