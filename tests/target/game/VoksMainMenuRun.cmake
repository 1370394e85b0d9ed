# The main menu, on the demo disc in lockstep: tools/input/main-menu.txt for
# 3,590 frames. The menu over the islands opens on continue; down twice and A
# show the credits, whose text scrolls up through the box, fading at its top,
# until the demo's credits movie ends them and the menu shows again on
# "credits"; up, A and "yes" start a new game, which goes through the family
# screen (done, its first person to play first, "yes") and the save question
# into live play on lot 1. It checks the menu's choices and the flow in the
# trace, the pictures of each step, the exit, and writes the trace with a
# digest of every written frame to TRACE for the comparison of two runs.
foreach(var VOKS DEMODISC DISC PNGPIXEL INPUT TRACE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "VoksMainMenuRun.cmake needs -D${var}=")
  endif()
endforeach()

include("${CMAKE_CURRENT_LIST_DIR}/VoksGameTrace.cmake")
make_demo_disc()

set(VOKS_FAMILY_SCREEN ON)
run_voks(text rc -nomovies --input "${INPUT}" --host "${DISC}-frames" --png-every 10 --frames 3590)
expect_exit_clean("${text}" "${rc}")

# The menu's choices, each once, in the script's order: the credits at the
# A of frame 740 and their end twelve seconds on, the new game's question at
# the A of 1420 and its "yes" (request 33, the memory-card manager).
expect_lines("${text}" "MMU: [^\n]*" "the menu's choices took another way"
  "MMU: credits at frame 742" "MMU: credits over at frame 1355" "MMU: new game asked at frame 1422"
  "MMU: new game at frame 1480, request 33")
expect_lines("${text}" "VOKS: (back in )?state [0-9]+" "the game flow took another way"
  "VOKS: state 1" "VOKS: state 200" "VOKS: state 2" "VOKS: state 3" "VOKS: state 4" "VOKS: state 5"
  "VOKS: state 6" "VOKS: state 7" "VOKS: state 8" "VOKS: state 9" "VOKS: state 10" "VOKS: state 12"
  "VOKS: state 11" "VOKS: back in state 12" "VOKS: state 13" "VOKS: state 18" "VOKS: back in state 13")
if(NOT text MATCHES "live mode initialised at frame 3260:")
  message(FATAL_ERROR "live play did not start at frame 3260:\n${text}")
endif()
if(NOT text MATCHES "live play: selected person [0-9]+ \\(neighbour 1\\)")
  message(FATAL_ERROR "no selected person of family 1:\n${text}")
endif()

# The frames are 512 high where the movies are 448: a movie's y is 8/7 of
# it here. The menu's buttons lie at the left, the islands' scene beside
# them (its lots green under the turning light).
set(highlight 207 160 30)
set(plain 90 90 90)
set(credits_background 15 24 39)
expect_colour(691 210,250 ${highlight} "the menu opened on continue")
expect_colour(691 210,310 ${plain} "the new game's button, not highlighted")
expect_colour(691 320,200 46 111 32 "a lot of the islands beside the menu")
# The credits over everything: their backdrop, the first line's "V" bright
# in the middle of the box, then faded near its top.
expect_colour(1001 60,300 ${credits_background} "the credits' backdrop")
expect_colour(1001 305,245 250 255 255 "the credits' first line in the middle of the box")
expect_colour(1201 305,98 74 83 96 "the credits' first line faded near the top of the box")
# Back on the menu, on credits; then the new game's question over it.
expect_colour(1391 210,370 ${highlight} "the menu back on credits")
expect_colour(1391 210,250 ${plain} "continue, not highlighted")
expect_colour(1391 320,200 59 145 44 "the islands again behind the menu")
expect_colour(1441 200,320 32 58 106 "the new game's question over the menu")
# The selector over the stage boat: the green marker over the last person
# (slot 3, right of the deck) at its start, over slot 0 after the right.
set(marker 40 254 57)
set(no_marker 0 0 0)
expect_colour(1661 478,30 ${marker} "the marker over the person the selector starts on")
expect_colour(1661 405,30 ${no_marker} "no marker over slot 0 before the right")
expect_colour(1691 405,30 ${marker} "the marker over slot 0 after the right")
expect_colour(1691 478,30 ${no_marker} "no marker left over slot 3")
# Live play on lot 1, under rain (the family screen seeds the random numbers
# the weather draws): the grey sky, the hut's wall and the selected person.
expect_colour(3291 320,40 61 91 129 "the sky in live play")
expect_colour(3291 230,260 133 20 17 "the hut's wall in live play")
expect_colour(3291 320,300 133 27 24 "the selected person's everyday red shirt")
# "No" to the save question: nothing was written to the internal memory.
file(GLOB saved "${DISC}-frames/nand/*")
if(saved)
  message(FATAL_ERROR "the internal memory was written: ${saved}")
endif()

# Two runs must print alike and write the same frames.
write_run_trace("${text}")
