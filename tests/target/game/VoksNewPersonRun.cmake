# A new person made in the person editor, on the demo disc in lockstep:
# tools/input/new-person.txt takes the main menu's new game into family
# creation, where -enable_dov opens the editor ("DOV_mode" 0), and drives its
# movie and the name keyboard's: customize, the chef, the name "ANN LEE",
# done, and "yes" to the memory-card manager. It checks the flow's trace
# (the save step the editor's request 33 opens, with the editor's source 2,
# the manager's yes, and family 1 holding her with the chef's archetype in
# person data 48) and writes the trace to TRACE for the comparison of two
# runs.
foreach(var VOKS DEMODISC DISC INPUT TRACE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "VoksNewPersonRun.cmake needs -D${var}=")
  endif()
endforeach()

include("${CMAKE_CURRENT_LIST_DIR}/VoksGameTrace.cmake")

make_demo_disc()
run_voks(text rc -nomovies -enable_dov --trace-flow --input "${INPUT}" --host "${DISC}-frames" --png-every 500
         --frames 2140)
expect_exit_clean("${text}" "${rc}")
expect_lines("${text}" "(VOKS: (back in )?state 1[0-3]|flow: frame [0-9]+ ((un)?loads screen (CMU|CHT|K2Y)|request 33|MEM_source|MEM_result 1))[^\n]*"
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
  "flow: frame 2022 MEM_source 2"
  "flow: frame 2100 MEM_result 1"
  "VOKS: back in state 12 at frame 2131 with 2"
  "VOKS: state 13 at frame 2133")
if(NOT text MATCHES "flow: frame [0-9]+ family 1 holds \"ANN LEE\" \\(neighbour 1\\), person data 48 = 4\n")
  message(FATAL_ERROR "family 1 does not hold ANN LEE as the chef:\n${text}")
endif()
string(REGEX MATCHALL "family 1 holds \"ANN LEE\"" stored "${text}")
list(LENGTH stored count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "ANN LEE is in family 1 ${count} times")
endif()

write_run_trace("${text}")
