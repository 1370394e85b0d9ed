# The pointer tool in live play, read by VoksToolsRun.cmake once the demo
# disc is written.
#
# MODE pointer-menu plays tools/input/pointer-menu.txt for 1,300 frames with
# --trace-actions: the new game into lot 1 with the stick tool, then button
# 1 hands over to the pointer tool, the pointer goes onto the rows of
# objects and lights what it meets, A opens the menu of the lit objects, a
# row for each, the pointer goes onto the rows, A opens an object's level
# and A takes its "Use": it is queued on the selected person,
# whose tree starts and who walks towards the object. It checks the pick and
# its start in the trace, the marker, a lit object's ring and the menu's
# highlighted row in the pictures, and writes the trace with a digest of
# every written frame to TRACE for the comparison of two runs.
# MODE pointer-back plays the script with B in place of the A on the rows
# and of the A on "Use": the menu closes and nothing is queued. MODE pointer-no-switch plays it without
# button 1: the stick tool stays, so A opens no menu.
set(script "${INPUT}")
if(NOT MODE STREQUAL "pointer-menu")
  file(STRINGS "${INPUT}" lines)
  set(text "")
  foreach(line IN LISTS lines)
    if(MODE STREQUAL "pointer-back" AND line MATCHES "^9[24]0 0 remote 0x0800 ")
      string(REPLACE " 0x0800 " " 0x0400 " line "${line}")
    endif()
    if(MODE STREQUAL "pointer-no-switch" AND line MATCHES "^80[05] 0 remote ")
      continue()
    endif()
    string(APPEND text "${line}\n")
  endforeach()
  set(script "${DISC}-${MODE}.txt")
  file(WRITE "${script}" "${text}")
endif()

set(frames 1300)
if(NOT MODE STREQUAL "pointer-menu")
  set(frames 1000)
endif()
run_voks(text rc -nomovies --trace-actions --input "${script}" --host "${DISC}-frames" --png-every 20 --frames ${frames})
expect_exit_clean("${text}" "${rc}")
if(NOT text MATCHES "live mode initialised at frame ([0-9]+)")
  message(FATAL_ERROR "live play did not start:\n${text}")
endif()
string(REGEX MATCHALL "pick: frame [0-9]+ [^\n]*" picks "${text}")

# As live play starts the stick tool keeps the camera behind the selected
# person, with the marker over the head and the sky above.
expect_colour(801 319,168 8 138 12 "the marker over the selected person as live play starts")
expect_colour(801 320,40 83 122 175 "the sky behind the selected person with the stick tool")

if(MODE STREQUAL "pointer-no-switch")
  if(picks)
    message(FATAL_ERROR "the stick tool queued a pick:\n${picks}")
  endif()
  expect_colour(921 320,40 83 122 175 "the sky: the stick tool still keeps the camera behind the person")
  expect_colour(921 154,132 83 122 175 "the sky where the pointer tool's menu would be")
  return()
endif()

# With the pointer tool the camera looks over the lot at the hut's wall; the
# pointer on the far rows lights the objects it meets, whose rings show.
expect_colour(881 320,40 198 30 28 "the hut's wall seen by the pointer tool's camera")
# The loading screen's iris loads its movie before each half, so live play
# starts a few frames later and by frame 881 the pointer has lit the object
# at x 431 of the row.
expect_colour(881 431,78 143 233 214 "the ring of an object under the pointer")
# The menu's rows lie at the lower right, entry 0 at the bottom. A level of
# three opens on its middle entry; the pointer resting on the bottom row from
# frame 900 moves the highlight there, so the A at 920 opens the bottom
# object's level a frame later.
expect_colour(921 580,414 207 160 30 "the menu's bottom row, under the pointer, highlighted")
expect_colour(921 580,384 90 90 90 "the middle row no longer highlighted")

if(MODE STREQUAL "pointer-back")
  if(picks)
    message(FATAL_ERROR "B backing out of the menu queued a pick:\n${picks}")
  endif()
  expect_colour(981 580,384 46 160 37 "the ground where the menu's rows were before B")
  return()
endif()

# A at 940 takes the object's level's one row, "Use", highlighted as it is
# chosen.
expect_colour(941 580,414 207 160 30 "the object's level: its one row \"Use\" highlighted")

# One pick, A's "Use", queued on the selected person, whose tree starts.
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
if(pick_frame LESS 940 OR pick_frame GREATER 946)
  message(FATAL_ERROR "the pick came at frame ${pick_frame}, not with the A on \"Use\" at 940")
endif()
if(NOT text MATCHES "live play: selected person ${person} ")
  message(FATAL_ERROR "the pick went to person ${person}, who is not the selected person:\n${text}")
endif()
expect_pick_starts("${text}" ${pick_frame} ${person} ${object})
# The person walked from the people's row (world x 38.8) towards the rows
# of objects (world x 2 to 5).
if(NOT text MATCHES "live play: selected person ${person} \\(neighbour 1\\), head \\(([0-9]+)\\.")
  message(FATAL_ERROR "no selected person's head at the end:\n${text}")
endif()
if(CMAKE_MATCH_1 GREATER 30)
  message(FATAL_ERROR "the person ended at world x ${CMAKE_MATCH_1}, not on the way to the object")
endif()
expect_colour(981 580,384 46 160 37 "the ground where the menu's rows were before the pick")

# Two runs must print alike and write the same frames.
write_run_trace("${text}")
