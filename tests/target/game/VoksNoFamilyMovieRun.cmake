# A new game on a disc without the family screen's movie, in lockstep:
# tools/input/whole-game.txt (INPUT) up to the new game's "yes". The main
# menu names the missing movie and keeps the game: no family creation, no
# request, and the menu over the islands after it.
foreach(var VOKS DEMODISC DISC PNGPIXEL INPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "VoksNoFamilyMovieRun.cmake needs -D${var}=")
  endif()
endforeach()

include("${CMAKE_CURRENT_LIST_DIR}/VoksGameTrace.cmake")

set(VOKS_FAMILY_SCREEN ON)
make_demo_disc(--without-movie CAF)
run_voks(text rc -nomovies --trace-flow --input "${INPUT}" --host "${DISC}-frames" --png-every 10 --frames 880)
expect_exit_clean("${text}" "${rc}")
expect_lines("${text}" "(MMU: [^\n]*|VOKS: state 1[0-3][^\n]*|flow: frame [0-9]+ request [^\n]*)"
  "the new game went on without the family screen's movie"
  "MMU: new game asked at frame 722"
  "MMU: new game at frame 780 stays on the menu: the disc has no movie CAF for the family screen")

# The main menu still up: its panel, its new-game plate and an island.
expect_colour(871 140,420 31 58 103 "the main menu's panel")
expect_colour(871 137,308 90 90 90 "the main menu's new-game plate")
expect_colour(871 320,175 59 146 44 "an island beside the main menu")
