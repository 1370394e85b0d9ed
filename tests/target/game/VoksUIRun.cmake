# voks-ui on the demo disc in lockstep with tools/input/ui-dialog.txt: the
# options screen loaded through the screen manager, the question over it
# answered "no" (down, then A), the help dialog closed with A, the screen
# unloaded. Checked: the order of the root's commands, the movies' variables
# and the answers, with their frames; the title's row, the box, its
# options and the highlight moved by the down press in the PNG frames; the
# open, move and accept sounds at those frames in audio.wav; and, in the
# default build, a second run printing, drawing and sounding alike (with
# ONCE set, the sanitizer builds, one run). Bad input: a script that never
# answers (the question times out after 3,000 frames, then the run ends
# with the help dialog unanswered; default build only, for its length), a
# run too short for any answer, and a disc without the dialog's movie.
# Every run unloads the screen.
foreach(var UI DEMODISC DISC PNGPIXEL PYTHON INPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "VoksUIRun.cmake needs -D${var}=")
  endif()
endforeach()

include("${CMAKE_CURRENT_LIST_DIR}/VoksGameTrace.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/HeapsLeftAtExit.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/../../common/engine/core/WriteDemoDisc.cmake")

# out: the output, status: the exit status; the rest are voks-ui's arguments.
function(run_ui out status disc)
  execute_process(COMMAND "${UI}" --disc "${disc}" --lockstep ${ARGN}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE text ERROR_VARIABLE errors)
  set(${out} "${text}${errors}" PARENT_SCOPE)
  set(${status} "${rc}" PARENT_SCOPE)
  if(NOT text MATCHES "console threads left: 0\n")
    message(FATAL_ERROR "voks-ui left console threads or crashed (${rc}):\n${text}${errors}")
  endif()
endfunction()

function(expect_screen_unloaded text)
  if(NOT text MATCHES "voks-ui: cmdProc: RemoveScreen OPT at frame [0-9]+\nvoks-ui: set USM_screen_unloaded OPT")
    message(FATAL_ERROR "the options screen was not unloaded:\n${text}")
  endif()
endfunction()

# The milestone's lines: the root's commands for the screens, the options
# screen's presence, the dialog screen's variables and the answers.
set(milestone "voks-ui: (cmdProc: LoadCustomScreen|cmdProc: SetHandlesInput OPT|OPT_exists|cmdProc: LoadWidget <scr><scid>G2D</scid>|set G2D_(loaded|show_callback|DPAD_DOWN|X_BUTTON)|cmdProc: RemoveScreen|set USM_screen_unloaded|answer|help answered)[^<\n]*")

# The first run's frames go where expect_colour reads them.
set(hosts "${DISC}-frames")
if(NOT ONCE)
  list(APPEND hosts "${DISC}-frames2")
endif()
set(run 0)
foreach(host IN LISTS hosts)
  math(EXPR run "${run} + 1")
  file(REMOVE_RECURSE "${host}")
  run_ui(text${run} rc "${DISC}" --input "${INPUT}" --host "${host}" --frames 600)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "voks-ui exited with ${rc}:\n${text${run}}")
  endif()
endforeach()

expect_heaps_left("${text1}" "voks-ui")

# The question comes up once the screen has shown alone for a second; the
# press of down (script frame 150) is heard in frame 152, A in 202 and 302.
expect_lines("${text1}" "${milestone}" "the interface took another way"
  "voks-ui: cmdProc: LoadCustomScreen OPT 0 at frame 1"
  "voks-ui: cmdProc: SetHandlesInput OPT 1 at frame 1"
  "voks-ui: OPT_exists → loaded at frame 4"
  "voks-ui: cmdProc: LoadWidget <scr><scid>G2D</scid>"
  "voks-ui: set G2D_loaded 1 at frame 56"
  "voks-ui: set G2D_show_callback 1 at frame 65"
  "voks-ui: set G2D_DPAD_DOWN 1 at frame 152"
  "voks-ui: set G2D_X_BUTTON 1 at frame 202"
  "voks-ui: cmdProc: RemoveScreen G2D at frame 209"
  "voks-ui: set USM_screen_unloaded G2D at frame 209"
  "voks-ui: answer 1 at frame 210"
  "voks-ui: cmdProc: LoadWidget <scr><scid>G2D</scid>"
  "voks-ui: set G2D_loaded 1 at frame 212"
  "voks-ui: set G2D_show_callback 1 at frame 221"
  "voks-ui: set G2D_X_BUTTON 1 at frame 302"
  "voks-ui: cmdProc: RemoveScreen G2D at frame 309"
  "voks-ui: set USM_screen_unloaded G2D at frame 309"
  "voks-ui: help answered 0 at frame 310"
  "voks-ui: cmdProc: RemoveScreen OPT at frame 310"
  "voks-ui: set USM_screen_unloaded OPT at frame 310")

# A picture shows the frame before its number. The title's row is drawn
# as text (the left stroke of its "O" lit, the glyph's inside clear); the
# box, its question and its two options, "yes" highlighted, up to the
# frame the down press is heard in and "no" from the next; the help box
# with its title and its one option highlighted; and the box gone once
# the help is answered.
set(black 0 0 0)
set(white 255 255 255)
set(box 32 58 106)
set(option 90 90 90)
set(highlight 208 160 32)
expect_colour(30 40,57 ${white} "the title's row")
expect_colour(30 46,57 ${black} "the inside of the title's first letter")
expect_colour(30 450,320 ${black} "the screen before the question")
expect_colour(100 450,320 ${box} "the question's box")
expect_colour(100 180,208 ${white} "the question's text")
expect_colour(152 340,256 ${highlight} "\"yes\" highlighted until down is heard")
expect_colour(152 340,300 ${option} "\"no\" plain until down is heard")
expect_colour(153 340,256 ${option} "\"yes\" plain after the down press")
expect_colour(153 340,300 ${highlight} "\"no\" highlighted after the down press")
expect_colour(260 450,320 ${box} "the help's box")
expect_colour(260 212,203 ${white} "the help's title")
expect_colour(260 340,290 ${highlight} "the help's option")
expect_colour(260 40,57 ${white} "the title's row under the help")
expect_colour(311 450,320 ${black} "the screen once the help is answered")

# The sounds start at their frames' times (frame N at (N - 1) / 50 s): the
# open at 54, the move at 152, the accept at 202, the help's open at 210
# and its accept at 302.
execute_process(COMMAND "${PYTHON}" "${CMAKE_CURRENT_LIST_DIR}/../../tone_spans.py" "${DISC}-frames/audio.wav" 1000
                        silent:0-1.05 pitch:1.07-1.17@784 silent:1.2-3.0 pitch:3.03-3.08@1320 silent:3.1-4.0
                        pitch:4.03-4.13@988 pitch:4.19-4.29@784 silent:4.31-6.0 pitch:6.03-6.13@988 silent:6.15-end
                RESULT_VARIABLE rc OUTPUT_VARIABLE said ERROR_VARIABLE said)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "audio.wav: ${said}")
endif()

if(NOT ONCE)
  # The heaps' report at exit is left out: its peaks depend on when the
  # loader thread allocates, which lockstep does not fix.
  string(REGEX REPLACE "\nheaps:\n.*" "" said1 "${text1}")
  string(REGEX REPLACE "\nheaps:\n.*" "" said2 "${text2}")
  if(NOT said1 STREQUAL said2)
    file(WRITE "${DISC}-run1.txt" "${text1}")
    file(WRITE "${DISC}-run2.txt" "${text2}")
    message(FATAL_ERROR "two lockstep runs printed differently: see ${DISC}-run1.txt and ${DISC}-run2.txt")
  endif()
  file(GLOB written1 RELATIVE "${DISC}-frames" "${DISC}-frames/*")
  file(GLOB written2 RELATIVE "${DISC}-frames2" "${DISC}-frames2/*")
  if(NOT written1 STREQUAL written2)
    message(FATAL_ERROR "two lockstep runs wrote different files")
  endif()
  foreach(name IN LISTS written1)
    file(SHA256 "${DISC}-frames/${name}" one)
    file(SHA256 "${DISC}-frames2/${name}" two)
    if(NOT one STREQUAL two)
      message(FATAL_ERROR "${name} differs between two lockstep runs")
    endif()
  endforeach()
endif()

# Too few frames for an answer: the question is taken down and the screen
# unloaded all the same.
run_ui(text rc "${DISC}" --input "${INPUT}" --frames 120)
if(NOT rc EQUAL 1 OR NOT text MATCHES "voks-ui: dialog not answered at frame 120\n" OR text MATCHES "voks-ui: (help )?answer")
  message(FATAL_ERROR "a run too short for an answer exited with ${rc}:\n${text}")
endif()
expect_screen_unloaded("${text}")

# Nobody answers: the question times out 3,000 frames (60 s) after it is up
# and answers 3; the help dialog that follows is still open at the end.
if(NOT ONCE)
  file(WRITE "${DISC}-idle.txt" "0 0 remote 0 0 0 320 240 1 0 0 0\n")
  run_ui(text rc "${DISC}" --input "${DISC}-idle.txt" --frames 3100)
  if(NOT rc EQUAL 1 OR NOT text MATCHES "voks-ui: dialog not answered at frame 3100\n")
    message(FATAL_ERROR "a run nobody answers exited with ${rc}:\n${text}")
  endif()
  expect_lines("${text}" "voks-ui: (set G2D_show_callback|answer|help answered)[^\n]*" "the time-out took another way"
    "voks-ui: set G2D_show_callback 1 at frame 65" "voks-ui: answer 3 at frame 3073"
    "voks-ui: set G2D_show_callback 1 at frame 3084")
  expect_screen_unloaded("${text}")
endif()

# The disc without the dialog's movie: the root's load of it is dropped,
# named, the question never shows, and the run fails naming it.
file(REMOVE_RECURSE "${DISC}-nodialog")
execute_process(COMMAND "${DEMODISC}" "${DISC}-nodialog" --without-movie G2D RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "voks-demodisc without G2D failed: ${rc}")
endif()
run_ui(text rc "${DISC}-nodialog" --input "${INPUT}" --frames 600)
if(NOT rc EQUAL 1 OR NOT text MATCHES "KelAux: no movie named G2D"
   OR NOT text MATCHES "voks-ui: the dialog screen G2D did not load" OR text MATCHES "G2D_loaded|voks-ui: (help )?answer")
  message(FATAL_ERROR "a disc without G2D exited with ${rc}:\n${text}")
endif()
expect_screen_unloaded("${text}")
