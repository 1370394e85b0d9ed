# The whole game on the demo disc in lockstep, in two runs. MODE play:
# tools/input/whole-game.txt (INPUT) takes the main menu's new game through
# the family screen and the person editor (the chef, "ANN" typed, the torso
# slider, the hat from the grid), chooses her to play first, saves the
# family, plays the closing show into live play on lot 1 and saves again
# from the pause menu; it checks the screens, requests and dialogs in their
# order, the editor's changes, the figures printed at the end against the
# save written, and pictures of each screen, and writes the trace to TRACE.
# MODE continue: tools/input/continue.txt (INPUT) loads that save (the play
# run's internal memory, NAND) from the main menu into live play, whose
# figures must be the play run's (TRACE).
# MODE saved reads the play run's save with SAVEPEOPLE: the person made,
# first in family 1.
foreach(var VOKS DEMODISC DISC PNGPIXEL INPUT TRACE MODE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "VoksWholeGameRun.cmake needs -D${var}=")
  endif()
endforeach()

include("${CMAKE_CURRENT_LIST_DIR}/VoksGameTrace.cmake")

# The figures of the end of live play: the family, its tokens, funds and pet
# points, its inventory and the save's size.
set(figures_pattern "live play: (family|funds|inventory|save)[^\n]*")

set(VOKS_FAMILY_SCREEN ON)
if(MODE STREQUAL "play")
  make_demo_disc(--with-template-person)
  run_voks(text rc -nomovies -xamroad --trace-flow --input "${INPUT}" --host "${DISC}-frames" --png-every 30
           --frames 3940)
  expect_exit_clean("${text}" "${rc}")
  file(WRITE "${TRACE}" "${text}")
  expect_lines("${text}"
    "(VOKS: (state 1[0-3]|back in state 12)|flow: frame [0-9]+ ((un)?loads screen (CMU|CHT|K2Y|CGR|CEL|PZ5)|editor |MEM_source|MEM_result 1|[A-Za-z0-9]+Target shows|request [0-9]+ from (9|26|40|31))|game saved with)[^\n]*"
    "the whole game took another way"
    "flow: frame 780 MEM_source 0"
    "VOKS: state 10 at frame 813"
    "VOKS: state 12 at frame 817"
    "VOKS: state 11 at frame 818"
    "flow: frame 954 loads screen CMU"
    "flow: frame 1026 loads screen CHT"
    "flow: frame 1086 unloads screen CHT"
    "flow: frame 1136 loads screen K2Y"
    "flow: frame 1406 unloads screen K2Y"
    "flow: frame 1506 editor morphs region 0 to 1.000000"
    "flow: frame 1646 loads screen CGR"
    "flow: frame 1701 editor changes part 27 by 2 to 1"
    "flow: frame 1701 unloads screen CGR"
    "flow: frame 2014 MEM_source 2"
    "flow: frame 2017 M2MTarget shows ngc_yesno_savebeforedovexit_body"
    "flow: frame 2055 SaveGameTarget shows ngc_info_checkingdata_body"
    "flow: frame 2067 SaveGameTarget shows ngc_info_savingdata_body"
    "flow: frame 2103 MEM_result 1"
    "flow: frame 2104 loads screen CEL"
    "VOKS: back in state 12 at frame 3451 with 2"
    "VOKS: state 13 at frame 3453"
    "flow: frame 3545 request 26 from 9"
    "flow: frame 3545 loads screen PZ5"
    "flow: frame 3655 request 40 from 26"
    "flow: frame 3655 unloads screen PZ5"
    "flow: frame 3733 request 31 from 40"
    "flow: frame 3734 request 33 from 31"
    "flow: frame 3734 MEM_source 4"
    "flow: frame 3738 SaveGameTarget shows ngc_info_checkingdata_body"
    "flow: frame 3749 SaveGameTarget shows ngc_yesno_overwrite_body"
    "flow: frame 3804 SaveGameTarget shows ngc_info_savingdata_body"
    "game saved with funds 0 at second 32458"
    "flow: frame 3833 MEM_result 1"
    "flow: frame 3834 loads screen PZ5"
    "flow: frame 3885 request 10 from 26"
    "flow: frame 3885 unloads screen PZ5")
  expect_lines("${text}" "live mode initialised at frame [0-9]+" "live play's start"
    "live mode initialised at frame 3483")

  expect_selected_on_lot("${text}" "[0-9]+")

  # What the end prints of the save is the file the run wrote.
  file(SIZE "${DISC}-frames/nand/SaveGame" saved)
  if(NOT text MATCHES "\nlive play: save of ${saved} bytes\n")
    message(FATAL_ERROR "the end does not print the save of ${saved} bytes:\n${text}")
  endif()
  if(NOT text MATCHES "\nlive play: funds [0-9]+, pet points [0-9]+\nlive play: inventory objects [0-9]+ ")
    message(FATAL_ERROR "the end does not print the family's funds, pet points and inventory:\n${text}")
  endif()

  # The family screen's menu over the stage; the keyboard's "M" lit on the
  # way to BACK; the clothing grid with "none" and the red hat; the
  # question whether she plays first on "no"; the manager's on "yes"; the
  # phone in the closing show; live play on lot 1 with the person made
  # standing on it, the pause tab lit under the pointer; the pause menu's panel and rows; the overwrite question on
  # "yes"; live play again.
  expect_colour(871 215,110 90 90 90 "the family menu's plate")
  expect_colour(871 100,300 184 53 31 "the stage under the family menu")
  expect_colour(1171 320,130 31 58 103 "the keyboard's panel")
  expect_colour(1171 70,252 207 160 30 "the keyboard's lit M")
  expect_colour(1681 197,112 199 200 208 "the grid's pale none")
  expect_colour(1681 282,112 179 50 48 "the grid's red hat")
  expect_colour(1981 320,290 207 160 30 "the play-first question's lit no")
  expect_colour(1981 320,245 90 90 90 "the play-first question's yes")
  expect_colour(2041 320,232 207 160 30 "the save question's lit yes")
  expect_colour(2041 320,272 90 90 90 "the save question's no")
  expect_colour(2401 560,470 30 37 39 "the phone's body in the closing show")
  expect_colour(2401 553,395 46 192 63 "the phone's green bar")
  expect_colour(3511 140,320 158 133 107 "live play's person made, standing on the lot")
  expect_colour(3541 50,100 61 91 129 "live play's sky")
  expect_colour(3541 320,400 31 106 24 "live play's grass")
  expect_colour(3541 22,124 207 160 30 "live play's pause tab under the pointer")
  expect_colour(3541 22,170 90 90 90 "live play's second tab")
  expect_colour(3571 320,40 31 58 103 "the pause menu's panel")
  expect_colour(3571 130,210 90 90 90 "the pause menu's plans row")
  expect_colour(3571 500,420 90 90 90 "the pause menu's save and quit row")
  expect_colour(3781 320,250 207 160 30 "the overwrite question's lit yes")
  expect_colour(3781 320,290 90 90 90 "the overwrite question's no")
  expect_colour(3931 50,100 61 91 129 "live play's sky after the save")
  expect_colour(3931 320,450 31 106 24 "live play's grass after the save")
elseif(MODE STREQUAL "continue")
  foreach(var NAND)
    if(NOT DEFINED ${var})
      message(FATAL_ERROR "VoksWholeGameRun.cmake needs -D${var}= for continue")
    endif()
  endforeach()
  make_demo_disc(--with-template-person)
  run_voks(text rc -nomovies -xamroad --trace-flow --input "${INPUT}" --host "${DISC}-frames" --nand "${NAND}"
           --png-every 30 --frames 1200)
  expect_exit_clean("${text}" "${rc}")
  expect_lines("${text}" "(MMU: [^\n]*|flow: frame [0-9]+ LoadGameTarget shows [^\n]*|live mode initialised at frame [0-9]+)"
    "the continue took another way"
    "MMU: continue at frame 702, request 33"
    "flow: frame 706 LoadGameTarget shows ngc_info_checkingdata_body"
    "flow: frame 769 LoadGameTarget shows ngc_yesno_loadgame_confirm_memcard_body"
    "flow: frame 811 LoadGameTarget shows ngc_info_loadingdata_body"
    "live mode initialised at frame 899")
  expect_selected_on_lot("${text}" "[0-9]+")
  # The pause menu's save, not the family's: its clock.
  if(NOT text MATCHES "\nlive mode initialised with funds 0 at second 32458\n")
    message(FATAL_ERROR "the continue did not load the pause menu's save:\n${text}")
  endif()
  file(READ "${TRACE}" played)
  string(REGEX MATCHALL "${figures_pattern}" want "${played}")
  string(REGEX MATCHALL "${figures_pattern}" got "${text}")
  list(LENGTH want count)
  if(NOT count EQUAL 5 OR NOT got STREQUAL want)
    string(REPLACE ";" "\n" want "${want}")
    string(REPLACE ";" "\n" got "${got}")
    message(FATAL_ERROR "the loaded game's figures are not the saved game's:\n${got}\nnot\n${want}")
  endif()
  # Live play with the person made in view; its tabs keep their plain grey
  # only while a member of the family stands on the lot, as with nobody
  # awake and in view the speed controls run the clock very fast and show
  # it over the panels.
  expect_colour(1171 320,50 78 114 161 "live play's sky")
  expect_colour(1171 100,450 37 123 28 "live play's grass")
  expect_colour(1171 22,124 90 90 90 "live play's pause tab")
  expect_colour(1171 320,250 208 177 144 "the person made, standing where she was saved")
elseif(MODE STREQUAL "saved")
  # The play run's save and end (no run of its own): the person made is
  # saved with her name and her torso slider, first in family 1, and live
  # play's family starts with her.
  foreach(var NAND SAVEPEOPLE)
    if(NOT DEFINED ${var})
      message(FATAL_ERROR "VoksWholeGameRun.cmake needs -D${var}= for saved")
    endif()
  endforeach()
  read_saved_people(people "${NAND}")
  if(NOT people MATCHES "\nUser [0-9]+: guid (0x[0-9A-F]+), [^\n]* \"ANN\" \"ISLANDER\",[^\n]*\nUser [0-9]+ wear: [^\n]*torso shape 1000,")
    message(FATAL_ERROR "the save holds no ANN ISLANDER with the torso slider pushed:\n${people}")
  endif()
  if(NOT people MATCHES "\nfamily 1 \\(player's\\) \"[^\"]*\": [0-9]+ members ${CMAKE_MATCH_1}")
    message(FATAL_ERROR "family 1 does not start with ANN ISLANDER:\n${people}")
  endif()
  file(READ "${TRACE}" played)
  if(NOT played MATCHES "\nlive play: family 1 of [0-9]+: ANN ISLANDER")
    message(FATAL_ERROR "live play's family does not start with the person made:\n${played}")
  endif()
else()
  message(FATAL_ERROR "VoksWholeGameRun.cmake: no MODE ${MODE}")
endif()
