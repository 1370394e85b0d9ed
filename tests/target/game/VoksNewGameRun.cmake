# The game from power-on into a ticking lot, on the demo disc in lockstep.
#
# MODE new-game plays tools/input/new-game.txt for 3,000 frames: the boot,
# the main menu's new game (its question, the memory-card manager's room for
# a save, states 10, 12 and 11 with family creation under the loading
# screen, the manager's save question answered "no"), states 13 and 18
# under the loading screen, and live play on lot 1. It checks the flow's trace, live play's
# clock (two game seconds a tick, as many ticks as the frames allow), the
# selected person with the camera's look-at over their head, a drawable for
# every object and person of the lot, the loading screen's picture, live
# play's sky, ground, hut and objects, the selected person's head in the
# mood panel, the menu's theme until the new game stops it,
# the shut-down and the exit, and writes the trace with a digest of every
# written frame and save to TRACE for the comparison of two runs; the
# people's pictures and clips in that trace are the people picture test's.
# MODE no-neighbourhood runs the same script on a disc without
# "DEFAULT.NGH": the new game is abandoned, the file named, and the main menu
# comes back with the internal memory untouched.
# MODE no-start plays the script only up to the start screen, which is
# where the run ends.
foreach(var VOKS DEMODISC DISC PNGPIXEL INPUT PYTHON MODE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "VoksNewGameRun.cmake needs -D${var}=")
  endif()
endforeach()

include("${CMAKE_CURRENT_LIST_DIR}/VoksGameTrace.cmake")

make_demo_disc()
set(nand "${DISC}-frames/nand")

# Nothing may have been written to the internal memory.
function(expect_memory_untouched)
  file(GLOB saved "${nand}/*")
  if(saved)
    message(FATAL_ERROR "the internal memory was written: ${saved}")
  endif()
endfunction()

set(boot_states "VOKS: state 1" "VOKS: state 200" "VOKS: state 2" "VOKS: state 3" "VOKS: state 4"
    "VOKS: state 5" "VOKS: state 6" "VOKS: state 7")
set(flow_pattern "VOKS: (back in )?state [0-9]+")

if(MODE STREQUAL "no-neighbourhood")
  file(REMOVE "${DISC}/DEFAULT.NGH")
  run_voks(text rc -nomovies --input "${INPUT}" --host "${DISC}-frames" --png-every 100 --frames 1000)
  expect_exit_clean("${text}" "${rc}")
  expect_lines("${text}" "${flow_pattern}" "the abandoned new game took another way"
    ${boot_states} "VOKS: state 8" "VOKS: state 9" "VOKS: state 10" "VOKS: back in state 9")
  if(NOT text MATCHES "VOKS: back in state 9 at frame [0-9]+ with 1\n")
    message(FATAL_ERROR "state 10 did not return 1 to the main menu:\n${text}")
  endif()
  if(NOT text MATCHES "\"DEFAULT.NGH\"")
    message(FATAL_ERROR "the missing file was not named:\n${text}")
  endif()
  if(text MATCHES "live mode initialised")
    message(FATAL_ERROR "live play began without a neighbourhood:\n${text}")
  endif()
  expect_memory_untouched()
  return()
endif()

if(MODE STREQUAL "no-start")
  # The script's lines before the start screen's press.
  file(STRINGS "${INPUT}" lines)
  set(script "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([0-9]+) " AND CMAKE_MATCH_1 GREATER_EQUAL 540)
      break()
    endif()
    string(APPEND script "${line}\n")
  endforeach()
  file(WRITE "${DISC}-no-start.txt" "${script}")
  run_voks(text rc -nomovies --input "${DISC}-no-start.txt" --host "${DISC}-frames" --png-every 50 --frames 800)
  expect_exit_clean("${text}" "${rc}")
  expect_lines("${text}" "${flow_pattern}" "the run left the start screen" ${boot_states})
  expect_colour(751 428,275 230 170 40 "the start screen's product logo")
  expect_memory_untouched()
  return()
endif()

if(NOT MODE STREQUAL "new-game" OR NOT DEFINED TRACE)
  message(FATAL_ERROR "VoksNewGameRun.cmake: MODE new-game needs -DTRACE=")
endif()
# The people probe and the animation trace only print and keep two more
# frames: tests/target/game/animation/PeoplePicturesTest.cmake reads them.
run_voks(text rc -nomovies --trace-anim -peoplepictures --input "${INPUT}" --host "${DISC}-frames" --png-every 25
         --frames 3000)
expect_exit_clean("${text}" "${rc}")
expect_lines("${text}" "${flow_pattern}" "the game flow took another way"
  ${boot_states} "VOKS: state 8" "VOKS: state 9" "VOKS: state 10" "VOKS: state 12" "VOKS: state 11"
  "VOKS: back in state 12" "VOKS: state 13" "VOKS: state 18" "VOKS: back in state 13")
if(NOT text MATCHES "VOKS: back in state 12 at frame [0-9]+ with 2
")
  message(FATAL_ERROR "family creation did not accept the family:
${text}")
endif()

# Live play's clock runs two game seconds a tick from the lot's start, a
# tick every 42 ms of the 20 ms frames: over 950 of them in the two thousand
# frames after the main menu's new game.
set(clock_line "at frame ([0-9]+): game clock [-0-9: ]+ \\(second ([0-9]+)\\), tick ([0-9]+)")
if(NOT text MATCHES "live mode initialised ${clock_line}\n")
  message(FATAL_ERROR "no \"live mode initialised\" line:\n${text}")
endif()
set(start_frame ${CMAKE_MATCH_1})
set(start_second ${CMAKE_MATCH_2})
set(start_tick ${CMAKE_MATCH_3})
if(NOT text MATCHES "live play ends ${clock_line}\nlive play: ([0-9]+) ticks since the lot started\n")
  message(FATAL_ERROR "no end of live play:\n${text}")
endif()
set(end_frame ${CMAKE_MATCH_1})
math(EXPR ticks "${CMAKE_MATCH_3} - ${start_tick}")
math(EXPR seconds "${CMAKE_MATCH_2} - ${start_second}")
math(EXPR expected_ticks "(${end_frame} - ${start_frame}) * 20 / 42")
math(EXPR two_per_tick "2 * ${ticks}")
if(NOT ticks EQUAL CMAKE_MATCH_4 OR NOT seconds EQUAL two_per_tick)
  message(FATAL_ERROR "${seconds} game seconds and ${CMAKE_MATCH_4} ticks counted for ${ticks} ticks")
endif()
math(EXPR off "${ticks} - ${expected_ticks}")
if(off LESS -2 OR off GREATER 2 OR ticks LESS 950)
  message(FATAL_ERROR "${ticks} ticks from frame ${start_frame} to ${end_frame}, not about ${expected_ticks}")
endif()

# The camera looks at the selected person's head, off by no more than its
# widest dead zone.
set(number "(-?[0-9]+)\\.([0-9][0-9][0-9])")
if(NOT text MATCHES "live play: selected person [0-9]+ \\(neighbour 1\\), head \\(${number}, ${number}, ")
  message(FATAL_ERROR "no selected person of family 1:\n${text}")
endif()
set(head_x "${CMAKE_MATCH_1}${CMAKE_MATCH_2}")
set(head_y "${CMAKE_MATCH_3}${CMAKE_MATCH_4}")
if(NOT text MATCHES "live play: camera eye \\([^)]*\\), look-at \\(${number}, ${number}, ")
  message(FATAL_ERROR "no player camera:\n${text}")
endif()
set(at_x "${CMAKE_MATCH_1}${CMAKE_MATCH_2}")
set(at_y "${CMAKE_MATCH_3}${CMAKE_MATCH_4}")
string(REGEX MATCH "live play: camera eye \\([^,]*, [^,]*, ${number}\\)" eye "${text}")
set(eye_z "${CMAKE_MATCH_1}${CMAKE_MATCH_2}")
# The camera's reset placed the eye: it sees the lot from at least the
# lowest camera height, not from the ground it would climb from.
if(eye_z LESS 1250)
  message(FATAL_ERROR "the camera's eye is ${eye_z} thousandths above the ground, below the lowest camera height")
endif()
foreach(axis x y)
  math(EXPR off "${at_${axis}} - ${head_${axis}}")
  if(off LESS -1000 OR off GREATER 1000 OR head_${axis} LESS 1000)
    message(FATAL_ERROR "the camera looks at ${at_${axis}} in ${axis}, the head is at ${head_${axis}} (thousandths)")
  endif()
endforeach()

# The hub made a drawable for each of lot 1's 40 objects and 4 people.
if(NOT text MATCHES "live play: 40 object drawables, 4 person drawables\n")
  message(FATAL_ERROR "lot 1 lacks drawables:\n${text}")
endif()

# The loading screen's picture over family creation and over the lot's
# load: its paper and its bars.
foreach(frame 826 951)
  expect_colour(${frame} 320,100 216 213 187 "the loading screen's paper")
  expect_colour(${frame} 100,320 255 255 255 "the loading screen's bars")
endforeach()
expect_memory_untouched()

# Live play's lot under the demo day's morning light, just after it starts
# and late in the run: the sky dome's blue above the horizon, the grass
# below it (at the left edge, clear of the people walking by) and the red
# wallpaper of the hut ahead of the selected person, left of where she
# stands. Black here means the lot is unlit.
foreach(frame 976 1001 2701)
  expect_colour(${frame} 320,40 84 123 178 "the sky in live play")
  expect_colour(${frame} 60,480 46 160 37 "the ground in live play")
  expect_colour(${frame} 230,260 198 30 28 "the hut's wall in live play")
endforeach()
# The selected person, a woman, in the red shirt of her everyday clothes
# (composited into her skin quadrant from the appearance tables) under the
# lot's light with the green marker above her head: framed from live
# play's first frames, where the camera's reset put the eye behind her, not
# gliding in from the lot's corner.
foreach(frame 976 1001)
  expect_colour(${frame} 320,300 182 34 32 "the selected person's shirt early in live play")
  expect_colour(${frame} 319,168 8 138 12 "the marker above the selected person early in live play")
endforeach()
expect_colour(2701 320,300 198 37 35 "the selected person's shirt")
expect_colour(2701 319,178 8 138 12 "the marker above the selected person")
# The mood panel at the top right, once its movie has drawn the head for a
# frame (the first draw has no picture yet): the selected person's head,
# drawn by her own head camera into its slot, her face in her light skin
# under the head's dimmer light, the camera's dark backdrop above it.
foreach(frame 1026 2701)
  expect_colour(${frame} 548,90 130 111 97 "the selected person's face in the mood panel")
  expect_colour(${frame} 524,56 22 31 46 "the head's backdrop in the mood panel")
endforeach()

# Lot 1's objects in their rows beyond the hut: a box of each kind's
# colour, green, yellow and white, under the same light.
expect_colour(1001 492,274 35 174 47 "a green object in live play")
expect_colour(1001 522,274 207 182 31 "a yellow object in live play")
expect_colour(1001 512,274 227 218 205 "a white object in live play")
expect_colour(2701 495,294 39 188 51 "a green object late in live play")
expect_colour(2701 522,294 227 199 35 "a yellow object late in live play")
expect_colour(2701 549,294 247 236 221 "a white object late in live play")

# The select sounds, then the theme from the start screen's press through
# the main menu, until the new game's question holds the game and its music
# (the A at frame 720, 14.4 s), in each tenth of a second under the menu's
# ambient sounds. What the lot's load and live play are heard to play is
# the audio run's.
expect_theme("${DISC}-frames/audio.wav" ${VOKS_SELECT_SPANS} throughout:11.0-14.5@330)

# Two runs must print alike and write the same frames and saves.
write_run_trace("${text}")
