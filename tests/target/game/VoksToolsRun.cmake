# The player's tools in live play, on the demo disc in lockstep.
#
# MODE direct-menu plays tools/input/direct-menu.txt for 2,100 frames with
# --trace-actions: the new game into lot 1, where the stick tool steers the
# selected person. A with nothing in reach opens no menu; the person runs
# under the marker to the rows of objects beyond the hut and walks up to
# one; the objects in front light up and the nearest one's menu opens by
# itself with its "Use" row; B backs out of it, queuing nothing, and it
# opens again; Z takes "Use", which is queued on the person, whose next
# wait for input starts its tree: the person walks to the object. It checks
# the trace's pick, its tree's start and the person's end, and the marker,
# the lit objects and the menu's row in the pictures, and writes the trace
# with a digest of every written frame to TRACE for the comparison of two
# runs. The pointer modes are VoksPointerRun.cmake's.
foreach(var VOKS DEMODISC DISC PNGPIXEL INPUT MODE TRACE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "VoksToolsRun.cmake needs -D${var}=")
  endif()
endforeach()
if(NOT MODE MATCHES "^(direct-menu|pointer-menu|pointer-back|pointer-no-switch)$")
  message(FATAL_ERROR "VoksToolsRun.cmake: unknown MODE ${MODE}")
endif()

include("${CMAKE_CURRENT_LIST_DIR}/VoksGameTrace.cmake")

# The picked interaction's tree starts on its person and object from the
# person's next wait for input, within a few frames of the pick.
function(expect_pick_starts text pick_frame person object)
  if(NOT text MATCHES "action: frame ([0-9]+) tick [0-9]+ person ${person} starts tree [0-9]+ on object ${object}\n")
    message(FATAL_ERROR "the pick's tree never started on person ${person} and object ${object}:\n${text}")
  endif()
  math(EXPR late "${pick_frame} + 10")
  if(CMAKE_MATCH_1 LESS pick_frame OR CMAKE_MATCH_1 GREATER late)
    message(FATAL_ERROR "the pick's tree started at frame ${CMAKE_MATCH_1}, not just after the pick at ${pick_frame}")
  endif()
endfunction()

make_demo_disc()

if(MODE MATCHES "^pointer")
  include("${CMAKE_CURRENT_LIST_DIR}/VoksPointerRun.cmake")
  return()
endif()

run_voks(text rc -nomovies --trace-actions --input "${INPUT}" --host "${DISC}-frames" --png-every 20 --frames 2100)
expect_exit_clean("${text}" "${rc}")
if(NOT text MATCHES "live mode initialised at frame ([0-9]+)")
  message(FATAL_ERROR "live play did not start:\n${text}")
endif()

# One pick only, Z's "Use" after B's back-out, queued on the selected person.
string(REGEX MATCHALL "pick: frame [0-9]+ [^\n]*" picks "${text}")
list(LENGTH picks count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "${count} picks, not one:\n${picks}")
endif()
if(NOT picks MATCHES "^pick: frame ([0-9]+) person ([0-9]+) queues \"Use\" \\(entry [0-9]+\\) on object ([0-9]+)$")
  message(FATAL_ERROR "the pick is not \"Use\" queued on its person: ${picks}")
endif()
set(pick_frame ${CMAKE_MATCH_1})
set(person ${CMAKE_MATCH_2})
set(object ${CMAKE_MATCH_3})
if(pick_frame LESS 1740 OR pick_frame GREATER 1746)
  message(FATAL_ERROR "the pick came at frame ${pick_frame}, not with Z at 1740: B queued, or Z did not take")
endif()
expect_pick_starts("${text}" ${pick_frame} ${person} ${object})
if(NOT text MATCHES "live play: selected person ${person} ")
  message(FATAL_ERROR "the pick went to person ${person}, who is not the selected person:\n${text}")
endif()
# The person ran from the people's row (world x 38.8) to the rows of
# objects (world x 2 to 5) and stands at the picked object's front.
if(NOT text MATCHES "live play: selected person ${person} \\(neighbour 1\\), head \\(([0-9]+)\\.")
  message(FATAL_ERROR "no selected person's head at the end:\n${text}")
endif()
if(CMAKE_MATCH_1 GREATER 5)
  message(FATAL_ERROR "the person ended at world x ${CMAKE_MATCH_1}, not at the rows of objects")
endif()

# Pictures, every 20th frame. As live play starts: the marker over the
# person, and sky where no menu opened for A with nothing in reach. At the
# rows of objects: the marker; then, with the menu open, its one row at the
# lower right in the highlight colour, the direct highlight's ring under an
# object in reach and the menu object's own ring; after B the menu shows
# again; after the pick the row and the rings are gone and the marker
# follows the person to the object.
expect_colour(1001 319,168 8 138 12 "the marker over the selected person as live play starts")
expect_colour(1001 128,325 83 122 175 "the sky where no menu opened for A with nothing in reach")
expect_colour(1641 320,178 8 138 12 "the marker over the person at the rows of objects")
expect_colour(1681 580,414 207 160 30 "the menu's highlighted \"Use\" row")
expect_colour(1681 354,369 0 231 230 "the ring under an object in reach")
expect_colour(1681 207,367 127 254 147 "the ring under the menu's object")
expect_colour(1721 580,414 207 160 30 "the menu open again after B")
expect_colour(1761 580,414 46 160 37 "the ground where the menu's row was before the pick")
expect_colour(1761 354,369 46 160 37 "the ground where the ring was before the pick")
expect_colour(1801 320,178 8 138 12 "the marker over the person walking to the object")
expect_colour(1801 60,480 46 160 37 "the ground in live play")

# Two runs must print alike and write the same frames.
write_run_trace("${text}")
