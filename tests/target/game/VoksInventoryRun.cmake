# The family inventory in live play, on the demo disc in lockstep.
#
# Plays tools/input/inventory.txt for 1,600 frames: the new game into lot 1,
# the pause menu's inventory (request 14) on its first tab, the resources;
# the stick right to the objects tab, whose seat A puts in the place tool's
# hand; the seat put down on the lot, picked up again by the grab tool and,
# through the sell question's preselected answer, put back into the
# inventory; B out of the tool to the inventory again and B back to the
# pause menu. It checks the inventory's trace (what the family holds when
# the screen opens, comes back and closes, the object placed, picked up and
# stored), the lot's objects at the end as a new game has them, and the
# tabs, the cells, the seat in hand, the question and the pause menu in the
# pictures, and writes the trace with a digest of every written frame to
# TRACE for the comparison of two runs.
foreach(var VOKS DEMODISC DISC PNGPIXEL INPUT TRACE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "VoksInventoryRun.cmake needs -D${var}=")
  endif()
endforeach()

include("${CMAKE_CURRENT_LIST_DIR}/VoksGameTrace.cmake")

make_demo_disc()
run_voks(text rc -nomovies --input "${INPUT}" --host "${DISC}-frames" --png-every 10 --frames 1600)
expect_exit_clean("${text}" "${rc}")

# The family starts with the seat (the comfort kind), the digging stick
# (74), three seeds (73), two apples (301) and the hat (950), a man's and a
# woman's; the seat leaves it for the lot and comes back last.
set(start "0x7E000011 74 x1 73 x3 301 x2 clothing 950 clothing 950")
set(after "74 x1 73 x3 301 x2 clothing 950 clothing 950 0x7E000011")
if(NOT text MATCHES "inventory: frame 110[0-9] opened, mode 0, items ${start}\n")
  message(FATAL_ERROR "the pause menu's inventory did not open on the family's first things:\n${text}")
endif()
if(NOT text MATCHES "inventory: frame 126[0-9] placed object ([0-9]+) of type 0x7E000011\n")
  message(FATAL_ERROR "the seat was not put on the lot:\n${text}")
endif()
set(seat ${CMAKE_MATCH_1})
set(expected
  "inventory: frame 130[0-9] picked up object ${seat}\n"
  "inventory: frame 14[01][0-9] sell question answered 2\n"
  "inventory: frame 14[01][0-9] object ${seat} into the inventory\n"
  "inventory: frame 146[0-9] back from the tool, mode 0, items ${after}\n"
  "inventory: frame 152[0-9] closed, mode 0, items ${after}\n")
set(rest "${text}")
foreach(line IN LISTS expected)
  if(NOT rest MATCHES "${line}(.*)$")
    message(FATAL_ERROR "missing, or out of order: ${line}\n${text}")
  endif()
  set(rest "${CMAKE_MATCH_1}")
endforeach()
# The lot holds its 40 objects again, the seat gone back.
if(NOT text MATCHES "live play: 40 object drawables, 4 person drawables\n")
  message(FATAL_ERROR "the lot's objects are not a new game's:\n${text}")
endif()

# Pictures, every 10th frame: the first tab's icon lit and the seeds' icon
# in the first cell; the objects tab lit, the resources' unlit, the seat's
# icon in the first cell; the seat in hand in front of the people with the
# place tool's icon on the panel; the question's "keep" preselected; the
# seat back in the first cell; the pause menu again.
expect_colour(1131 68,428 100 127 72 "the resources tab lit")
expect_colour(1131 76,132 88 95 108 "the seeds' icon in the first cell")
expect_colour(1191 96,428 71 81 123 "the objects tab lit")
expect_colour(1191 68,428 68 236 188 "the resources tab unlit")
expect_colour(1191 76,132 255 255 255 "the seat's icon in the first cell")
expect_colour(1231 30,240 210 183 30 "the seat in the place tool's hand")
expect_colour(1231 70,470 71 121 232 "the place tool's icon on the panel")
expect_colour(1361 320,337 207 160 30 "the question's preselected \"keep\"")
expect_colour(1361 320,260 90 90 90 "the question's \"yes\"")
expect_colour(1481 76,132 255 255 255 "the seat's icon back in the first cell")
expect_colour(1541 390,235 228 254 93 "the pause menu's inventory icon")

# Two runs must print alike and write the same frames.
write_run_trace("${text}")
