# The demo palm's fronds swaying in live play, on the demo disc with the
# new-game script in lockstep: the game runs with "-swaypictures", which
# sets the wind to heavy, holds the player camera on the palm and prints,
# twice 30 frames apart, a frame's number and where the frond nearest the
# camera falls on the screen (its middle and its tip).
#
# MODE run plays the script into DISC, keeping every tenth frame and the
# output in DISC-trace.txt; the frame count is what reaches live play and
# the two pictures.
# MODE check reads run DISC's trace: the frond's middle shows the fronds'
# yellow green in both pictures, its tip falls on different pixels 30
# frames apart, and the run OTHER printed alike and drew the same two
# frames.
cmake_policy(SET CMP0054 NEW)
foreach(var DISC MODE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "SwayPicturesTest.cmake needs -D${var}=")
  endif()
endforeach()

include("${CMAKE_CURRENT_LIST_DIR}/../VoksGameTrace.cmake")

set(every 10)
set(frames 1050)
set(width 640)
set(height 512)

if(MODE STREQUAL "run")
  run_demo_pictures(${every} ${frames} -swaypictures)
  return()
endif()

if(NOT MODE STREQUAL "check")
  message(FATAL_ERROR "SwayPicturesTest.cmake: unknown MODE ${MODE}")
endif()

file(READ "${DISC}-trace.txt" text)
string(REGEX MATCHALL "sway pictures: [^\n]*" lines "${text}")
list(LENGTH lines count)
if(NOT count EQUAL 6)
  message(FATAL_ERROR "the probe printed ${count} lines, not two pictures:\n${text}")
endif()

# A printed point as "x,y" in pixels.
function(to_pixel line out)
  if(NOT line MATCHES "at ([-0-9.]+),([-0-9.]+)$")
    message(FATAL_ERROR "no point in ${line}")
  endif()
  fraction_pixel(${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ${width} ${height} xy)
  set(${out} "${xy}" PARENT_SCOPE)
endfunction()

function(frame_file frame out)
  set(name "0000${frame}")
  string(LENGTH "${name}" length)
  math(EXPR start "${length} - 5")
  string(SUBSTRING "${name}" ${start} 5 name)
  set(${out} "frame${name}.png" PARENT_SCOPE)
endfunction()

set(tips "")
foreach(picture 0 1)
  math(EXPR at "${picture} * 3")
  list(GET lines ${at} frameLine)
  string(REGEX REPLACE ".*frame ([0-9]+)$" "\\1" frame "${frameLine}")
  math(EXPR at "${at} + 1")
  list(GET lines ${at} frondLine)
  math(EXPR at "${at} + 1")
  list(GET lines ${at} tipLine)
  to_pixel("${frondLine}" frond)
  to_pixel("${tipLine}" tip)
  list(APPEND tips "${tip}")
  # The fronds' yellow green: red and green well above blue.
  frame_file(${frame} file)
  string(REPLACE "," ";" point "${frond}")
  execute_process(COMMAND "${PNGPIXEL}" "${DISC}-frames/${file}" ${point} RESULT_VARIABLE rc OUTPUT_VARIABLE line
                  ERROR_VARIABLE err OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${file} at ${frond}: ${err}")
  endif()
  string(REPLACE " " ";" rgb "${line}")
  list(GET rgb 0 r)
  list(GET rgb 1 g)
  list(GET rgb 2 b)
  math(EXPR rb "${r} - ${b}")
  math(EXPR gb "${g} - ${b}")
  if(rb LESS 50 OR gb LESS 50)
    message(FATAL_ERROR "no frond drawn: ${file} at ${frond} is ${rgb}")
  endif()
  message(STATUS "${file}: frond at ${frond} is ${rgb}, tip at ${tip}")
  # The other run drew the same picture.
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${DISC}-frames/${file}" "${OTHER}-frames/${file}"
                  RESULT_VARIABLE differ)
  if(NOT differ EQUAL 0)
    message(FATAL_ERROR "the two runs drew ${file} differently")
  endif()
endforeach()

list(GET tips 0 first)
list(GET tips 1 second)
if(first STREQUAL second)
  message(FATAL_ERROR "the frond's tip stayed at ${first} for 30 frames")
endif()

file(READ "${OTHER}-trace.txt" other)
string(REGEX MATCHALL "sway pictures: [^\n]*" otherLines "${other}")
if(NOT lines STREQUAL otherLines)
  message(FATAL_ERROR "the two runs printed differently:\n${lines}\n${otherLines}")
endif()
