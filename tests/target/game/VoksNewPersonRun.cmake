# A new person made in the person editor, on the demo disc in lockstep:
# tools/input/new-person.txt takes the main menu's new game into family
# creation, where -enable_dov opens the editor ("DOV_mode" 0), and drives its
# movie and the name keyboard's: customize, the chef, the name "ANN LEE",
# the torso slider, a hat from the clothing grid with its style and colour
# stepped on the design screen, done, and "yes" to the memory-card manager.
# It checks the flow's trace (the torso's morph, the hat set from the grid
# and its two steps, the save step the editor's request 33 opens, with the
# editor's source 2, the manager's yes, and family 1 holding her with the
# chef's archetype in person data 48, and the save read back by SAVEPEOPLE)
# and writes the trace to TRACE for the comparison of two runs.
foreach(var VOKS DEMODISC PNGPIXEL SAVEPEOPLE DISC INPUT TRACE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "VoksNewPersonRun.cmake needs -D${var}=")
  endif()
endforeach()

include("${CMAKE_CURRENT_LIST_DIR}/VoksGameTrace.cmake")

make_demo_disc()
run_voks(text rc -nomovies -enable_dov --trace-flow --input "${INPUT}" --host "${DISC}-frames" --png-every 100
         --frames 2990)
expect_exit_clean("${text}" "${rc}")
expect_lines("${text}" "(VOKS: (back in )?state 1[0-3]|flow: frame [0-9]+ ((un)?loads screen (CMU|CHT|K2Y|CGR)|editor (morphs|changes)|request 33|MEM_source|MEM_result 1))[^\n]*"
  "the new person took another way"
  "flow: frame 780 request 33 from 1"
  "flow: frame 780 MEM_source 0"
  "VOKS: state 10 at frame 813"
  "VOKS: state 12 at frame 817"
  "VOKS: state 11 at frame 818"
  "flow: frame 820 loads screen CMU"
  "flow: frame 942 loads screen CHT"
  "flow: frame 1062 unloads screen CHT"
  "flow: frame 1162 loads screen K2Y"
  "flow: frame 1852 unloads screen K2Y"
  # The torso slider at 100: the torso lattice's end.
  "flow: frame 2062 editor morphs region 0 to 1.000000"
  "flow: frame 2352 loads screen CGR"
  # The hat (27) set (2) to the grid's set 1, then its style (28) and its
  # colour (29) stepped forward (0).
  "flow: frame 2442 editor changes part 27 by 2 to 1"
  "flow: frame 2442 unloads screen CGR"
  "flow: frame 2501 editor changes part 28 by 0 to 0"
  "flow: frame 2552 editor changes part 29 by 0 to 0"
  "flow: frame 2822 MEM_source 2"
  "flow: frame 2949 MEM_result 1"
  "VOKS: back in state 12 at frame 2980 with 2"
  "VOKS: state 13 at frame 2982")
if(NOT text MATCHES "flow: frame [0-9]+ family 1 holds \"ANN LEE\" \\(neighbour 1\\), person data 48 = 4\n")
  message(FATAL_ERROR "family 1 does not hold ANN LEE as the chef:\n${text}")
endif()
# The grid's second cell shows the red hat's picture; she wears it red,
# then blue once its colour is stepped.
expect_colour(2401 282,110 179 50 48 "the hat's picture in the grid's second cell")
expect_colour(2401 198,110 200 200 210 "the grid's entry for none")
expect_colour(2501 460,80 165 43 41 "the red hat")
expect_colour(2601 460,80 36 33 132 "the hat stepped to blue")
string(REGEX MATCHALL "family 1 holds \"ANN LEE\"" stored "${text}")
list(LENGTH stored count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "ANN LEE is in family 1 ${count} times")
endif()

# The manager's yes wrote the family into the internal memory: she is in the
# save with the torso slider's full shape.
read_saved_people(saved "${DISC}-frames/nand")
if(NOT saved MATCHES "\nUser 1: [^\n]*, layout 7, female \"ANN\" \"LEE\"[^\n]*\nUser 1 wear: [^\n]*torso shape 1000,")
  message(FATAL_ERROR "the save holds no ANN LEE with the torso slider's shape:\n${saved}")
endif()

write_run_trace("${text}")
