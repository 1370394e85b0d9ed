# The game's boot on the demo disc, run whole in lockstep. MODE boot plays
# tools/input/boot.txt for 900 frames (18 s) and checks the trace: Init's
# steps and the four machines, the game flow's states 1, 200, 2, then 3 to 7
# in one update, then 8 with the hub's defaults run on the background
# thread over a built world and the stage timing "Startup", then the main
# menu (state 9),
# the shut-down in reverse and exit 0; it writes the trace to TRACE for the
# comparison of two runs. Its frames, written as PNGs, show at named pixels
# the warning's page A, the language menu's flags and names over the title
# (the chosen name orange, the others white), the nunchuk picture, the start screen's product logo and the
# loading screen's iris; the same script without -nomovies then shows the
# maker's logo for its 3 s. MODE pages runs with
# no input and checks that the warning's page B, shown from 5 s, is not A.
foreach(var VOKS DEMODISC DISC PNGPIXEL MODE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "VoksBootRun.cmake needs -D${var}=")
  endif()
endforeach()

include("${CMAKE_CURRENT_LIST_DIR}/VoksGameTrace.cmake")

file(REMOVE_RECURSE "${DISC}" "${DISC}-frames")
file(MAKE_DIRECTORY "${DISC}-frames")
execute_process(COMMAND "${DEMODISC}" "${DISC}" RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "voks-demodisc failed: ${rc}")
endif()

if(MODE STREQUAL "pages")
  run_voks(text rc -nomovies --host "${DISC}-frames" --png-every 100 --frames 320)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "voks exited with ${rc}:\n${text}")
  endif()
  # Page A until 5 s, page B from 5 s to 10 s: yellow in a red frame, then
  # blue in a white one.
  expect_colour(201 550,360 230 200 30 "the warning's page A")
  expect_colour(201 4,4 200 30 30 "page A's frame")
  expect_colour(301 550,360 40 70 200 "the warning's page B")
  expect_colour(301 4,4 240 240 240 "page B's frame")
  return()
endif()

if(NOT DEFINED SCRIPT OR NOT DEFINED TRACE)
  message(FATAL_ERROR "VoksBootRun.cmake needs -DSCRIPT= and -DTRACE= for MODE boot")
endif()
run_voks(text rc -nomovies --input "${SCRIPT}" --host "${DISC}-frames" --png-every 25 --frames 900)
file(WRITE "${TRACE}" "${text}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "voks exited with ${rc}:\n${text}")
endif()
expect_in_order("${text}" "start-up, the main menu and shut-down"
  ${VOKS_STARTUP_TRACE} "app: home button menu allowed after 2.42 s, frame 121" "app: shutdown" "app: shutdown done")
expect_lines("${text}" "(VOKS: state [0-9]+|BG: [^\n]*|Stage timing [^\n]*)" "the game flow took another way"
  "VOKS: state 1" "VOKS: state 200" "VOKS: state 2" "VOKS: state 3" "VOKS: state 4" "VOKS: state 5"
  "VOKS: state 6" "VOKS: state 7" "VOKS: state 8" "BG: hub defaults on the background thread, world built"
  "Stage timing \"Startup\"" "VOKS: state 9")
# B is taken at 1.5 s and the warning fades for 0.5 s; the pass-through
# states all run in the update that leaves the nunchuk screen; start is
# taken at frame 535, and the loading screen fades in before state 8.
foreach(entry "200 at frame 105" "3 at frame 278" "7 at frame 278")
  if(NOT text MATCHES "VOKS: state ${entry}\n")
    message(FATAL_ERROR "no \"VOKS: state ${entry}\":\n${text}")
  endif()
endforeach()
string(REGEX MATCH "VOKS: state 8 at frame ([0-9]+)" _ "${text}")
if(CMAKE_MATCH_1 LESS 536)
  message(FATAL_ERROR "state 8 began at frame ${CMAKE_MATCH_1}, before start was pressed")
endif()
if(NOT text MATCHES "console threads left: 0\n")
  message(FATAL_ERROR "a console thread outlived the run:\n${text}")
endif()
# No logo under -nomovies; the loading screen's iris loads its movie, closes
# over the start screen before state 8 and opens over the main menu.
if(text MATCHES "OVL: ")
  message(FATAL_ERROR "a logo under -nomovies:\n${text}")
endif()
expect_lines("${text}" "(VOKS: state [89]|TIR: [A-Za-z_]+) at frame [0-9]+" "the iris took another way"
  "TIR: TIR_exists at frame 539" "TIR: TIR_Loaded at frame 539" "TIR: TIR_TransInDone at frame 564"
  "VOKS: state 8 at frame 565" "VOKS: state 9 at frame 569" "TIR: TIR_exists at frame 571"
  "TIR: TIR_Loaded at frame 571" "TIR: TIR_TransOutDone at frame 596")

expect_colour(51 550,360 230 200 30 "the warning's page A")
expect_colour(51 4,4 200 30 30 "page A's frame")
# The rows are centred 0.08 apart from y 0.15, the flags on x 0.25 and the
# names on x 0.43 of the 640 x 512 frame.
expect_colour(126 171,76 200 40 160 "the language menu's first flag")
expect_colour(126 248,70 253 197 66 "the chosen first name's orange")
expect_colour(126 244,318 255 255 255 "the seventh name's white")
expect_colour(126 600,400 40 150 230 "the title behind the language menu")
expect_colour(226 550,360 30 140 60 "the nunchuk picture")
expect_colour(526 428,275 230 170 40 "the start screen's product logo")
expect_colour(526 600,450 40 150 230 "the start screen's title")
expect_colour(551 320,255 0 0 0 "the iris half closed")
expect_colour(551 600,450 40 150 230 "the start screen's title outside the iris")

# The same script without -nomovies, as far as the start screen: the logo
# loads its movie when the nunchuk screen ends, shows for 3 s and ends; its
# trace joins TRACE, so the two runs compare it too.
file(REMOVE_RECURSE "${DISC}-frames")
file(MAKE_DIRECTORY "${DISC}-frames")
run_voks(logo rc --input "${SCRIPT}" --host "${DISC}-frames" --png-every 25 --frames 460)
file(APPEND "${TRACE}" "${logo}")
if(NOT rc EQUAL 0 OR NOT logo MATCHES "console threads left: 0\n")
  message(FATAL_ERROR "voks without -nomovies exited with ${rc}:\n${logo}")
endif()
expect_lines("${logo}" "(VOKS: state [3-7]|OVL: [A-Za-z_]+) at frame [0-9]+" "the logo took another way"
  "VOKS: state 3 at frame 278" "VOKS: state 4 at frame 278" "OVL: OVL_exists at frame 281"
  "OVL: OVL_start at frame 281" "OVL: OVL_end at frame 431" "VOKS: state 5 at frame 432"
  "VOKS: state 6 at frame 432" "VOKS: state 7 at frame 432")
expect_colour(351 320,255 224 176 48 "the logo")
expect_colour(351 50,50 16 24 40 "the logo's background")
