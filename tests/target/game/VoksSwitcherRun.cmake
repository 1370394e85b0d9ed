# The person switcher in live play, on the demo disc in lockstep with
# -householdprobe, which makes lot 1's four people the player's household,
# named: it plays tools/input/switcher.txt for 1,700 frames. Button 1 hands
# over to the pointer tool, whose switch button (Z) held opens the switcher
# on the household's four columns, the first member highlighted; the
# pointer over the fourth, third and second names highlights each in turn
# and makes its member the selected one; A on the second name closes the
# switcher, taking the select before the heads-up display under it, and
# button 1 hands back to the stick tool. A on the display's fifth tab opens
# the switcher again, from the stick tool and then from the pointer tool
# started after the display, and A on the second name closes it each time.
# It checks the probe's and the
# switcher's trace, the grid's pictures (the four name plates and no fifth,
# the border under the highlighted name, each member's name above the grid
# in turn) and the lot once it has closed, with the marker over the second
# member, and writes the trace with a digest of every written frame to
# TRACE for the comparison of two runs.
foreach(var VOKS DEMODISC DISC PNGPIXEL INPUT TRACE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "VoksSwitcherRun.cmake needs -D${var}=")
  endif()
endforeach()

include("${CMAKE_CURRENT_LIST_DIR}/VoksGameTrace.cmake")
make_demo_disc()

run_voks(text rc -nomovies -householdprobe --input "${INPUT}" --host "${DISC}-frames" --png-every 10 --frames 1700)
expect_exit_clean("${text}" "${rc}")
if(NOT text MATCHES "live mode initialised at frame ([0-9]+)")
  message(FATAL_ERROR "live play did not start:\n${text}")
endif()

# The household, in the demo family's order: the first member is the
# selected one.
string(REGEX MATCHALL "household: [^\n]*" household "${text}")
list(LENGTH household count)
if(NOT count EQUAL 4)
  message(FATAL_ERROR "${count} members named, not four:\n${household}")
endif()
set(people "")
set(names ANN BEN CAL DOT)
foreach(line name IN ZIP_LISTS household names)
  if(NOT line MATCHES "^household: frame [0-9]+ person ([0-9]+) \\(neighbour [0-9]+\\) is \"${name} REED\" of family 1$")
    message(FATAL_ERROR "not ${name} of family 1: ${line}")
  endif()
  list(APPEND people ${CMAKE_MATCH_1})
endforeach()
list(GET people 0 first)
list(GET people 1 second)
list(GET people 2 third)
list(GET people 3 fourth)

# Opened by Z at 1060; the pointer reaches the fourth, third and second
# names at 1090, 1110 and 1130; A on the second closes it at 1150, Z still
# held.
expect_lines("${text}" "switcher: [^\n]*" "the switcher's trace"
  "switcher: frame 1062 shows 4 columns, the selected person ${first} in column 0"
  "switcher: frame 1091 highlights column 3 row 0, camera person ${fourth}"
  "switcher: frame 1111 highlights column 2 row 0, camera person ${third}"
  "switcher: frame 1131 highlights column 1 row 0, camera person ${second}"
  "switcher: frame 1153 hides"
  "switcher: frame 1157 closed"
  "switcher: frame 1473 shows 4 columns, the selected person ${second} in column 1"
  "switcher: frame 1523 hides"
  "switcher: frame 1527 closed"
  "switcher: frame 1603 shows 4 columns, the selected person ${second} in column 1"
  "switcher: frame 1653 hides"
  "switcher: frame 1657 closed")
if(NOT text MATCHES "live play: selected person ${second} \\(neighbour 2\\)")
  message(FATAL_ERROR "the second member is not the selected one at the end:\n${text}")
endif()

# Pictures, every 10th frame, 640 x 512. Open on the first member: the
# panel, the border under the first name plate, the fourth plate, no fifth
# column, and "ANN REED" above the grid.
expect_colour(1081 320,300 30 48 62 "the switcher's panel")
expect_colour(1081 102,90 207 160 30 "the border under the first member's name")
expect_colour(1081 325,70 90 90 90 "the fourth member's name plate")
expect_colour(1081 400,90 30 48 62 "the panel where a fifth column would be")
expect_colour(1081 116,30 255 255 255 "the A of \"ANN REED\"")
expect_colour(1081 110,42 30 48 62 "the panel beside the A")
# Each highlighted column in turn: the border under its plate, the one
# before gone, and its member's name above the grid, told apart by three
# points of the first letters: (116, 30) is white in "ANN" and "DOT" only,
# (110, 42) in all but "ANN", and (104, 42), the C's open corner, in all but
# "CAL".
expect_colour(1101 318,90 207 160 30 "the border under the fourth member's name")
expect_colour(1101 102,90 30 48 62 "the panel where the first border was")
expect_colour(1101 116,30 255 255 255 "the O of \"DOT REED\"")
expect_colour(1101 110,42 255 255 255 "the D's foot in \"DOT REED\"")
expect_colour(1121 246,90 207 160 30 "the border under the third member's name")
expect_colour(1121 318,90 30 48 62 "the panel where the fourth border was")
expect_colour(1121 116,30 30 48 62 "the panel after the C of \"CAL REED\"")
expect_colour(1121 104,42 30 48 62 "the C's open corner in \"CAL REED\"")
expect_colour(1141 174,90 207 160 30 "the border under the second member's name")
expect_colour(1141 246,90 30 48 62 "the panel where the third border was")
expect_colour(1141 116,30 30 48 62 "the panel after the B of \"BEN REED\"")
expect_colour(1141 104,42 255 255 255 "the B's foot in \"BEN REED\"")
expect_colour(1141 110,42 255 255 255 "the B's bottom stroke in \"BEN REED\"")
# Closed, then the stick tool on the second member: the lot, and the marker
# over the selected person.
expect_colour(1161 320,300 46 160 37 "the ground where the panel was")
expect_colour(1401 319,168 8 138 12 "the marker over the second member")
# The display's fifth tab lit under the pointer, then A on it from the stick
# tool at 1470 and from the pointer tool at 1600: the switcher open on the
# second member's column each time.
expect_colour(1461 23,307 208 160 32 "the lit fifth tab")
expect_colour(1461 23,262 90 90 90 "the fourth tab, not lit")
foreach(frame 1481 1611)
  expect_colour(${frame} 320,300 30 48 62 "the switcher's panel, opened by the tab")
  expect_colour(${frame} 174,90 207 160 30 "the border under the second member's name")
endforeach()

# Two runs must print alike and write the same frames.
write_run_trace("${text}")
