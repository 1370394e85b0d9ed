# Crafting the demo hut from the pause menu's plans and placing it on lot 1,
# on the demo disc in lockstep.
#
# Plays tools/input/craft-hut.txt for 1,700 frames with --trace-flow over a
# disc whose family holds the hut's stones and sticks: the new game into
# lot 1, the pause button, the pause menu's plans (request 44), the shelter
# row and its crafting screen, the hut accepted, the hut-place tool's
# footprint under the pointer and A building the hut; a second later the
# plan is paid and the list comes back; B closes it, B backs out of the
# plans to the pause menu (26) and B returns to live play (10). It checks
# the requests and the crafting steps of the trace, the hut's five pieces
# among the lot's drawables and the family's tokens all spent, and the
# pictures: the plans menu's shelter row lit, the crafting screen with the
# hut, the list gone and the footprint in green while placing, the hut's
# pieces where the footprint was, the list back with nothing held, and the
# hut standing in live play. It writes the trace with a digest of every
# written frame to TRACE for the comparison of two runs.
foreach(var VOKS DEMODISC DISC PNGPIXEL INPUT TRACE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "VoksCraftHutRun.cmake needs -D${var}=")
  endif()
endforeach()

include("${CMAKE_CURRENT_LIST_DIR}/VoksGameTrace.cmake")

make_demo_disc(--with-hut-resources)
run_voks(text rc -nomovies --trace-flow --input "${INPUT}" --host "${DISC}-frames" --png-every 10 --frames 1700)
expect_exit_clean("${text}" "${rc}")
expect_lines("${text}" "live mode initialised at frame [0-9]+" "live play's starts"
  "live mode initialised at frame 970")

# The pause menu (26 from 9), its plans (44), back to the pause menu (26
# from 44) and to live play (10).
expect_lines("${text}" "flow: frame 1[0-9][0-9][0-9] request [^\n]*" "the requests in live play"
  "flow: frame 1042 request 26 from 9"
  "flow: frame 1102 request 44 from 26"
  "flow: frame 1562 request 26 from 44"
  "flow: frame 1622 request 10 from 26")
# The hut goes to placement with the hut-place tool on its recipe, stands,
# and is paid one second (50 frames and one) later.
expect_lines("${text}" "crafting: [^\n]*" "the crafting steps"
  "crafting: frame 1282 plan 244 goes to placement"
  "crafting: frame 1307 hut-place tool for recipe 0x57F67D7A"
  "crafting: frame 1401 plan 244 stands"
  "crafting: frame 1452 plan 244 placed and paid")
# The lot's 40 objects and the hut's five pieces; the four stones and six
# sticks all spent, the family's first things (a tool, seeds and apples)
# kept.
if(NOT text MATCHES "live play: 45 object drawables, 4 person drawables\n")
  message(FATAL_ERROR "the hut's pieces are not on the lot:\n${text}")
endif()
if(NOT text MATCHES "live play: family tokens 74 x1 73 x3 301 x2\n")
  message(FATAL_ERROR "the family still holds tokens:\n${text}")
endif()

# Pictures, every 10th frame.
expect_colour(1171 400,95 207 160 30 "the plans menu's shelter row lit")
expect_colour(1171 333,95 101 244 117 "the shelter row's icon")
expect_colour(1171 130,45 248 103 114 "the plans menu's title icon")
expect_colour(1251 300,450 31 58 103 "the crafting screen's panel")
expect_colour(1251 75,113 219 191 109 "the hut's icon in the first cell")
expect_colour(1391 300,300 0 210 0 "the footprint in green where the list was")
expect_colour(1391 500,350 0 210 0 "the footprint in green")
expect_colour(1411 500,350 228 210 38 "a wall piece of the hut standing where the footprint was")
expect_colour(1411 320,380 43 140 32 "the ground inside the hut, the footprint gone")
expect_colour(1471 44,110 207 160 30 "the list back, on the hut's cell")
expect_colour(1521 110,450 47 56 71 "the plans menu back once the list is closed")
expect_colour(1691 500,350 228 219 206 "the hut standing in live play")

# Two runs must print alike and write the same frames.
write_run_trace("${text}")
