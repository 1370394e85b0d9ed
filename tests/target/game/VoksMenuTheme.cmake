# The main menu's theme heard in audio.wav, on the demo disc in lockstep:
# the new-game script up to the main menu (silent but for the two select
# sounds, VOKS_SELECT_SPANS, until start is taken at frame 540, 10.8 s),
# which stays there and opens the disc cover at frame 600 (12 s) for 2 s:
# the theme stops at once and comes back 5 s after the cover is closed
# (19.0 s), where the held-back stream resumes; the menu's return to its
# sound mode asked for a fade, so that stream fades and the theme starts
# afresh a quarter second later. The menu's ambient sounds, short low tones
# a few seconds apart, play over it, and one as the cover closes (14.0 s):
# the theme is listened for in each tenth of a second.
foreach(var VOKS DEMODISC DISC INPUT PYTHON)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "VoksMenuTheme.cmake needs -D${var}=")
  endif()
endforeach()

include("${CMAKE_CURRENT_LIST_DIR}/VoksGameTrace.cmake")

file(REMOVE_RECURSE "${DISC}" "${DISC}-out")
file(MAKE_DIRECTORY "${DISC}-out")
execute_process(COMMAND "${DEMODISC}" "${DISC}" RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "voks-demodisc failed: ${rc}")
endif()

# The script's lines before the main menu's selection, then the cover.
file(STRINGS "${INPUT}" lines)
set(text "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([0-9]+) " AND CMAKE_MATCH_1 GREATER_EQUAL 600)
    break()
  endif()
  string(APPEND text "${line}\n")
endforeach()
set(script "${DISC}-cover.txt")
file(WRITE "${script}" "${text}600 0 cover 2000\n")

run_voks(text rc --host "${DISC}-out" -nomovies --input "${script}" --frames 1100)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "voks exited with ${rc}:\n${text}")
endif()
expect_theme("${DISC}-out/audio.wav" ${VOKS_SELECT_SPANS} throughout:11.0-11.9@330 silent:12.1-13.9 silent:14.4-18.9
  throughout:19.3-21.9@330)
