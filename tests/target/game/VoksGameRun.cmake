# Builds the demo disc and runs the game on it in lockstep: Init's steps in
# their order, the four machines in theirs with the console-requirement
# machine disabled, the shut-down, no console thread left, exit 0 and two
# runs alike. Then the home-button menu: home pressed before 2.4 s of drawn
# frames is refused, so the scripted restart choice never comes and the run
# ends with 0; pressed after it, the menu opens, the choice restarts the
# console and the run ends with status 3.
foreach(var VOKS DEMODISC DISC)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "VoksGameRun.cmake needs -D${var}=")
  endif()
endforeach()

file(REMOVE_RECURSE "${DISC}")
execute_process(COMMAND "${DEMODISC}" "${DISC}" RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "voks-demodisc failed: ${rc}")
endif()

# out: the output; status: the exit status. The rest are voks's arguments.
function(run_voks out status)
  execute_process(COMMAND "${VOKS}" --disc "${DISC}" --lockstep ${ARGN}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE text ERROR_VARIABLE errors)
  set(${out} "${text}${errors}" PARENT_SCOPE)
  set(${status} "${rc}" PARENT_SCOPE)
endfunction()

function(expect_in_order text what)
  string(REGEX MATCHALL "app: [^\n]*" lines "${text}")
  if(NOT lines STREQUAL ARGN)
    string(REPLACE ";" "\n" got "${lines}")
    message(FATAL_ERROR "${what}:\n${got}")
  endif()
endfunction()

run_voks(first rc1 -nomovies --frames 20 -lot 3)
run_voks(second rc2 -nomovies --frames 20 -lot 3)
if(NOT rc1 EQUAL 0 OR NOT rc2 EQUAL 0)
  message(FATAL_ERROR "voks exited with ${rc1} and ${rc2}:\n${first}")
endif()
if(NOT first STREQUAL second)
  file(WRITE "${DISC}-game-run1.txt" "${first}")
  file(WRITE "${DISC}-game-run2.txt" "${second}")
  message(FATAL_ERROR "two runs printed differently: see ${DISC}-game-run1.txt and -run2.txt")
endif()
expect_in_order("${first}" "the start-up and shut-down took another order"
  "app: init 1 home button" "app: init 2 model metadata" "app: init 3 disc offsets" "app: init 4 language"
  "app: init 5 initial display" "app: initial picture B91B3B4D" "app: init 6 start-up shaders"
  "app: init 7 levels" "app: init 8 disc offsets" "app: init 9 intro resources" "app: init 10 bulk loads"
  "app: init 11 default neighbourhood" "app: init 12 cheat clock" "app: init 13 white shader"
  "app: init 14 command line" "app: init 15 empty string" "app: init 16 game font"
  "app: init 17 intro requirements" "app: init 18 controller commands" "app: init 19 save image"
  "app: init 20 game modes" "app: init 21 background colour" "app: init 22 full window" "app: init 23 continue"
  "app: machine VOKS" "app: machine MUST" "app: machine LdSc" "app: machine TRCS disabled"
  "app: init 25 intro released" "app: init 26 animation tables" "app: shutdown" "app: shutdown done")
# The hub's start-up waits for the disc's root movie to report ready.
if(first MATCHES "lusk_root")
  message(FATAL_ERROR "the root movie did not load:\n${first}")
endif()
if(NOT first MATCHES "console threads left: 0\n")
  message(FATAL_ERROR "a console thread outlived the run:\n${first}")
endif()

# Home at FRAME, then the menu's restart choice five frames later.
function(home_at frame out status)
  set(script "${DISC}-home-${frame}.txt")
  math(EXPR up "${frame} + 1")
  math(EXPR choice "${frame} + 5")
  file(WRITE "${script}"
    "0 0 remote 0 0 0 320 240 1 0 1 0\n"
    "${frame} 0 remote 0x8000 0 0 320 240 1 0 1 0\n"
    "${up} 0 remote 0 0 0 320 240 1 0 1 0\n"
    "${choice} 0 menu 2\n")
  run_voks(text rc -nomovies --frames 200 --input "${script}")
  set(${out} "${text}" PARENT_SCOPE)
  set(${status} "${rc}" PARENT_SCOPE)
endfunction()

# The frames run at 50 Hz: 2.4 s is 120 drawn frames.
home_at(110 early rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "home at 2.2 s opened the menu (exit ${rc}):\n${early}")
endif()
home_at(130 late rc)
if(NOT rc EQUAL 3)
  message(FATAL_ERROR "home at 2.6 s and the restart choice did not restart (exit ${rc}):\n${late}")
endif()
