#include "tools/DemoBootScreens.h"

#include "target/game/EGlobal.h"
#include "target/game/GameData.h"
#include "target/game/statemachine/BootPictures.h"
#include "target/game/statemachine/LanguageSel.h"
#include "target/game/statemachine/StartScreenStateMachine.h"
#include "tools/DatasetWriter.h"
#include "tools/QuickdataImageBuilder.h"
#include "tools/ShaderWriter.h"
#include "tools/UIStringTablesWriter.h"

#include <string>

namespace {

// A picture the frames show as its own colour.
WriteStatus AddPicture(std::vector<ResourceEntry>& entries, const std::string& name, uint32_t id, float r, float g,
                       float b)
{
    ShaderFields f;
    f.passes.resize(1);
    f.diffuse[0] = r;
    f.diffuse[1] = g;
    f.diffuse[2] = b;
    std::vector<uint8_t> bytes;
    if (WriteStatus s = BuildShaderEntry(name, f, bytes); !s.Ok()) return s;
    entries.push_back({"shaders", name, std::move(bytes), id});
    return WriteStatus::Success();
}

WriteStatus AddPictures(std::vector<ResourceEntry>& entries)
{
    for (uint32_t lang = 0; lang < BootPictures::kWarningLanguages; ++lang) {
        for (uint32_t page = 0; page < 2; ++page) {
            for (const bool wide : {false, true}) {
                const std::string name =
                    "boot-warning-" + std::to_string(lang) + (page ? "b" : "a") + (wide ? "w" : "");
                const float shade = page ? 0.3f : 0.6f;
                if (WriteStatus s =
                        AddPicture(entries, name, BootPictures::WarningByIndex(lang, page, wide), shade, shade, 0.1f);
                    !s.Ok())
                    return s;
            }
        }
    }
    for (uint32_t lang = 0; lang < BootPictures::kNunchukLanguages; ++lang) {
        for (const bool wide : {false, true}) {
            const std::string name = "boot-nunchuk-" + std::to_string(lang) + (wide ? "w" : "");
            if (WriteStatus s = AddPicture(entries, name, BootPictures::NunchukByIndex(lang, wide), 0.1f, 0.5f, 0.2f);
                !s.Ok())
                return s;
        }
    }
    for (uint32_t row = 0; row < uint32_t(LanguageSel::kNumLanguages); ++row) {
        const std::string name = "boot-flag-" + std::to_string(row);
        if (WriteStatus s = AddPicture(entries, name, BootPictures::LanguageFlag(row), 0.2f, 0.2f, 0.8f); !s.Ok())
            return s;
    }
    const struct {
        const char* name;
        uint32_t id;
        float r, g, b;
    } singles[] = {
        {"boot-studio-logo", BootPictures::kStudioLogo, 0.8f, 0.8f, 0.8f},
        {"boot-title", StartScreenStartState::kBackgroundId, 0.2f, 0.6f, 0.9f},
        {"boot-highlight", LanguageSel::kHighlightShaderId, 1.0f, 1.0f, 1.0f},
        {"boot-product-logo", GameData::kDefaultLogoID, 0.9f, 0.7f, 0.2f},
    };
    for (const auto& p : singles) {
        if (WriteStatus s = AddPicture(entries, p.name, p.id, p.r, p.g, p.b); !s.Ok()) return s;
    }
    return WriteStatus::Success();
}

WriteStatus AddInterfaceTexts(std::vector<ResourceEntry>& entries)
{
    QuickdataImageBuilder texts;
    texts.SetImageName("boot-texts");
    texts.SetLanguageCount(1);
    AddNewUIStringsTable(texts, {{"press_start_ngc", u"Press START"},
                                 {"loading_please_wait", u"Loading, please wait"},
                                 {"deprecated_string_message", u"?"}});
    std::vector<uint8_t> bytes;
    if (WriteStatus s = texts.Build(bytes); !s.Ok()) return s;
    entries.push_back({"quickdatas", "boot-texts", std::move(bytes), EGlobal::kPelmoUiDataID});

    QuickdataImageBuilder names;
    names.SetImageName("boot-languages");
    names.SetLanguageCount(1);
    AddLanguageNamesTable(names, {u"English", u"Fran\u00e7ais", u"Deutsch", u"Espa\u00f1ol", u"Italiano", u"Nederlands",
                                  u"", u"", u"", u"", u"", u"Svenska"});
    if (WriteStatus s = names.Build(bytes); !s.Ok()) return s;
    entries.push_back({"quickdatas", "boot-languages", std::move(bytes), EGlobal::kUiDataID});
    return WriteStatus::Success();
}

}  // namespace

WriteStatus BuildBootScreenEntries(std::vector<ResourceEntry>& entries)
{
    if (WriteStatus s = AddPictures(entries); !s.Ok()) return s;
    if (WriteStatus s = AddInterfaceTexts(entries); !s.Ok()) return s;
    // The globals: a dataset whose member the main menu's entry needs only
    // to be loaded.
    ShaderFields white;
    white.passes.resize(1);
    std::vector<uint8_t> member;
    if (WriteStatus s = BuildShaderEntry("globals-white", white, member); !s.Ok()) return s;
    std::vector<uint8_t> dataset;
    if (WriteStatus s = BuildDatasetEntry("globals", {{"shaders", "globals-white", member, {}}}, dataset); !s.Ok())
        return s;
    entries.push_back({"datasets", "globals", std::move(dataset), EGlobal::kGlobalsDatasetID});
    return WriteStatus::Success();
}
