# The game played through its menus on the demo disc in lockstep on an empty
# internal memory: it plays tools/input/play-menus.txt for 2,000 frames with
# --trace-flow and --trace-actions. A new game into lot 1; the pointer
# tool's "Use" on a demo object queued on the selected person; the person
# switcher opened by its tab and closed; the pause menu opened by the pause
# button's tab, "save and quit" chosen and its question's "save and quit":
# the memory-card manager saves the game to the internal memory and the game
# goes back to the main menu, whose "continue" and "yes" load the save back
# into live play on lot 1. It checks the requests the level took, the
# screens loaded and let go, the manager's source and result, the pick, the
# funds and clock saved and found again in live play, the pictures of the
# pause menu, the question, the manager's dialogs and the main menu's second
# life, the save in the internal memory, and writes the trace with a digest
# of every written file (frames and save) to TRACE for the comparison of two
# runs.
foreach(var VOKS DEMODISC DISC PNGPIXEL INPUT TRACE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "VoksPlayMenusRun.cmake needs -D${var}=")
  endif()
endforeach()

include("${CMAKE_CURRENT_LIST_DIR}/VoksGameTrace.cmake")
make_demo_disc()

run_voks(text rc -nomovies --input "${INPUT}" --host "${DISC}-frames" --png-every 10 --frames 2000 --trace-flow
         --trace-actions)
expect_exit_clean("${text}" "${rc}")
if(NOT text MATCHES "live mode initialised at frame 970: game clock [^\n]*\nlive mode initialised with funds ([0-9]+) at second")
  message(FATAL_ERROR "live play did not start:\n${text}")
endif()
set(funds ${CMAKE_MATCH_1})

# The level's requests: the pause menu from live play (9), the questions
# (40), the save (31), the memory-card manager (33) and the main menu (1).
expect_lines("${text}" "flow: frame [0-9]+ request [^\n]*" "the level's requests"
  "flow: frame 1342 request 26 from 9"
  "flow: frame 1452 request 40 from 26"
  "flow: frame 1590 request 31 from 40"
  "flow: frame 1591 request 33 from 31"
  "flow: frame 1645 request 1 from 33")
foreach(line
    "pick: frame 1141 person 41 queues \"Use\" \\(entry 100\\) on object 26"
    "switcher: frame 1223 shows 1 columns"
    "flow: frame 1342 loads screen PZ5\n"
    "flow: frame 1452 unloads screen PZ5\n"
    "flow: frame 1452 loads screen G2D\n"
    "flow: frame 1591 MEM_source 9\n"
    "game saved with funds ${funds} at second 32700\n"
    "flow: frame 1644 MEM_result 1\n"
    "flow: frame 1679 loads screen MMU\n"
    "MMU: continue at frame 1762, request 33\n"
    "flow: frame 1762 MEM_source 0\n"
    "flow: frame 1918 unloads screen MMU\n"
    "live mode initialised at frame 1954: game clock [^\n]*\nlive mode initialised with funds ${funds} at second 32700\n")
  if(NOT text MATCHES "${line}")
    message(FATAL_ERROR "no \"${line}\" in:\n${text}")
  endif()
endforeach()
if(NOT EXISTS "${DISC}-frames/nand")
  message(FATAL_ERROR "nothing was saved to the internal memory")
endif()
file(GLOB_RECURSE saves "${DISC}-frames/nand/*")
if(NOT saves)
  message(FATAL_ERROR "the internal memory holds no save")
endif()

# Pictures, every 10th frame, 640 x 512: the pause menu with its last row,
# "save and quit", highlighted and the others plain on its panel; the
# save-and-quit question on its first row; the manager's check; the main
# menu again; after its "continue" the manager's check, its load question
# on "yes" and its loading dialog; live play with the display.
expect_colour(1441 500,430 207 160 30 "the highlighted \"save and quit\" row")
expect_colour(1441 100,430 90 90 90 "the plain \"collectibles\" row")
expect_colour(1441 320,140 31 58 103 "the pause menu's panel")
expect_colour(1501 320,260 207 160 30 "the question's highlighted \"save\"")
expect_colour(1501 300,282 90 90 90 "the question's plain \"quit\"")
expect_colour(1611 150,250 31 58 103 "the manager's checking dialog")
expect_colour(1751 130,250 207 160 30 "the main menu's \"continue\"")
expect_colour(1781 150,250 31 58 103 "the manager's check before the load")
expect_colour(1851 320,250 207 160 30 "the load question's highlighted \"yes\"")
expect_colour(1851 320,290 90 90 90 "the load question's plain \"no\"")
expect_colour(1881 150,250 31 58 103 "the manager's loading dialog")
expect_colour(1991 23,170 90 90 90 "the display's tabs in live play again")

# Two runs must print alike and write the same frames and the same save.
write_run_trace("${text}")
