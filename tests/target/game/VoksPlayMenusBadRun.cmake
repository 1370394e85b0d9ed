# The game played over a save cut short, in lockstep on the demo disc. A
# first run plays tools/input/play-menus-cut-save.txt (CUT) with the 990th
# write to the internal memory cut to half its bytes and the device gone
# from then on: the family's save before play is left without its validity
# marker, and the save flow asks "retry" or "continue without saving". A
# second run over that internal memory plays
# tools/input/play-menus-bad-save.txt (BAD): "continue" finds the save
# unusable ("ngc_ok_wrongsavedgame_body"), its "cancel" goes back to the
# main menu with nothing loaded or deleted; a new game into lot 1, the
# pause menu, "save and quit" and its question, which a back-out leaves for
# the pause menu again. It checks the requests, the dialogs, that live
# play started once, the pictures of the dialog, the pause menu and the
# question, and that the internal memory holds the cut save unchanged.
foreach(var VOKS DEMODISC DISC PNGPIXEL CUT BAD)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "VoksPlayMenusBadRun.cmake needs -D${var}=")
  endif()
endforeach()

include("${CMAKE_CURRENT_LIST_DIR}/VoksGameTrace.cmake")
make_demo_disc()
file(REMOVE_RECURSE "${DISC}-cut")

run_voks(text rc -nomovies --input "${CUT}" --host "${DISC}-cut" --png-every 50 --frames 960 --trace-flow
         --nand-cut-write 990)
expect_exit_clean("${text}" "${rc}")
expect_lines("${text}" "flow: frame [0-9]+ [A-Za-z0-9]+ shows [^\n]*" "the cut save's dialogs"
  "flow: frame 828 M2MTarget shows ngc_yesno_savebeforedovexit_body"
  "flow: frame 909 SaveGameTarget shows ngc_info_checkingdata_body"
  "flow: frame 921 SaveGameTarget shows ngc_info_savingdata_body"
  "flow: frame 947 SaveGameTarget shows a dialog of retry, ngc_continue")
file(GLOB cut RELATIVE "${DISC}-cut/nand" "${DISC}-cut/nand/*")
if(NOT cut STREQUAL "SaveGame")
  message(FATAL_ERROR "the cut save left \"${cut}\" in the internal memory, not the save alone")
endif()
file(SHA256 "${DISC}-cut/nand/SaveGame" before)
file(COPY "${DISC}-cut/nand" DESTINATION "${DISC}-frames")

run_voks(text rc -nomovies --input "${BAD}" --host "${DISC}-frames" --png-every 10 --frames 1700 --trace-flow)
expect_exit_clean("${text}" "${rc}")
# The main menu's continue (33) and the load cancelled (35); its new game
# (33, the manager's 36); the level's pause menu (26), the questions (40)
# and the back-out to the pause menu (26 from 40), with no save asked for.
expect_lines("${text}" "flow: frame [0-9]+ request [^\n]*" "the requests"
  "flow: frame 702 request 33 from 1"
  "flow: frame 862 request 35 from 33"
  "flow: frame 1030 request 33 from 35"
  "flow: frame 1034 request 36 from 33"
  "flow: frame 1302 request 26 from 9"
  "flow: frame 1412 request 40 from 26"
  "flow: frame 1480 request 26 from 40")
# No load question, no loading and no deleting: the check, the unusable
# save and, in the new game, the question before play.
expect_lines("${text}" "flow: frame [0-9]+ [A-Za-z0-9]+ shows [^\n]*" "the memory-card dialogs"
  "flow: frame 706 LoadGameTarget shows ngc_info_checkingdata_body"
  "flow: frame 768 LoadGameTarget shows ngc_ok_wrongsavedgame_body"
  "flow: frame 1078 M2MTarget shows ngc_yesno_savebeforedovexit_body")
expect_lines("${text}" "live mode initialised at frame [0-9]+" "live play's starts"
  "live mode initialised at frame 1220")
foreach(line "flow: frame 1302 loads screen PZ5\n" "flow: frame 1412 unloads screen PZ5\n"
             "flow: frame 1480 loads screen PZ5\n")
  if(NOT text MATCHES "${line}")
    message(FATAL_ERROR "no \"${line}\" in:\n${text}")
  endif()
endforeach()
file(GLOB left RELATIVE "${DISC}-frames/nand" "${DISC}-frames/nand/*")
file(SHA256 "${DISC}-frames/nand/SaveGame" after)
if(NOT left STREQUAL "SaveGame" OR NOT after STREQUAL before)
  message(FATAL_ERROR "the internal memory changed: \"${left}\", the save ${before} then ${after}")
endif()

# Pictures, every 10th frame: the unusable save's dialog on "delete save
# data", then on "cancel"; the pause menu on "save and quit"; the question
# on "save"; the pause menu again after the back-out.
expect_colour(811 400,250 207 160 30 "the dialog's highlighted \"delete save data\"")
expect_colour(811 400,290 90 90 90 "the dialog's plain \"cancel\"")
expect_colour(811 150,250 31 58 103 "the dialog's box")
expect_colour(841 400,290 207 160 30 "the dialog's highlighted \"cancel\"")
expect_colour(1401 500,430 207 160 30 "the highlighted \"save and quit\" row")
expect_colour(1461 320,260 207 160 30 "the question's highlighted \"save\"")
expect_colour(1521 320,140 31 58 103 "the pause menu's panel again")
expect_colour(1521 100,430 90 90 90 "the pause menu's \"collectibles\" row again")
