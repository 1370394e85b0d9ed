# The console's required messages in the game, on the demo disc in lockstep
# with tools/input/trc-messages.txt: on the start screen the nunchuk is
# pulled 3 s after the requirement machine's reset and put back; in the main
# menu the batteries report low and A answers the message. Each message is
# checked in the trace (its text row, its frames) and in the PNG frames
# (the box with its text over the screen, and the screen as it was once the
# message is down); the game takes its buttons again after the answer.
foreach(var VOKS DEMODISC DISC PNGPIXEL INPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "VoksTRCRun.cmake needs -D${var}=")
  endif()
endforeach()

include("${CMAKE_CURRENT_LIST_DIR}/VoksGameTrace.cmake")
file(REMOVE_RECURSE "${DISC}-frames")
include("${CMAKE_CURRENT_LIST_DIR}/../../common/engine/core/WriteDemoDisc.cmake")

# The second A of the main menu chooses continue at frame 1122; the run
# stops soon after.
run_voks(text rc -nomovies --input "${INPUT}" --host "${DISC}-frames" --png-every 10 --frames 1160)
if(NOT rc EQUAL 0 OR NOT text MATCHES "console threads left: 0\n")
  message(FATAL_ERROR "voks exited with ${rc}:\n${text}")
endif()

# The messages and the machine's states from the start screen on: the
# nunchuk's message and its state, its end when the nunchuk is back, then
# the battery's, answered, and the machine watching again.
string(REGEX REPLACE "^.*VOKS: state 7 at frame [0-9]+\n" "" after "${text}")
expect_lines("${after}" "TRCS?: [^\n]* at frame [0-9]+" "the messages took another way"
  "TRCS: state 0 at frame 277"
  "TRC: message \"trc_nunchuck_disconnect\" at frame 428" "TRCS: state 3 at frame 428"
  "TRC: message down at frame 552" "TRCS: state 4 at frame 552" "TRCS: state 0 at frame 553"
  "TRC: message \"trc_low_battery\" at frame 1088" "TRCS: state 5 at frame 1088"
  "TRC: accepted at frame 1102" "TRC: message down at frame 1102" "TRCS: state 0 at frame 1103")
# The battery's message waits for the main menu, which the loading screen's
# iris reaches 4 frames later than it did: the iris loads its movie before
# each half.
# The answer was the message's alone: the main menu, opened on continue,
# takes it only from the next A (frame 1120) and asks for the memory-card
# manager (request 33).
if(NOT after MATCHES "TRCS: state 0 at frame 1103\nMMU: continue at frame 112[0-9], request 33\n")
  message(FATAL_ERROR "the main menu took the message's A, or not the next one:\n${after}")
endif()

# The start screen before the nunchuk is pulled, under its message (the
# box and a stroke of the row's first letter), and once it is back.
set(start_screen 228 170 39)
set(box 32 58 106)
expect_colour(421 182,249 ${start_screen} "the start screen before the message")
expect_colour(421 450,280 ${start_screen} "the start screen before the message")
expect_colour(451 182,249 255 255 255 "the nunchuk message's text")
expect_colour(451 450,280 ${box} "the nunchuk message's box")
expect_colour(561 182,249 ${start_screen} "the start screen after the nunchuk is back")
expect_colour(561 450,280 ${start_screen} "the start screen after the nunchuk is back")

# The battery message over the main menu, its one option highlighted, and
# nothing of it once answered: the menu's "new game" button shows again
# where the message's box was.
set(menu_button 90 90 90)
expect_colour(1091 200,320 ${menu_button} "the main menu's button before the battery message")
expect_colour(1101 180,220 255 255 255 "the battery message's text")
expect_colour(1101 300,270 208 160 32 "the battery message's highlighted option")
expect_colour(1101 450,300 ${box} "the battery message's box")
expect_colour(1101 200,320 ${box} "the battery message's box over the menu's button")
expect_colour(1111 200,320 ${menu_button} "the main menu's button after the answer")
