# What the game program's run tests share: running voks on the disc in
# lockstep, the order its trace lines must keep, its start-up's lines and
# the colours of its frames.

# out: the output; status: the exit status. The rest are voks's arguments.
# Family creation takes the prepared family at once ("-quickfamily"), since
# the runs' scripts only pass by it; a run that works the family screen
# sets VOKS_FAMILY_SCREEN.
function(run_voks out status)
  set(family -quickfamily)
  if(VOKS_FAMILY_SCREEN)
    set(family)
  endif()
  execute_process(COMMAND "${VOKS}" --disc "${DISC}" --lockstep ${family} ${ARGN}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE text ERROR_VARIABLE errors)
  set(${out} "${text}${errors}" PARENT_SCOPE)
  set(${status} "${rc}" PARENT_SCOPE)
endfunction()

# A run of voks exited with 0 after shutting down in order.
function(expect_exit_clean text rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "voks exited with ${rc}:\n${text}")
  endif()
  if(NOT text MATCHES "app: shutdown\n.*app: shutdown done\n.*console threads left: 0\n")
    message(FATAL_ERROR "the run did not shut down in order:\n${text}")
  endif()
endfunction()

# The picture runs: a fresh demo disc in DISC, then voks on it with the
# arguments, the new-game script INPUT, every Nth shown frame kept in
# DISC-frames and the output in DISC-trace.txt; a failure ends the script.
function(run_demo_pictures every frames)
  file(REMOVE_RECURSE "${DISC}" "${DISC}-frames")
  execute_process(COMMAND "${DEMODISC}" "${DISC}" RESULT_VARIABLE rc OUTPUT_QUIET)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "voks-demodisc failed: ${rc}")
  endif()
  run_voks(text rc -nomovies ${ARGN} --input "${INPUT}" --host "${DISC}-frames" --png-every ${every}
           --frames ${frames})
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "voks exited with ${rc}:\n${text}")
  endif()
  file(WRITE "${DISC}-trace.txt" "${text}")
endfunction()

# A point a probe printed as fractions of the width and height, as "x,y"
# in pixels of a width by height frame; off the screen ends the script.
function(fraction_pixel fx fy width height out)
  # Thousandths, then pixels: cmake's arithmetic is integer.
  string(REGEX REPLACE "^(-?)([0-9]+)\\.([0-9][0-9][0-9]).*" "\\1\\2\\3" mx "${fx}")
  string(REGEX REPLACE "^(-?)([0-9]+)\\.([0-9][0-9][0-9]).*" "\\1\\2\\3" my "${fy}")
  math(EXPR px "${mx} * ${width} / 1000")
  math(EXPR py "${my} * ${height} / 1000")
  if(px LESS 0 OR px GREATER_EQUAL width OR py LESS 0 OR py GREATER_EQUAL height)
    message(FATAL_ERROR "off the screen at ${fx},${fy}")
  endif()
  set(${out} "${px},${py}" PARENT_SCOPE)
endfunction()

# The lines text's lines matching pattern must be, in order.
function(expect_lines text pattern what)
  string(REGEX MATCHALL "${pattern}" lines "${text}")
  if(NOT lines STREQUAL ARGN)
    string(REPLACE ";" "\n" got "${lines}")
    message(FATAL_ERROR "${what}:\n${got}")
  endif()
endfunction()

function(expect_in_order text what)
  expect_lines("${text}" "app: [^\n]*" "${what}" ${ARGN})
endfunction()

# Init's steps and the four machines, the requirement machine disabled.
set(VOKS_STARTUP_TRACE
  "app: init 1 home button" "app: init 2 model metadata" "app: init 3 disc offsets" "app: init 4 language"
  "app: init 5 initial display" "app: initial picture B91B3B4D" "app: init 6 start-up shaders"
  "app: init 7 levels" "app: init 8 disc offsets" "app: init 9 intro resources" "app: init 10 bulk loads"
  "app: init 11 default neighbourhood" "app: init 12 cheat clock" "app: init 13 white shader"
  "app: init 14 command line" "app: init 15 empty string" "app: init 16 game font"
  "app: init 17 intro requirements" "app: init 18 controller commands" "app: init 19 save image"
  "app: init 20 game modes" "app: init 21 background colour" "app: init 22 full window" "app: init 23 continue"
  "app: machine VOKS" "app: machine MUST" "app: machine LdSc" "app: machine TRCS disabled"
  "app: init 24 localization shaders" "app: init 25 intro released" "app: init 26 animation tables")

# The pixel at x,y of frame N of a run's PNGs in folder, read with
# PNGPIXEL, as "r;g;b"; a frame that cannot be read ends the script.
# The colour of a PNG file at x,y, as a list r;g;b.
function(png_pixel file xy out)
  string(REPLACE "," ";" point "${xy}")
  execute_process(COMMAND "${PNGPIXEL}" "${file}" ${point} RESULT_VARIABLE rc
                  OUTPUT_VARIABLE line ERROR_VARIABLE err OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${file} at ${xy}: ${err}")
  endif()
  string(REPLACE " " ";" rgb "${line}")
  set(${out} "${rgb}" PARENT_SCOPE)
endfunction()

function(frame_pixel folder frame xy out)
  set(name "0000${frame}")
  string(LENGTH "${name}" length)
  math(EXPR start "${length} - 5")
  string(SUBSTRING "${name}" ${start} 5 name)
  png_pixel("${folder}/frame${name}.png" ${xy} rgb)
  set(${out} "${rgb}" PARENT_SCOPE)
endfunction()

# got (r;g;b) must lie within 24 of each channel of r g b.
function(expect_near got r g b what)
  set(want "${r};${g};${b}")
  foreach(i 0 1 2)
    list(GET got ${i} have)
    list(GET want ${i} need)
    math(EXPR diff "${have} - ${need}")
    if(diff LESS -24 OR diff GREATER 24)
      message(FATAL_ERROR "${what} is ${got}, not near ${want}")
    endif()
  endforeach()
endfunction()

# The colour of frame N of this run's PNGs (in DISC-frames) at x,y must lie
# within 24 of each channel of r g b: a picture's colour, filtered and
# blended.
function(expect_colour frame xy r g b what)
  frame_pixel("${DISC}-frames" ${frame} ${xy} got)
  expect_near("${got}" ${r} ${g} ${b} "${what}: frame ${frame} at ${xy}")
endfunction()

# Live play's selected person is neighbour's (a number or a pattern) and
# stands on the lot: her head is neither at its origin, where a person made
# out of the world and never placed is drawn, nor at (-1, -1), where one
# loaded out of the world is.
function(expect_selected_on_lot text neighbour)
  if(NOT text MATCHES "\nlive play: selected person [0-9]+ \\(neighbour ${neighbour}\\), head \\(([-0-9.]+), ([-0-9.]+), ")
    message(FATAL_ERROR "live play does not select neighbour ${neighbour}:\n${text}")
  endif()
  if("${CMAKE_MATCH_1},${CMAKE_MATCH_2}" MATCHES "^(-?0\\.0*,-?0\\.0*|-1\\.0*,-1\\.0*)$")
    message(FATAL_ERROR "the selected person is not on the lot (head ${CMAKE_MATCH_0}):\n${text}")
  endif()
endfunction()

# What the new-game script is heard to play before the main menu's theme:
# the select sound (the demo disc's 880 Hz) of the language menu's choice
# (frame 150, 3 s) and of the start screen's (frame 540, 10.8 s), the frame
# the main menu is entered, under the theme's start; silence around them.
set(VOKS_SELECT_SPANS silent:0-2.95 pitch:3.0-3.1@880 silent:3.15-10.75 pitch:10.8-10.9@880)

# The menu theme's spans in a run's audio.wav, read with PYTHON: each
# silent:FROM-TO, tone:FROM-TO or pitch:FROM-TO@HZ in seconds
# (tests/tone_spans.py).
function(expect_theme wav)
  execute_process(COMMAND "${PYTHON}" "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../../tone_spans.py" "${wav}" 330 ${ARGN}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE heard ERROR_VARIABLE heard)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${heard}")
  endif()
  message(STATUS "${heard}")
endfunction()

# The run's one menu pick: "name" (entry) queued on the selected person at
# a frame matching frame, and its tree starting on the picked object at a
# frame matching tree_frame; a failure ends the script.
function(expect_one_pick text frame name entry tree_frame tree)
  string(REGEX MATCHALL "pick: frame [0-9]+ [^\n]*" picks "${text}")
  list(LENGTH picks count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "${count} picks, not one:\n${picks}")
  endif()
  if(NOT picks MATCHES "^pick: frame ${frame} person ([0-9]+) queues \"${name}\" \\(entry ${entry}\\) on object ([0-9]+)$")
    message(FATAL_ERROR "the pick is not \"${name}\" at frame ${frame}: ${picks}")
  endif()
  set(person ${CMAKE_MATCH_1})
  set(object ${CMAKE_MATCH_2})
  if(NOT text MATCHES "live play: selected person ${person} ")
    message(FATAL_ERROR "\"${name}\" went to person ${person}, who is not the selected person:\n${text}")
  endif()
  if(NOT text MATCHES "action: frame ${tree_frame} tick [0-9]+ person ${person} starts tree ${tree} on object ${object}\n")
    message(FATAL_ERROR "tree ${tree} did not start on the person at object ${object}:\n${text}")
  endif()
endfunction()

# A fresh demo disc in DISC, made with the voks-demodisc options given, with
# no frames of an earlier run beside it; a failure ends the script.
# The people and families of the save in the internal memory NAND, as
# save-people (SAVEPEOPLE) prints them, with its colours at the points
# given after NAND, into out; a save that does not read back ends the script.
function(read_saved_people out nand)
  execute_process(COMMAND "${SAVEPEOPLE}" "${nand}" ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE saved
                  ERROR_VARIABLE saved)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the family's save does not read back (${rc}):\n${saved}")
  endif()
  set(${out} "${saved}" PARENT_SCOPE)
endfunction()

function(make_demo_disc)
  file(REMOVE_RECURSE "${DISC}" "${DISC}-frames")
  execute_process(COMMAND "${DEMODISC}" "${DISC}" ${ARGN} RESULT_VARIABLE rc OUTPUT_QUIET)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "voks-demodisc failed: ${rc}")
  endif()
endfunction()

# The run's output and a digest of every file it wrote in DISC-frames, in
# name order, written to TRACE for the comparison of two runs.
function(write_run_trace text)
  file(GLOB_RECURSE written RELATIVE "${DISC}-frames" "${DISC}-frames/*")
  list(SORT written)
  set(digests "")
  foreach(name IN LISTS written)
    file(SHA256 "${DISC}-frames/${name}" digest)
    string(APPEND digests "${name} ${digest}\n")
  endforeach()
  file(WRITE "${TRACE}" "${text}${digests}")
endfunction()
