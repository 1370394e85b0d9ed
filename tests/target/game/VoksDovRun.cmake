# A new game whose family is made by the family script, on the demo disc in
# lockstep: tools/input/dov-new-game.txt takes the real main menu's new game
# into family creation, where -dovscript dov/new-person.txt names a person
# and changes her shirt, its texture, her hair, a tattoo, her skin and the
# torso and nose sliders on the stage, one line a frame once each change
# has loaded; done
# stores her with her portrait, the manager's question saves the family
# and the stage's closing slide show plays before lot 1 loads. It checks
# the flow's trace, the portrait written as out/portrait0.png, the save
# written to out/nand (read back by SAVEPEOPLE), the stage, the save's
# notes, the show and live play in the frames, and writes the trace with a
# digest of every written file (the save among them) to TRACE for the
# comparison of two runs.
foreach(var VOKS DEMODISC DISC PNGPIXEL SAVEPEOPLE INPUT TRACE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "VoksDovRun.cmake needs -D${var}=")
  endif()
endforeach()

include("${CMAKE_CURRENT_LIST_DIR}/VoksGameTrace.cmake")

make_demo_disc()
run_voks(text rc -nomovies --input "${INPUT}" -dovscript dov/new-person.txt --host "${DISC}-frames"
         --png-every 50 --frames 2900)
expect_exit_clean("${text}" "${rc}")
set(flow_pattern "VOKS: (back in )?state [0-9]+")
expect_lines("${text}" "${flow_pattern}" "the game flow took another way"
  "VOKS: state 1" "VOKS: state 200" "VOKS: state 2" "VOKS: state 3" "VOKS: state 4" "VOKS: state 5"
  "VOKS: state 6" "VOKS: state 7" "VOKS: state 8" "VOKS: state 9" "VOKS: state 10" "VOKS: state 12"
  "VOKS: state 11" "VOKS: back in state 12" "VOKS: state 13" "VOKS: state 18" "VOKS: back in state 13")
if(NOT text MATCHES "dov script done at line 24: Ada Moss in slot 0\n")
  message(FATAL_ERROR "the family script did not finish its person:\n${text}")
endif()
if(text MATCHES "dov script line")
  message(FATAL_ERROR "a line of the family script was refused:\n${text}")
endif()
if(NOT text MATCHES "VOKS: back in state 12 at frame [0-9]+ with 2\n")
  message(FATAL_ERROR "family creation did not accept the family:\n${text}")
endif()
if(NOT text MATCHES "live mode initialised at frame ")
  message(FATAL_ERROR "live play did not begin:\n${text}")
endif()
# A new game's family is made of the people created for it: lot 1 plays
# the script's person alone, under the script's names.
if(NOT text MATCHES "\nlive play: family 1 of 1: Ada Moss\n")
  message(FATAL_ERROR "live play's family is not the script's person:\n${text}")
endif()

# The portrait: 32 x 32, upright: her dark hair at the top, her face below,
# the keyed background black at the corner.
function(expect_portrait xy r g b what)
  png_pixel("${DISC}-frames/portrait0.png" ${xy} got)
  expect_near("${got}" ${r} ${g} ${b} "${what}: portrait0.png at ${xy}")
endfunction()
expect_portrait(16,4 27 16 10 "her hair at the top of the portrait")
expect_portrait(16,14 126 99 84 "her face in the portrait")
expect_portrait(2,2 0 0 0 "the portrait's background")
execute_process(COMMAND "${PNGPIXEL}" "${DISC}-frames/portrait0.png" 32 0 RESULT_VARIABLE wide OUTPUT_QUIET ERROR_QUIET)
if(wide EQUAL 0)
  message(FATAL_ERROR "the portrait is wider than 32")
endif()

# The save the question's "yes" wrote, read with the game's own readers:
# her record in the layout the game writes, under the script's names and
# with what the script changed (the plain person has skin 0, hair and
# torso set 1, no arm tattoo and both sliders at 0), her portrait of slot
# 0 stored whole under her GUID, and family 1 made of her alone.
set(portrait_points 16,4 16,6 16,14 8,30 2,2)
set(stored_points "")
foreach(xy IN LISTS portrait_points)
  string(REPLACE "," ";" point "${xy}")
  list(GET point 0 x)
  list(GET point 1 y)
  # The portrait texture keeps its bottom row first; portrait0.png is
  # written turned upright.
  math(EXPR y "31 - ${y}")
  list(APPEND stored_points "${x},${y}")
endforeach()
read_saved_people(saved "${DISC}-frames/nand" ${stored_points})
if(NOT saved MATCHES "\nUser 1: guid (0x[0-9A-F]+), marker 0xFEED, layout 7, female \"Ada\" \"Moss\", portrait slot 0, skin 1\n")
  message(FATAL_ERROR "the save holds no layout-7 record of the script's person:\n${saved}")
endif()
set(guid ${CMAKE_MATCH_1})
if(saved MATCHES "\nUser 2:")
  message(FATAL_ERROR "the save holds more people than the script made:\n${saved}")
endif()
if(NOT saved MATCHES "\nUser 1 wear: hair set 0, torso set 0 texture 0, arm tattoo 1, torso shape 800, nose 800\n")
  message(FATAL_ERROR "the saved person does not wear what the script chose:\n${saved}")
endif()
if(NOT saved MATCHES "\nthmb 1: 2060 bytes, slot 0 of guid ${guid}, 32 x 32 read whole\n")
  message(FATAL_ERROR "the save holds no whole portrait of her (${guid}):\n${saved}")
endif()
if(NOT saved MATCHES "\nfamily 1 \\(player's\\) \"[^\"]*\": 1 members ${guid}\n")
  message(FATAL_ERROR "the saved family 1 is not her alone (${guid}):\n${saved}")
endif()
# The saved portrait is the one written as portrait0.png: the same colours
# at each point.
foreach(xy stored IN ZIP_LISTS portrait_points stored_points)
  if(NOT saved MATCHES "\nthmb 1 at ${stored}: ([0-9]+) ([0-9]+) ([0-9]+) [0-9]+\n")
    message(FATAL_ERROR "no colour of the saved portrait at ${stored}:\n${saved}")
  endif()
  png_pixel("${DISC}-frames/portrait0.png" ${xy} got)
  expect_near("${got}" ${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ${CMAKE_MATCH_3} "portrait0.png at ${xy} beside the save's")
endforeach()

# The stage: the person stands on the red boat under the family's camera,
# first in her red shirt, then, as the script's changes load, without it,
# then in her new skin; the manager's save question over the stage once she
# is done, on "yes", then the note while it saves, the slide show with her
# still aboard, then its closing fade.
expect_colour(851 150,310 184 53 31 "the boat on the stage")
expect_colour(851 404,165 185 35 33 "her first shirt")
expect_colour(851 404,115 217 177 141 "her first skin")
expect_colour(951 404,165 217 177 141 "her next torso set, bare")
expect_colour(1001 404,115 194 144 97 "her new skin")
# The nose slider reshapes her head, which stays on her shoulders.
expect_colour(1051 404,115 194 144 97 "her head after the nose slider")
expect_colour(1101 404,115 194 144 97 "her head after the nose slider")
expect_colour(1151 320,200 31 58 103 "the save question over the stage")
expect_colour(1151 320,232 207 160 30 "the question's highlighted \"yes\"")
expect_colour(1351 450,240 31 58 103 "the saving note over the stage")
expect_colour(1351 320,200 0 0 0 "the sky above the note, the question gone")
expect_colour(1501 404,165 193 146 98 "her on the stage in the slide show")
expect_colour(2501 150,310 135 40 24 "the boat in the show's closing fade")

# Live play on lot 1: the sky and the ground, and the selected person bare
# chested in her new skin, as she was made (the plain new game's has a red
# shirt there).
foreach(frame 2851 2901)
  expect_colour(${frame} 320,40 61 91 129 "the sky in live play")
  expect_colour(${frame} 60,480 31 106 24 "the ground in live play")
  expect_colour(${frame} 320,300 140 109 75 "the selected person's torso in live play")
endforeach()

write_run_trace("${text}")
