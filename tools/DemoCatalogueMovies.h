// The demo disc's build screens: "BBH", the build and buy heads-up display,
// a strip along the bottom with the tool's icon and name ("getloc:BBH_mode"),
// the five button icons ("BBH_swficon_0" to "_4"), the item's picture, the
// price ("getloc:BBH_price") and the money ("uidb:s:glims"), the whole
// screen clip "BBH" hidden until the panel shows and fades it in; "CAT", the
// catalogue shared by the build catalogue, the inventory, food and the
// shops, a panel with its title, the 25 grid slots, the selection's
// picture, name, description and price line, four rating icons and the
// money, hidden until "catShow", which answers "CAT_ShowCallback", and
// "catHide" "CAT_HideCallback"; while it shows, its cells take the focus,
// select (the first cell before any has had the focus) and cancel
// ("CAT_Cancel"), and it asks for every slot's picture ("CAT_ShadToItem"
// "n,n") as it shows; shown over the food panel ("FCI"), the focus crosses
// to the screen taking the input; a screen answering "CAT_InitVisible" 1
// shows from the start, and one answering "CAT_NewInv" 1 (the inventory)
// takes the next tab ("CAT_CurrTab") on 'c', a key the cells leave
// alone, the focus back to none and the tab's slots asked again;
// "BBS", the sections menu shared by the
// catalogue and the plans, its title and two sections of picture slots
// ("BBS_icn_0_00" to "_0_11" and "_1_00" to "_1_06") on buttons whose focus
// writes "BBS_Hilite" ("section_index") and whose press "BBS_Hit", cancel
// "BBS_Cancel", reading "BBS_config", "BBS_iniSelect" and "BBS_noTitle"
// and reporting "kestu_catalog_sections_ready" once it has loaded. Every
// element is registered with the root by name, so the screens' layouts and
// tweens reach it; the texts are asked again every other frame.
//
// Another screen of the catalogue movie (food, the inventory, a shop) gets
// the same movie: it answers the "CAT_" names it reads (DemoCATFields and
// DemoCATPictures list them) and calls "catShow" and "catHide".
#pragma once

#include "tools/BigWriter.h"
#include "tools/ResourceTreeWriter.h"
#include "tools/ScreenMovieBuilder.h"
#include "tools/UIStringTablesWriter.h"
#include "tools/WriteStatus.h"

#include <vector>

// The heads-up display's strip, in the movie's 640 x 448 pixels.
constexpr float kDemoBBHTop = 392.0f;
constexpr float kDemoBBHHeight = 56.0f;
constexpr uint32_t kDemoBBHColour = 0xFF203040u;
// Where the tool's icon, its name, the price and the money lie on it.
constexpr ScreenMoviePlace kDemoBBHToolIcon{48.0f, 396.0f};
constexpr ScreenMoviePlace kDemoBBHMode{104.0f, 404.0f};
constexpr ScreenMoviePlace kDemoBBHItem{312.0f, 396.0f};
constexpr ScreenMoviePlace kDemoBBHPrice{368.0f, 404.0f};
constexpr ScreenMoviePlace kDemoBBHMoney{496.0f, 404.0f};
constexpr float kDemoBBHIconSize = 48.0f;

// The catalogue's texts and picture slots, each at its place.
std::vector<ScreenMovieField> DemoCATFields();
std::vector<ScreenMoviePicture> DemoCATPictures();
// The grid's 25 cells, "b0_0" to "b4_4" (column, row), each a button round
// its picture slot "CAT_item00" ... "CAT_item24": the focus arriving writes
// "CAT_Hi" with the cell's number, select "CAT_Accept".
std::vector<ScreenMovieButton> DemoCATCellButtons();

WriteStatus BuildDemoBBHFiles(const char* base, std::vector<BigMemberFile>& files);
WriteStatus BuildDemoCATFiles(const char* base, std::vector<BigMemberFile>& files);
WriteStatus BuildDemoBBSFiles(const char* base, std::vector<BigMemberFile>& files);
// The tabs', tools' and panel's pictures, one colour each, under their
// screens' ids; an id the entries already hold is left to them.
WriteStatus AddDemoCataloguePictures(std::vector<ResourceEntry>& entries);

// The texts the panels ask for: the money with its mark, the tools' names,
// the tabs' titles and the sell and delete questions.
std::vector<UIStringEntry> DemoCatalogueRows();
std::vector<UIStringEntry> DemoCataloguePDARows();
