# The wardrobe taken from live play, on the demo disc in lockstep:
# tools/input/wardrobe.txt plays the new game into lot 1, opens the pause
# menu and takes its wardrobe row, which opens the person editor on the
# selected person ("DOV_mode" 1, request 8); she puts on the family's hat
# from the clothes grid, and the editor's done and "yes"
# write her clothes and ask for the save step (request 33), the
# memory-card manager saves, and live play starts again on lot 1. It checks
# the flow's trace (the family saved first, the requests, the editor's
# state 14, the clothes the editor wrote being what the neighbourhood holds
# for the selected person, the hat among them, the save's yes and the way
# back), frame 1801 showing the editor's stage for editing inside a lot
# with the person in her hat and the fashion screen's buttons, and frame
# 2151 the lot again with her hat on; it writes the trace to TRACE for the
# comparison of two runs.
foreach(var VOKS DEMODISC PNGPIXEL DISC INPUT TRACE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "VoksWardrobeRun.cmake needs -D${var}=")
  endif()
endforeach()

include("${CMAKE_CURRENT_LIST_DIR}/VoksGameTrace.cmake")

make_demo_disc()
run_voks(text rc -nomovies --trace-flow --input "${INPUT}" --host "${DISC}-frames" --png-every 50 --frames 2200)
expect_exit_clean("${text}" "${rc}")
expect_lines("${text}"
  "(VOKS: (back in )?state 1[34][^\n]*|flow: frame [0-9]+ (request (8|26) from [0-9]+|loads screen CMU|wardrobe requests [0-9]+|MEM_source 2|MEM_result 1)|live mode initialised at frame [0-9]+)"
  "the wardrobe took another way"
  "flow: frame 825 MEM_source 2"
  "flow: frame 957 MEM_result 1"
  "VOKS: state 13 at frame 989"
  "live mode initialised at frame 1019"
  "VOKS: back in state 13 at frame 1020 with 0"
  "flow: frame 1142 request 26 from 9"
  "flow: frame 1242 request 8 from 26"
  "VOKS: state 14 at frame 1277"
  "flow: frame 1279 loads screen CMU"
  "flow: frame 1880 wardrobe requests 33"
  "flow: frame 1880 MEM_source 2"
  "flow: frame 2060 MEM_result 1"
  "VOKS: back in state 13 at frame 2091 with 2"
  "live mode initialised at frame 2121"
  "VOKS: back in state 13 at frame 2122 with 0")

# The clothes written are the selected person's, and the neighbourhood
# holds them once written: the hat is the family's, set 2 in its first
# colour, where the demo person came in with set 1.
if(NOT text MATCHES "live play: selected person [0-9]+ \\(neighbour ([0-9]+)\\)")
  message(FATAL_ERROR "no selected person at the end:\n${text}")
endif()
set(neighbour ${CMAKE_MATCH_1})
if(NOT text MATCHES "flow: frame 1880 wardrobe writes the clothes of neighbour ${neighbour}: ([^\n]*)\n")
  message(FATAL_ERROR "the wardrobe wrote no clothes of neighbour ${neighbour}:\n${text}")
endif()
set(written "${CMAKE_MATCH_1}")
if(NOT written MATCHES "torso torso[0-9]+/[a-z]+.*lowerbody lowerbody[0-9]+/[a-z]+.*hat hat2/red")
  message(FATAL_ERROR "the clothes written lack the top, the trousers or the hat: ${written}")
endif()
if(NOT text MATCHES "flow: frame 1880 neighbour ${neighbour} holds the clothes: ([^\n]*)\n")
  message(FATAL_ERROR "the neighbourhood holds no clothes of neighbour ${neighbour}:\n${text}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL written)
  message(FATAL_ERROR "the neighbourhood holds ${CMAKE_MATCH_1}, not the clothes written, ${written}")
endif()

# The editor's stage back on the fashion screen: its pale backdrop, the
# mirror, the person in her red top with the hat over her face, and the
# fashion screen's first button; then the lot, its grass and the person
# there in her hat, the editor gone.
expect_colour(1801 130,67 90 90 90 "the fashion screen's first button")
expect_colour(1801 600,100 168 183 189 "the editor's backdrop")
expect_colour(1801 300,200 88 58 34 "the editor's mirror")
expect_colour(1801 420,250 198 37 35 "her top in the editor")
expect_colour(1801 485,35 179 47 44 "her hat in the editor")
expect_colour(1801 490,100 234 193 152 "her face under the hat")
expect_colour(2151 130,67 97 140 196 "the sky over the lot, no editor")
expect_colour(2151 320,480 43 140 32 "the lot's grass")
expect_colour(2151 320,300 183 33 32 "her top on the lot")
expect_colour(2151 320,222 165 43 39 "her hat on the lot")

write_run_trace("${text}")
