# Buying the demo hut from the build catalogue's huts tab and placing it on
# lot 1, on the demo disc in lockstep.
#
# Plays tools/input/buy-hut.txt for 1,640 frames with --trace-actions and
# the funds probe (a new game's family has no money, the hut costs 400):
# the new game into lot 1, button 2 into build and buy, the tools menu's
# huts row, the huts tab and the demo hut accepted into the hut-place tool
# on the recipe of its hut row, the footprint under the pointer and A
# building the hut, paid at once; B leaves the grab tool, build and buy and
# the pause menu. It checks the requests and the tool steps of the trace,
# the funds paid, the hut's five pieces among the lot's drawables, and the
# pictures: the huts row lit, the huts tab, the footprint in green, the
# hut's pieces where it was and the hut standing in live play.
foreach(var VOKS DEMODISC DISC PNGPIXEL INPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "VoksBuyHutRun.cmake needs -D${var}=")
  endif()
endforeach()

include("${CMAKE_CURRENT_LIST_DIR}/VoksGameTrace.cmake")

make_demo_disc()
run_voks(text rc -nomovies -fundsprobe --trace-actions --trace-flow --input "${INPUT}" --host "${DISC}-frames"
         --png-every 10 --frames 1640)
expect_exit_clean("${text}" "${rc}")
if(NOT text MATCHES "funds: frame [0-9]+ paid 1000, funds 0 -> 1000\n")
  message(FATAL_ERROR "the funds probe did not pay the family:\n${text}")
endif()

# Build and buy (28 from live play), the pause menu (26 from 28) and live
# play (10).
expect_lines("${text}" "flow: frame 1[0-9][0-9][0-9] request [^\n]*" "the requests in live play"
  "flow: frame 1201 request 28 from 9"
  "flow: frame 1562 request 26 from 28"
  "flow: frame 1602 request 10 from 26")
# The hut type takes the recipe of its hut row; the tool names no object of
# its own when the hut stands, so only the price and the funds are checked
# on that step.
string(REGEX REPLACE "place: bought object [0-9]+ at tile \\([^)]*\\) direction [0-9]+ " "place: bought " text
       "${text}")
expect_lines("${text}" "build/buy: [^\n]*" "build and buy's steps"
  "build/buy: frame 1201 opened, funds 1000"
  "build/buy: frame 1342 tools menu: cat_tab_huts"
  "build/buy: frame 1377 hut tool for type 0x82C66B05 recipe 0x57F67D7A"
  "build/buy: frame 1461 place: bought for 400, funds 1000 -> 600"
  "build/buy: frame 1461 grab tool"
  "build/buy: frame 1521 grab: exit"
  "build/buy: frame 1562 left, funds 600")
# The lot's 40 objects and the hut's five pieces; bought, not crafted, the
# hut leaves the family's first things alone.
if(NOT text MATCHES "live play: 45 object drawables, 4 person drawables\n")
  message(FATAL_ERROR "the hut's pieces are not on the lot:\n${text}")
endif()
if(NOT text MATCHES "live play: family tokens 74 x1 73 x3 301 x2\n")
  message(FATAL_ERROR "the family's things changed:\n${text}")
endif()

# Pictures, every 10th frame.
expect_colour(1331 250,333 207 160 30 "the tools menu's huts row lit")
expect_colour(1361 80,77 102 220 110 "the huts tab's title icon")
expect_colour(1451 300,300 0 210 0 "the footprint in green where the catalogue was")
expect_colour(1451 500,350 0 210 0 "the footprint in green")
expect_colour(1471 500,350 213 185 33 "a wall piece of the hut standing where the footprint was")
expect_colour(1471 300,300 43 141 30 "the ground inside the hut, the footprint gone")
expect_colour(1611 500,506 213 185 33 "the hut standing in live play")
