# The game played through its menus on the demo disc in lockstep on an empty
# internal memory: it plays tools/input/play-menus.txt for 2,000 frames with
# --trace-flow and --trace-actions. A new game into lot 1; the pointer
# tool's "Use" on a demo object queued on the selected person; the person
# switcher opened by its tab and closed; the pause menu opened by the pause
# button's tab, "save and quit" chosen and its question's "save and quit":
# the memory-card manager saves the game to the internal memory and the game
# goes back to the main menu, whose "continue" and "yes" load the save back
# into live play on lot 1. It checks the requests the level and the main
# menu took, the screens loaded and let go, the manager's source and result
# and the dialogs its flows put up, the pick, the funds and clock saved and
# found again in live play, the selected person and the lot's drawables
# saved and found again, the pictures of the pause menu, the question, the
# manager's dialogs, the main menu's second life and the loaded lot, the
# save in the internal memory, and writes the trace with a digest of every
# written file (frames and save) to TRACE for the comparison of two runs.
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

# The requests: the main menu's new game (33, the manager's 36); the
# level's pause menu from live play (9), the questions (40), the save (31),
# the memory-card manager (33) and the main menu (1); the main menu's
# continue (33), the load accepted (34) and the saved game's start (49).
expect_lines("${text}" "flow: frame [0-9]+ request [^\n]*" "the requests"
  "flow: frame 780 request 33 from 1"
  "flow: frame 784 request 36 from 33"
  "flow: frame 1342 request 26 from 9"
  "flow: frame 1452 request 40 from 26"
  "flow: frame 1590 request 31 from 40"
  "flow: frame 1591 request 33 from 31"
  "flow: frame 1645 request 1 from 33"
  "flow: frame 1762 request 33 from 1"
  "flow: frame 1889 request 34 from 33"
  "flow: frame 1890 request 49 from 34")
# The manager's question before play, the save's checking and saving, the
# load's checking, question and loading.
expect_lines("${text}" "flow: frame [0-9]+ [A-Za-z0-9]+ shows [^\n]*" "the memory-card dialogs"
  "flow: frame 828 M2MTarget shows ngc_yesno_savebeforedovexit_body"
  "flow: frame 1595 SaveGameTarget shows ngc_info_checkingdata_body"
  "flow: frame 1607 SaveGameTarget shows ngc_info_savingdata_body"
  "flow: frame 1766 LoadGameTarget shows ngc_info_checkingdata_body"
  "flow: frame 1829 LoadGameTarget shows ngc_yesno_loadgame_confirm_memcard_body"
  "flow: frame 1866 LoadGameTarget shows ngc_info_loadingdata_body")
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
# The lot as saved comes back: the same selected person and as many object
# and person drawables, none of them missing.
set(lot "selected person ([0-9]+) \\(neighbour ([0-9]+)\\)[^\n]*\n[^\n]*: ([0-9]+) object drawables, ([0-9]+) person drawables")
if(NOT text MATCHES "game saved: ${lot}")
  message(FATAL_ERROR "no selected person or drawables as the game was saved:\n${text}")
endif()
set(saved "${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ${CMAKE_MATCH_3} ${CMAKE_MATCH_4}")
if(CMAKE_MATCH_3 EQUAL 0 OR CMAKE_MATCH_4 EQUAL 0)
  message(FATAL_ERROR "an empty lot was saved: ${saved}")
endif()
if(NOT text MATCHES "live play: ${lot}")
  message(FATAL_ERROR "no selected person or drawables in the loaded lot:\n${text}")
endif()
set(loaded "${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ${CMAKE_MATCH_3} ${CMAKE_MATCH_4}")
if(NOT loaded STREQUAL saved)
  message(FATAL_ERROR "saved person, neighbour, objects and people ${saved}, loaded ${loaded}")
endif()
# With its people back the loaded lot's clock runs as a new game's does, at
# most a tick a frame: an empty lot ran a dozen.
if(NOT text MATCHES "live play ends at frame ([0-9]+):[^\n]*\nlive play: ([0-9]+) ticks since the lot started")
  message(FATAL_ERROR "live play did not end on the loaded lot:\n${text}")
endif()
math(EXPR frames "${CMAKE_MATCH_1} - 1954")
if(CMAKE_MATCH_2 EQUAL 0 OR CMAKE_MATCH_2 GREATER frames)
  message(FATAL_ERROR "the loaded lot ran ${CMAKE_MATCH_2} ticks in its ${frames} frames")
endif()
if(text MATCHES "saved objects could not be read")
  message(FATAL_ERROR "the loaded lot lost objects:\n${text}")
endif()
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
# on "yes" and its loading dialog; live play with the display on the loaded
# lot: the people, the marker, the objects and the hut.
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
expect_colour(1991 321,300 185 35 33 "the selected person's shirt, loaded")
expect_colour(1991 321,172 8 138 12 "the marker over her head")
expect_colour(1991 245,330 185 35 33 "another person of the household's shirt")
expect_colour(1991 560,281 232 222 209 "a demo object on the far row")
expect_colour(1991 150,250 198 30 28 "the hut's wall")

# Two runs must print alike and write the same frames and the same save.
write_run_trace("${text}")
