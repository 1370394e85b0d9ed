# Runs the game on the demo disc with the new-game script up to the main
# menu, before its selection, and hears the theme in audio.wav: silent until
# the start screen takes start (frame 540, 10.8 s), then the theme's 330 Hz
# tone.
foreach(var VOKS DEMODISC DISC INPUT PYTHON)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "VoksMenuTheme.cmake needs -D${var}=")
  endif()
endforeach()

file(REMOVE_RECURSE "${DISC}" "${DISC}-out")
file(MAKE_DIRECTORY "${DISC}-out")
execute_process(COMMAND "${DEMODISC}" "${DISC}" RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "voks-demodisc failed: ${rc}")
endif()
execute_process(COMMAND "${VOKS}" --disc "${DISC}" --host "${DISC}-out" --lockstep -nomovies
                        --input "${INPUT}" --frames 690
                RESULT_VARIABLE rc OUTPUT_VARIABLE text ERROR_VARIABLE errors)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "voks exited with ${rc}:\n${text}${errors}")
endif()
execute_process(COMMAND "${PYTHON}" "${CMAKE_CURRENT_LIST_DIR}/menu_theme.py" "${DISC}-out/audio.wav" 10.7 11.0 330
                RESULT_VARIABLE rc OUTPUT_VARIABLE heard ERROR_VARIABLE heard)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${heard}")
endif()
message(STATUS "${heard}")
