# Cooking at the refrigerator in live play, on the demo disc in lockstep.
#
# Plays tools/input/cook.txt for 1,700 frames with --trace-actions: the new
# game into lot 1 with the kitchen, the selected person walked back to the
# refrigerator, whose menu opens by itself; the pointer takes its "Mix",
# whose tree opens the food screen over the lot's food object; the stick
# and A put the apple on the plate's first slot and the pear on its second,
# and "done" cooks. It checks the one pick and the refrigerator's tree, the
# dish made on the food object with a unit of each ingredient gone and the
# funds as they were, the family's food at the end, and in the pictures the
# plate panel, the grid over it with the focus on the apple's and then the
# pear's cell, the grid gone after each accept, the focus on the plate's
# slots and the lot again after "done"; and writes the trace with a digest
# of every written frame to TRACE for the comparison of two runs.
foreach(var VOKS DEMODISC DISC PNGPIXEL INPUT TRACE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "VoksCookRun.cmake needs -D${var}=")
  endif()
endforeach()

include("${CMAKE_CURRENT_LIST_DIR}/VoksGameTrace.cmake")

# The disc's lot 1 with the kitchen: the other runs' lot has none.
make_demo_disc(--with-kitchen)
run_voks(text rc -nomovies --trace-actions --input "${INPUT}" --host "${DISC}-frames" --png-every 10 --frames 1700)
expect_exit_clean("${text}" "${rc}")
if(NOT text MATCHES "live mode initialised at frame ([0-9]+)")
  message(FATAL_ERROR "live play did not start:\n${text}")
endif()

# One pick, the pointer's "Mix" (the refrigerator's second entry), queued on
# the selected person, and the refrigerator's mix tree (312) starting.
expect_one_pick("${text}" "120[0-6]" "Mix" 101 "120[0-9]" 312)

# The plate's apple (301, five units: the kitchen's three and the family's
# first two) and pear (302, one) make the fruit
# dish (100, the first of the demo's dishes), made on the food object, a
# unit of each gone; cooking is free.
# (The line holds semicolons: it is counted by its start, never as a list.)
string(REGEX MATCHALL "ING: frame [0-9]+" closes "${text}")
list(LENGTH closes count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "${count} closes of the food screen, not one:\n${text}")
endif()
string(REGEX MATCH "ING: frame [0-9]+ [^\n]*" dishes "${text}")
if(NOT dishes MATCHES "^ING: frame 16[4-5][0-9] dish 100 on object ([0-9]+); units 301 x5 to x4 302 x1 to x0; funds ([0-9]+), then ([0-9]+)$")
  message(FATAL_ERROR "the plate did not make the fruit dish of the apple and the pear: ${dishes}")
endif()
if(NOT CMAKE_MATCH_2 EQUAL CMAKE_MATCH_3)
  message(FATAL_ERROR "cooking changed the funds: ${dishes}")
endif()
if(NOT text MATCHES "live play: family tokens 301 x4 311 x3 321 x3 341 x1 74 x1 73 x3\n")
  message(FATAL_ERROR "the family's food is not what the dish left:\n${text}")
endif()

# Pictures, every 10th frame: the plate panel up; the grid over it, the
# focus on the apple's cell (the first) with its name beside; the grid gone
# once the apple is on the plate; the focus on the pear's cell (the second);
# the focus on the plate's fourth slot on its way to "done", the apple's
# and the pear's names on their slots; live play's
# sky once "done" has closed the screen.
expect_colour(1301 300,450 31 58 103 "the plate panel")
expect_colour(1391 300,200 47 56 71 "the grid's panel")
expect_colour(1391 75,130 207 160 30 "the focus on the apple's cell")
expect_colour(1411 75,130 83 122 175 "the sky where the grid was once the apple is on the plate")
expect_colour(1511 75,130 90 90 90 "the apple's cell without the focus")
expect_colour(1511 123,130 207 160 30 "the focus on the pear's cell")
expect_colour(1621 355,455 90 90 90 "the plate's third slot without the focus")
expect_colour(1621 467,455 207 160 30 "the focus on the plate's fourth slot")
# The names on the slots: a point of "apple" and of "pear" that "ADD", on
# the empty third slot, leaves plain.
expect_colour(1621 132,438 255 255 255 "the apple's name on the first slot")
expect_colour(1621 244,438 255 255 255 "the pear's name on the second slot")
expect_colour(1621 356,438 90 90 90 "the empty third slot's plate at the same point")
expect_colour(1661 300,200 83 122 175 "the sky once the food screen has gone, no screen it held hidden shown")

# Two runs must print alike and write the same frames.
write_run_trace("${text}")
