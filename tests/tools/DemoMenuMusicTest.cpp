// The demo disc's music: the nine named streams the menus ask for and a
// stream under each song's id, each a whole stream entry (header, then data
// in 32-byte steps the header counts exactly) at the demo rate, and no two
// alike.
#include "common/engine/ngc/sDSPADPCM.h"
#include "target/game/ui/targets/MSSMusicIDs.h"
#include "tools/DemoDisc.h"
#include "tools/DemoMenuMusic.h"
#include "tools/DspAdpcm/DemoSamples.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(DemoMenuMusicTest, TheDiscCarriesAWholeStreamUnderEachMenusNameAndEachSongsIdEachItsOwn)
{
    std::vector<ResourceEntry> entries;
    ASSERT_TRUE(BuildDemoDiscEntries(entries).Ok());
    std::set<std::string> names;
    std::set<uint32_t> ids;
    std::set<std::vector<uint8_t>> payloads;
    for (const ResourceEntry& e : entries) {
        if (e.kind != "audiostreams") continue;
        SCOPED_TRACE(e.name);
        names.insert(e.name);
        ids.insert(ResourceEntryId(e));
        payloads.insert(e.payload);
        ASSERT_GT(e.payload.size(), kDSPADPCMHeaderSize);
        const sDSPADPCM header(e.payload.data());
        const size_t data = e.payload.size() - kDSPADPCMHeaderSize;
        EXPECT_EQ(data % 32, 0u);
        EXPECT_EQ(header.Get<sDSPADPCMLayout::num_adpcm_nibbles>(), data * 2);
        EXPECT_EQ(header.Get<sDSPADPCMLayout::sample_rate>(), kDemoSampleRate);
    }
    std::set<std::string> wanted;
    for (const DemoTune& tune : kDemoMenuTunes) wanted.insert(tune.name);
    for (const std::string& name : wanted) EXPECT_EQ(names.count(name), 1u) << name;
    size_t songs = 0;
    for (const auto& genre : gMSSMusicIDs) {
        for (const uint32_t id : genre) {
            if (id == 0) continue;
            ++songs;
            EXPECT_EQ(ids.count(id), 1u) << std::hex << id;
        }
    }
    EXPECT_EQ(songs, 26u);
    EXPECT_EQ(names.size(), wanted.size() + songs) << "nothing else";
    EXPECT_EQ(payloads.size(), names.size()) << "every tune distinct";
    EXPECT_EQ(wanted.count("music_menu_theme_loop"), 1u);
}

}  // namespace
