# Pet points in live play, on the demo disc in lockstep.
#
# Plays tools/input/pet-points.txt for 2,300 frames with "-xamroad", the
# funds probe and --trace-actions: the new game into lot 1 with the plaza's
# counters, the family paid 1,000 Glims; the selected person walked to the
# cash machine, whose "Convert" opens the conversion dialog; 10 pet points
# chosen and converted; the person walked on to the bakery's counter, whose
# "Shop" opens the bakery; the bun and the loaf bought and the shop closed.
# It checks the two picks and the counters' trees, the conversion's funds
# and points, each purchase's price taken from the points, the flow back to
# the heads-up display after each screen, the family's bun, and in the
# pictures the dialog's amount row, the dialog gone, the shop's panel and
# the shop gone.
foreach(var VOKS DEMODISC DISC PNGPIXEL INPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "VoksPetPointsRun.cmake needs -D${var}=")
  endif()
endforeach()

include("${CMAKE_CURRENT_LIST_DIR}/VoksGameTrace.cmake")

# The disc's lot 1 with the plaza's counters: the other runs' lot has none.
make_demo_disc(--with-plaza)
run_voks(text rc -nomovies -xamroad -fundsprobe --trace-actions --trace-flow --input "${INPUT}"
         --host "${DISC}-frames" --png-every 50 --frames 2300)
expect_exit_clean("${text}" "${rc}")

# The two picks: "Convert" at the cash machine, whose tree (313) asks for
# the conversion dialog (request 15), then "Shop" at the bakery's counter,
# whose tree (315) asks for the bakery (request 18).
string(REGEX MATCHALL "pick: frame [0-9]+ [^\n]*" picks "${text}")
if(NOT picks MATCHES "^pick: frame 120[0-6] person ([0-9]+) queues \"Convert\" \\(entry 100\\) on object ([0-9]+);pick: frame 196[0-6] person ([0-9]+) queues \"Shop\" \\(entry 100\\) on object ([0-9]+)$")
  message(FATAL_ERROR "the picks are not \"Convert\" and then \"Shop\":\n${picks}")
endif()
set(person ${CMAKE_MATCH_1})
set(machine ${CMAKE_MATCH_2})
set(bakery ${CMAKE_MATCH_4})
if(NOT CMAKE_MATCH_3 EQUAL person)
  message(FATAL_ERROR "the two picks went to two people:\n${picks}")
endif()
foreach(visit "313 on object ${machine}" "315 on object ${bakery}")
  if(NOT text MATCHES "action: frame [0-9]+ tick [0-9]+ person ${person} starts tree ${visit}\n")
    message(FATAL_ERROR "the person did not start tree ${visit}:\n${text}")
  endif()
endforeach()

# Each screen asked for by its counter's tree, and the heads-up display
# again once the player has answered it.
set(rest "${text}")
foreach(line IN ITEMS
    "flow: frame 1[0-9][0-9][0-9] request 15 from 9"
    "PPC: frame 1[0-9][0-9][0-9] converts 50 Glims into 10 pet points, funds 1000 -> 950, pet points 0 -> 10"
    "flow: frame 1[0-9][0-9][0-9] request 10 from 15"
    "flow: frame 2[0-9][0-9][0-9] request 18 from 10"
    "MSO: frame 2[0-9][0-9][0-9] buys ingredient 351 for 2 pet points, pet points 10 -> 8"
    "MSO: frame 2[0-9][0-9][0-9] buys type 0x7E000054 for 6 pet points, pet points 8 -> 2"
    "flow: frame 2[0-9][0-9][0-9] request 10 from 18")
  string(REGEX MATCH "${line}\n" found "${rest}")
  if(NOT found)
    message(FATAL_ERROR "not found in order: \"${line}\"\n${text}")
  endif()
  string(FIND "${rest}" "${found}" at)
  string(LENGTH "${found}" length)
  math(EXPR from "${at} + ${length}")
  string(SUBSTRING "${rest}" ${from} -1 rest)
endforeach()
if(NOT text MATCHES "live play: family tokens [^\n]* 351 x1\n")
  message(FATAL_ERROR "the bun is not in the family's inventory:\n${text}")
endif()

# Pictures, every 50th frame: the dialog's amount row selected while the
# stick steps the amount; the lot where the dialog was once it has gone;
# the bakery's panel; the lot's sky where it was once B has closed it.
expect_colour(1551 400,220 207 160 30 "the conversion dialog's selected amount row")
expect_colour(1551 320,160 31 58 103 "the conversion dialog's box")
expect_colour(1651 320,160 8 138 12 "the lot where the dialog was")
expect_colour(2151 450,200 47 56 71 "the bakery's panel")
expect_colour(2251 450,200 98 141 200 "the sky once the bakery has closed")
