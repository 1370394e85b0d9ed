# A new family made on the family screen, on the demo disc in lockstep:
# tools/input/new-family.txt takes the main menu's new game into family
# creation, adds two people through the person editor beside the demo's
# four, chooses the second to play first and answers "yes" to the
# memory-card manager. It checks the flow's trace (the editor twice, the
# question whether she plays first, the save step, the closing show's
# phone, family creation accepted and the family stored), the stage with
# the menu, the editor, the phone in the slide show and live play, and
# writes the trace to TRACE for the comparison of two runs.
foreach(var VOKS DEMODISC DISC PNGPIXEL INPUT TRACE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "VoksNewFamilyRun.cmake needs -D${var}=")
  endif()
endforeach()

include("${CMAKE_CURRENT_LIST_DIR}/VoksGameTrace.cmake")

set(VOKS_FAMILY_SCREEN ON)
make_demo_disc()
run_voks(text rc -nomovies --trace-flow --input "${INPUT}" --host "${DISC}-frames" --png-every 50
         --frames 5460)
expect_exit_clean("${text}" "${rc}")
expect_lines("${text}" "(VOKS: (state 1[0-3]|back in state 12)|flow: frame [0-9]+ ((un)?loads screen (CMU|CHT|K2Y|CEL)|request 33|MEM_source|MEM_result 1))[^\n]*"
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
  "flow: frame 2006 unloads screen K2Y"
  "flow: frame 2354 loads screen CMU"
  "flow: frame 2476 loads screen CHT"
  "flow: frame 2596 unloads screen CHT"
  "flow: frame 2696 loads screen K2Y"
  "flow: frame 3386 unloads screen K2Y"
  "flow: frame 3810 MEM_source 2"
  "flow: frame 3900 MEM_result 1"
  "flow: frame 3901 loads screen CEL"
  "VOKS: back in state 12 at frame 5248 with 2"
  "VOKS: state 13 at frame 5250")
if(NOT text MATCHES "\nflow: frame 3813 M2MTarget shows ngc_yesno_savebeforedovexit_body\n")
  message(FATAL_ERROR "the manager did not ask to save the family before play:\n${text}")
endif()
if(NOT text MATCHES "\nlive play: family 1 of [0-9]+")
  message(FATAL_ERROR "live play did not start:\n${text}")
endif()

# The menu over the demo family on the stage; the archetype chooser of the
# first new person; the question whether the second plays first, on "no";
# the slide show with all six aboard and the phone in the corner, its
# screen lit and its bar green; live play on lot 1.
expect_colour(901 215,110 90 90 90 "the menu's plate over the stage")
expect_colour(901 150,310 184 53 31 "the boat under the menu")
expect_colour(1101 100,300 31 58 103 "the archetype chooser's panel")
expect_colour(3751 320,290 207 160 30 "the question's highlighted no")
expect_colour(4201 560,470 30 37 39 "the phone's body in the slide show")
expect_colour(4201 545,420 156 200 208 "the phone's lit screen")
expect_colour(4201 555,395 46 192 63 "the phone's power bar")
expect_colour(4201 150,310 184 53 31 "the boat in the slide show")
expect_colour(5451 320,40 61 91 129 "the sky in live play")
expect_colour(5451 60,480 31 106 24 "the ground in live play")

write_run_trace("${text}")
