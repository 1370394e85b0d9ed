/*
 * Exercises a grid of keys that are given as colon-separated text and picked by a pointer
 * position. A pick that changes the selection goes out either to a response handler or, by
 * function name, to the movie in the global viewer. The cases cover the parsing, the capacity, the
 * picking with its change-only reports, and the calls the movie receives. The last one needs the
 * viewer and the call watcher in place before the pointer moves.
 */
#include "target/game/interactor/WiiMoteToGridInteractor.h"

#include "target/game/app/KelViewer.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/simulator/objectdata/Globs.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

using InteractorModule::GridInteractorResponseHandler;
using InteractorModule::MenuItemPosition;
using InteractorModule::WiiMoteToGridInteractor;

namespace {

struct CountingHandler : GridInteractorResponseHandler {
    void HandleResponse() override { ++calls; }
    int calls = 0;
};

// Gathers a key's numbers in the order the text gives them, so one comparison covers all six.
std::array<int32_t, 6> Data(const MenuItemPosition& key)
{
    return {key.x(), key.y(), key.row(), key.column(), key.width(), key.height()};
}

TEST(GridInteractorTest, KeyTextFillsTheNumbersItHasAndZeroesTheRest)
{
    const struct {
        const char* text;
        std::array<int32_t, 6> data;
    } cases[] = {
        {"10:20:1:2", {10, 20, 1, 2, 0, 0}},
        {"1:2:3:4:5:6", {1, 2, 3, 4, 5, 6}},
        {"-5:7", {-5, 7, 0, 0, 0, 0}},
        {"", {0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        WiiMoteToGridInteractor grid(1, nullptr, nullptr, nullptr);
        grid.AddKey(c.text);
        EXPECT_EQ(Data(grid.GetKey(0)), c.data) << c.text;
        EXPECT_TRUE(grid.GetKey(0).bValid) << c.text;
    }
}

TEST(GridInteractorTest, FullGridIgnoresFurtherKeys)
{
    WiiMoteToGridInteractor grid(1, nullptr, nullptr, nullptr);
    grid.AddKey("1:1:0:0");
    grid.AddKey("9:9:9:9");
    EXPECT_EQ(grid.GetKey(0).x(), 1);
    // Resizing drops the keys held, so they have to be added again afterwards.
    grid.SetMaxItems(2);
    EXPECT_FALSE(grid.GetKey(0).bValid);
}

TEST(GridInteractorTest, PointerPicksTheKeyUnderItAndReportsOnlyChanges)
{
    CountingHandler handler;
    WiiMoteToGridInteractor grid(4, nullptr, &handler, nullptr);
    grid.AddKey("0:0:0:0:10:10");
    grid.AddKey("10:0:0:1:10:10");
    // Its width and height parse as 0, and the default set after it was added still applies: with
    // 10 by 10 the pointer at (5, 15) hits it.
    grid.AddKey("0:10:1:0");  // sized by the grid's default
    grid.SetSizeX(10);
    grid.SetSizeY(10);
    const struct {
        EVec2 cursor;
        int32_t row, column, calls;
    } steps[] = {
        {{15.0f, 5.0f}, 0, 1, 1},
        {{16.0f, 6.0f}, 0, 1, 1},  // same key: nothing
        {{5.0f, 15.0f}, 1, 0, 2},
        {{5.0f, 25.0f}, 1, 0, 2},  // below every key: no pick, no deselect function
        {{5.0f, 5.0f}, 0, 0, 3},
    };
    for (const auto& s : steps) {
        grid.FindKeyByCursorIntersection(s.cursor);
        EXPECT_EQ(grid.GetSelectedRow(), s.row) << s.cursor.x << "," << s.cursor.y;
        EXPECT_EQ(grid.GetSelectedColumn(), s.column) << s.cursor.x << "," << s.cursor.y;
        EXPECT_EQ(handler.calls, s.calls) << s.cursor.x << "," << s.cursor.y;
    }
    // The selection stands at row 0, column 0. With the row invalid, the key at column 1 is no
    // longer picked and the column stays 0.
    grid.ValidateRow(0, false);
    grid.FindKeyByCursorIntersection(EVec2{15.0f, 5.0f});
    EXPECT_EQ(grid.GetSelectedColumn(), 0);
}

// Global because the watcher is a plain function with no object to write to; the test empties it
// first.
std::vector<std::string> g_movieCalls;

void RecordCall(const char* name, int32_t count, const char* const* args)
{
    std::string call = name;
    for (int32_t i = 0; i < count; ++i) call += std::string(" ") + args[i];
    g_movieCalls.push_back(call);
}

TEST(GridInteractorTest, MovieHearsTheSelectionAsColumnThenRowAndOneDeselectWhenThePointerLeaves)
{
    KelViewer viewer;
    EGlobal* const g = GetULMGlobals();
    KelViewer* const savedViewer = g->_pKelViewer;
    g->_pKelViewer = &viewer;
    KelViewer::s_callWatcherForHost = RecordCall;
    g_movieCalls.clear();

    WiiMoteToGridInteractor grid(2, "KeySelect", nullptr, "KeyDeselectAll");
    grid.AddKey("0:0:0:0:10:10");
    grid.AddKey("0:10:3:1:10:10");
    grid.FindKeyByCursorIntersection(EVec2{5.0f, 15.0f});
    grid.FindKeyByCursorIntersection(EVec2{50.0f, 50.0f});
    grid.FindKeyByCursorIntersection(EVec2{60.0f, 60.0f});

    // The viewer is a local, so the global is put back before the test ends.
    KelViewer::s_callWatcherForHost = nullptr;
    g->_pKelViewer = savedViewer;
    EXPECT_EQ(g_movieCalls, (std::vector<std::string>{"KeySelect 1 3", "KeyDeselectAll"}));
    // After the deselect, row and column match neither key, (0, 0) or (3, 1).
    EXPECT_EQ(grid.GetSelectedRow(), 2);
    EXPECT_EQ(grid.GetSelectedColumn(), 2);
}

}  // namespace
