# voks-ui -dovscreens on the demo disc in lockstep with
# tools/input/dov-screens.txt: the person editor's clothing grid of a man's
# face tattoos, the personality screen and the archetype chooser, each
# loaded through the screen manager for a third of the 300 frames and
# taken down. Checked: the screens' loads and unloads and the variables
# their movies set, with their frames; in the PNG frames, the grid's entry
# for none and the rose tattoo's icon swapped into the second cell's
# shader, that cell highlighted by the right press, the personality
# screen's second value lit, the seven archetypes' pictures with the
# mechanic's lit; no console thread and no heap block left at the end.
foreach(var UI DEMODISC DISC PNGPIXEL INPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "VoksUIDovRun.cmake needs -D${var}=")
  endif()
endforeach()

include("${CMAKE_CURRENT_LIST_DIR}/VoksGameTrace.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/HeapsLeftAtExit.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/../../common/engine/core/WriteDemoDisc.cmake")

file(REMOVE_RECURSE "${DISC}-frames")
execute_process(COMMAND "${UI}" --disc "${DISC}" --lockstep --input "${INPUT}" --host "${DISC}-frames" --frames 300
                        -dovscreens
                RESULT_VARIABLE rc OUTPUT_VARIABLE text ERROR_VARIABLE errors)
set(text "${text}${errors}")
if(NOT rc EQUAL 0 OR NOT text MATCHES "console threads left: 0\n")
  message(FATAL_ERROR "voks-ui -dovscreens exited with ${rc}:\n${text}")
endif()
expect_heaps_left("${text}" "voks-ui -dovscreens")

# The right press of script frame 30 is heard in frame 31, each A two
# frames after it goes down; a screen changes 20 frames before each third.
expect_lines("${text}"
  "voks-ui: (cmdProc: (LoadCustomScreen|RemoveScreen)|set (USM_screen_unloaded|CGR_Hi|CGR_Hit|DOV_cpr_outgoingVal|CHT_CurrCell|CHT_Accept))[^\n]*"
  "the person editor's screens took another way"
  "voks-ui: cmdProc: LoadCustomScreen CGR 0 at frame 1"
  "voks-ui: set CGR_Hi 0 at frame 31"
  "voks-ui: set CGR_Hi 1 at frame 31"
  "voks-ui: set CGR_Hit 1 at frame 42"
  "voks-ui: cmdProc: RemoveScreen CGR at frame 80"
  "voks-ui: set USM_screen_unloaded CGR at frame 80"
  "voks-ui: cmdProc: LoadCustomScreen CPR 0 at frame 80"
  "voks-ui: set DOV_cpr_outgoingVal 1 at frame 132"
  "voks-ui: cmdProc: RemoveScreen CPR at frame 180"
  "voks-ui: set USM_screen_unloaded CPR at frame 180"
  "voks-ui: cmdProc: LoadCustomScreen CHT 0 at frame 180"
  "voks-ui: set CHT_CurrCell 0 at frame 211"
  "voks-ui: set CHT_CurrCell 1 at frame 211"
  "voks-ui: set CHT_CurrCell 2 at frame 221"
  "voks-ui: set CHT_Accept 1 at frame 232"
  "voks-ui: cmdProc: RemoveScreen CHT at frame 280"
  "voks-ui: set USM_screen_unloaded CHT at frame 280")

set(none 200 200 210)
set(rose 200 40 60)
set(plate 90 90 90)
set(highlight 208 160 32)
set(ranger 60 140 60)
expect_colour(50 198,110 ${none} "the grid's entry for none")
expect_colour(50 282,110 ${rose} "the rose's icon in the second cell")
expect_colour(50 246,100 ${highlight} "the second cell highlighted")
expect_colour(50 366,110 ${plate} "a cell past the entries")
expect_colour(150 162,90 ${highlight} "outgoing 1 lit")
expect_colour(150 126,90 ${plate} "outgoing 0 plain")
expect_colour(250 75,145 ${ranger} "the ranger's picture")
expect_colour(250 206,140 ${highlight} "the mechanic lit")
