# A new family made on the family screen, on the demo disc (with the
# template person every person a new game makes copies) in lockstep:
# tools/input/new-family.txt takes the main menu's new game into family
# creation, adds two people through the person editor beside the demo's
# four (the first given the torso slider and a hat), chooses the second to
# play first and answers "yes" to the memory-card manager. It checks the
# flow's trace (the editor twice with its morph and hat, the question
# whether she plays first, the save step, the closing show's phone, family
# creation accepted and the family stored), the save written to out/nand
# (read back by SAVEPEOPLE: both new people under their typed names, the
# chosen one family 1's alone), live play with her selected, pixels of the
# stage with the menu, the editor, the phone in the slide show and live
# play, and writes the trace to TRACE for the comparison of two runs.
foreach(var VOKS DEMODISC DISC PNGPIXEL SAVEPEOPLE INPUT TRACE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "VoksNewFamilyRun.cmake needs -D${var}=")
  endif()
endforeach()

include("${CMAKE_CURRENT_LIST_DIR}/VoksGameTrace.cmake")

set(VOKS_FAMILY_SCREEN ON)
make_demo_disc(--with-template-person)
run_voks(text rc -nomovies --trace-flow --input "${INPUT}" --host "${DISC}-frames" --png-every 100
         --frames 5310)
expect_exit_clean("${text}" "${rc}")
expect_lines("${text}" "(VOKS: (state 1[0-3]|back in state 12)|flow: frame [0-9]+ ((un)?loads screen (CMU|CHT|K2Y|CGR|CEL)|editor morphs [^\n]*|editor changes part 27 [^\n]*|request 33|MEM_source|MEM_result 1))[^\n]*"
  "the new family took another way"
  "flow: frame 780 request 33 from 1"
  "flow: frame 780 MEM_source 0"
  "VOKS: state 10 at frame 813"
  "VOKS: state 12 at frame 817"
  "VOKS: state 11 at frame 818"
  "flow: frame 974 loads screen CMU"
  "flow: frame 1096 loads screen CHT"
  "flow: frame 1216 unloads screen CHT"
  "flow: frame 1316 loads screen K2Y"
  "flow: frame 1606 unloads screen K2Y"
  "flow: frame 1816 editor morphs region 0 to 1.000000"
  "flow: frame 2106 loads screen CGR"
  "flow: frame 2196 editor changes part 27 by 2 to 1"
  "flow: frame 2196 unloads screen CGR"
  "flow: frame 2754 loads screen CMU"
  "flow: frame 2876 loads screen CHT"
  "flow: frame 2996 unloads screen CHT"
  "flow: frame 3096 loads screen K2Y"
  "flow: frame 3396 unloads screen K2Y"
  "flow: frame 3740 MEM_source 2"
  "flow: frame 3859 MEM_result 1"
  "flow: frame 3860 loads screen CEL"
  "VOKS: back in state 12 at frame 5207 with 2"
  "VOKS: state 13 at frame 5209")
if(NOT text MATCHES "\nflow: frame 3743 M2MTarget shows ngc_yesno_savebeforedovexit_body\n")
  message(FATAL_ERROR "the manager did not ask to save the family before play:\n${text}")
endif()
# The chosen person is stored first: family 1 on lot 1 is she alone, under
# the name typed for her, the businesswoman's archetype (3) hers, and live
# play selects her.
if(NOT text MATCHES "\nflow: frame 5206 family 1 holds \"AM ISLANDER\" \\(neighbour ([0-9]+)\\), person data 48 = 3\n")
  message(FATAL_ERROR "family 1 is not the chosen person:\n${text}")
endif()
set(chosen ${CMAKE_MATCH_1})
expect_selected_on_lot("${text}" ${chosen})
if(NOT text MATCHES "\nlive play: family 1 of 1: AM ISLANDER\n")
  message(FATAL_ERROR "live play's family 1 is not the chosen person alone:\n${text}")
endif()

# The save "yes" wrote, read with the game's own readers: both new people
# under their typed names, the chosen one first (portrait slot 0) and
# family 1's only member; the other, stored sixth, shares family 5 (lot 17)
# with the fifth and keeps the torso slider pushed all the way.
read_saved_people(saved "${DISC}-frames/nand")
if(NOT saved MATCHES "\nUser 1: guid (0x[0-9A-F]+), marker 0xFEED, layout 7, [a-z]+ \"AM\" \"ISLANDER\", portrait slot 0,")
  message(FATAL_ERROR "the save does not hold the chosen person first:\n${saved}")
endif()
set(first ${CMAKE_MATCH_1})
if(NOT saved MATCHES "\nUser 6: guid (0x[0-9A-F]+), marker 0xFEED, layout 7, [a-z]+ \"ANN\" \"ISLANDER\", portrait slot 5,")
  message(FATAL_ERROR "the save does not hold the other new person sixth:\n${saved}")
endif()
set(other ${CMAKE_MATCH_1})
if(NOT saved MATCHES "\nUser 6 wear: [^\n]*torso shape 1000,")
  message(FATAL_ERROR "the other new person lost her torso slider:\n${saved}")
endif()
if(NOT saved MATCHES "\nfamily 1 \\(player's\\) \"[^\"]*\": 1 members ${first}\n")
  message(FATAL_ERROR "the saved family 1 is not the chosen person alone (${first}):\n${saved}")
endif()
if(NOT saved MATCHES "\nfamily 5 \\(player's\\) \"[^\"]*\": 2 members 0x[0-9A-F]+, ${other}\n")
  message(FATAL_ERROR "the other new person is not in family 5 (${other}):\n${saved}")
endif()

# The menu over the demo family on the stage; the archetype chooser of the
# first new person; her red hat on the design screen; the question whether
# the second plays first, on "no"; the slide show with all six aboard and
# the phone in the corner, its screen lit and its bar green; live play on
# lot 1 with her standing before the camera.
expect_colour(901 215,110 90 90 90 "the menu's plate over the stage")
expect_colour(901 150,310 184 53 31 "the boat under the menu")
expect_colour(1101 100,300 31 58 103 "the archetype chooser's panel")
expect_colour(2201 450,80 165 43 41 "the hat on the design screen")
expect_colour(2201 450,250 217 177 141 "her face under the hat")
expect_colour(3701 320,290 207 160 30 "the question's highlighted no")
expect_colour(4201 560,470 30 37 39 "the phone's body in the slide show")
expect_colour(4201 545,420 156 200 208 "the phone's lit screen")
expect_colour(4201 555,395 46 192 63 "the phone's power bar")
expect_colour(4201 150,310 184 53 31 "the boat in the slide show")
expect_colour(5301 320,40 61 91 129 "the sky in live play")
expect_colour(5301 60,480 31 106 24 "the ground in live play")
expect_colour(5301 320,300 158 133 107 "the chosen person standing in live play")

write_run_trace("${text}")
