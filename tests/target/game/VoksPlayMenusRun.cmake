# The game played through its menus on the demo disc in lockstep on an empty
# internal memory: it plays tools/input/play-menus.txt for 3,590 frames with
# --trace-flow and --trace-actions. A new game through the family screen
# (done, its first person to play first, "yes") into lot 1; the pointer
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

set(VOKS_FAMILY_SCREEN ON)
run_voks(text rc -nomovies --input "${INPUT}" --host "${DISC}-frames" --png-every 10 --frames 3590 --trace-flow
         --trace-actions)
expect_exit_clean("${text}" "${rc}")
if(NOT text MATCHES "live mode initialised at frame 2560: game clock [^\n]*\nlive mode initialised with funds ([0-9]+) at second")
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
  "flow: frame 2932 request 26 from 9"
  "flow: frame 3042 request 40 from 26"
  "flow: frame 3180 request 31 from 40"
  "flow: frame 3181 request 33 from 31"
  "flow: frame 3234 request 1 from 33"
  "flow: frame 3352 request 33 from 1"
  "flow: frame 3479 request 34 from 33"
  "flow: frame 3480 request 49 from 34")
# The manager's question before play, the save's checking and saving, the
# load's checking, question and loading.
expect_lines("${text}" "flow: frame [0-9]+ [A-Za-z0-9]+ shows [^\n]*" "the memory-card dialogs"
  "flow: frame 1093 M2MTarget shows ngc_yesno_savebeforedovexit_body"
  "flow: frame 3185 SaveGameTarget shows ngc_info_checkingdata_body"
  "flow: frame 3197 SaveGameTarget shows ngc_info_savingdata_body"
  "flow: frame 3356 LoadGameTarget shows ngc_info_checkingdata_body"
  "flow: frame 3419 LoadGameTarget shows ngc_yesno_loadgame_confirm_memcard_body"
  "flow: frame 3456 LoadGameTarget shows ngc_info_loadingdata_body")
foreach(line
    "pick: frame 2731 person 41 queues \"Use\" \\(entry 100\\) on object 26"
    "switcher: frame 2813 shows 1 columns"
    "flow: frame 2932 loads screen PZ5\n"
    "flow: frame 3042 unloads screen PZ5\n"
    "flow: frame 3042 loads screen G2D\n"
    "flow: frame 3181 MEM_source 9\n"
    "game saved with funds ${funds} at second 32700\n"
    "flow: frame 3233 MEM_result 1\n"
    "flow: frame 3268 loads screen MMU\n"
    "MMU: continue at frame 3352, request 33\n"
    "flow: frame 3352 MEM_source 0\n"
    "flow: frame 3508 unloads screen MMU\n"
    "live mode initialised at frame 3544: game clock [^\n]*\nlive mode initialised with funds ${funds} at second 32700\n")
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
math(EXPR frames "${CMAKE_MATCH_1} - 3544")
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
# lot: the selected person, the marker, the hut and the sky.
expect_colour(3031 500,430 207 160 30 "the highlighted \"save and quit\" row")
expect_colour(3031 100,430 90 90 90 "the plain \"collectibles\" row")
expect_colour(3031 320,140 31 58 103 "the pause menu's panel")
expect_colour(3091 320,260 207 160 30 "the question's highlighted \"save\"")
expect_colour(3091 300,282 90 90 90 "the question's plain \"quit\"")
expect_colour(3201 150,250 31 58 103 "the manager's checking dialog")
expect_colour(3341 130,250 207 160 30 "the main menu's \"continue\"")
expect_colour(3371 150,250 31 58 103 "the manager's check before the load")
expect_colour(3441 320,250 207 160 30 "the load question's highlighted \"yes\"")
expect_colour(3441 320,290 90 90 90 "the load question's plain \"no\"")
expect_colour(3471 150,250 31 58 103 "the manager's loading dialog")
# On the loaded lot it rains (the family screen seeds the random numbers the
# weather and the people's choices draw), and the selected person stands by
# the hut, which hides the household's other people and the far row of
# objects from this view; the drawables' counts above account for them.
expect_colour(3581 23,170 90 90 90 "the display's tabs in live play again")
expect_colour(3581 321,300 135 26 24 "the selected person's shirt, loaded")
expect_colour(3581 321,172 8 138 12 "the marker over her head")
expect_colour(3581 400,250 136 20 18 "the hut's wall")
expect_colour(3581 150,250 61 91 129 "the grey sky beyond the lot")

# Two runs must print alike and write the same frames and the same save.
write_run_trace("${text}")
