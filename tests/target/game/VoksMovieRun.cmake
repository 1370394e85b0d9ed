# voks-movie on the demo disc: "demomenu" with right pressed once, 60
# frames in lockstep, written as pictures and looked at by CHECK; the one
# "status=right" is set in the frame drawn for the first picture that shows
# the press (a picture shows the frame before it); a second run writes the
# same files. Then a missing movie: one message naming it, status 1.
foreach(var MOVIE DEMODISC CHECK DISC INPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "VoksMovieRun.cmake needs -D${var}=")
  endif()
endforeach()

include("${CMAKE_CURRENT_LIST_DIR}/../../common/engine/core/WriteDemoDisc.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/HeapsLeftAtExit.cmake")

function(run_movie out)
  file(REMOVE_RECURSE "${out}")
  file(MAKE_DIRECTORY "${out}")
  execute_process(COMMAND "${MOVIE}" --disc "${DISC}" --movie demomenu --host "${out}" --input "${INPUT}"
                          --frames 60 --lockstep
                  RESULT_VARIABLE rc OUTPUT_VARIABLE text ERROR_VARIABLE errors)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "voks-movie exited with ${rc}:\n${text}${errors}")
  endif()
  set(run_text "${text}" PARENT_SCOPE)
endfunction()

run_movie("${DISC}-movie1")
set(first "${run_text}")
expect_heaps_left("${first}" "voks-movie")
run_movie("${DISC}-movie2")

execute_process(COMMAND "${CHECK}" "${DISC}-movie1" 60 RESULT_VARIABLE rc OUTPUT_VARIABLE checked)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the frames are not as the movie draws them:\n${checked}")
endif()
string(REGEX MATCH "press shown in frame ([0-9]+)" found "${checked}")
set(shown "${CMAKE_MATCH_1}")

string(REGEX MATCHALL "status=[^\n]*" statuses "${first}")
if(NOT statuses STREQUAL "status=right")
  message(FATAL_ERROR "the movie set status as \"${statuses}\", not once as right:\n${first}")
endif()
# A frame's line follows what its movie update set.
math(EXPR drawn "${shown} - 1")
math(EXPR before "${shown} - 2")
string(FIND "${first}" "voks-movie: frame ${before}\n" at_before)
string(FIND "${first}" "status=right" at_status)
string(FIND "${first}" "voks-movie: frame ${drawn}\n" at_shown)
if(at_before EQUAL -1 OR NOT at_before LESS at_status OR NOT at_status LESS at_shown)
  message(FATAL_ERROR "status=right was not set in frame ${drawn}, whose picture shows the press:\n${first}")
endif()

foreach(f RANGE 1 60)
  string(LENGTH "0000${f}" length)
  math(EXPR cut "${length} - 5")
  string(SUBSTRING "0000${f}" ${cut} 5 number)
  file(SHA256 "${DISC}-movie1/frame${number}.png" a)
  file(SHA256 "${DISC}-movie2/frame${number}.png" b)
  if(NOT a STREQUAL b)
    message(FATAL_ERROR "frame ${number} differs between two runs")
  endif()
endforeach()
file(GLOB written RELATIVE "${DISC}-movie1" "${DISC}-movie1/*.png")
list(LENGTH written count)
if(NOT count EQUAL 60)
  message(FATAL_ERROR "${count} pictures written, not 60")
endif()

execute_process(COMMAND "${MOVIE}" --disc "${DISC}" --movie missing --frames 5 --lockstep
                RESULT_VARIABLE rc OUTPUT_VARIABLE text ERROR_VARIABLE errors)
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "a missing movie ended with ${rc}:\n${text}${errors}")
endif()
if(NOT errors STREQUAL "voks-movie: movie missing did not load\n")
  message(FATAL_ERROR "a missing movie's message is not the one line naming it:\n${errors}")
endif()
