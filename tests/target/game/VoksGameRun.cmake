# Builds the demo disc and runs the game on it in lockstep: Init's steps in
# their order, the four machines in theirs with the console-requirement
# machine disabled, the shut-down, no console thread left, exit 0 and two
# runs alike. Then the home-button menu: home pressed before 2.4 s of drawn
# frames is refused, so the scripted restart choice never comes and the run
# ends with 0; pressed after it, the menu opens, the choice restarts the
# console and the run ends with status 3. With ONCE set (the sanitizer
# builds) the first run is not repeated: the default build compares them.
foreach(var VOKS DEMODISC DISC)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "VoksGameRun.cmake needs -D${var}=")
  endif()
endforeach()

include("${CMAKE_CURRENT_LIST_DIR}/../../common/engine/core/WriteDemoDisc.cmake")

include("${CMAKE_CURRENT_LIST_DIR}/VoksGameTrace.cmake")

run_voks(first rc1 -nomovies --frames 20 -lot 3)
if(ONCE)
  set(second "${first}")
  set(rc2 0)
else()
  run_voks(second rc2 -nomovies --frames 20 -lot 3)
endif()
if(NOT rc1 EQUAL 0 OR NOT rc2 EQUAL 0)
  message(FATAL_ERROR "voks exited with ${rc1} and ${rc2}:\n${first}")
endif()
if(NOT first STREQUAL second)
  file(WRITE "${DISC}-game-run1.txt" "${first}")
  file(WRITE "${DISC}-game-run2.txt" "${second}")
  message(FATAL_ERROR "two runs printed differently: see ${DISC}-game-run1.txt and -run2.txt")
endif()
expect_in_order("${first}" "the start-up and shut-down took another order"
  ${VOKS_STARTUP_TRACE} "app: shutdown" "app: shutdown done")
# The hub's start-up waits for the disc's root movie to report ready.
if(first MATCHES "lusk_root")
  message(FATAL_ERROR "the root movie did not load:\n${first}")
endif()
if(NOT first MATCHES "console threads left: 0\n")
  message(FATAL_ERROR "a console thread outlived the run:\n${first}")
endif()

# Home at FRAME, then the menu's restart choice five frames later; the run
# ends 25 frames after the choice, time enough for the restart it asks.
function(home_at frame out status)
  set(script "${DISC}-home-${frame}.txt")
  math(EXPR up "${frame} + 1")
  math(EXPR choice "${frame} + 5")
  math(EXPR last "${choice} + 25")
  file(WRITE "${script}"
    "0 0 remote 0 0 0 320 240 1 0 1 0\n"
    "${frame} 0 remote 0x8000 0 0 320 240 1 0 1 0\n"
    "${up} 0 remote 0 0 0 320 240 1 0 1 0\n"
    "${choice} 0 menu 2\n")
  run_voks(text rc -nomovies --frames ${last} --input "${script}")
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
