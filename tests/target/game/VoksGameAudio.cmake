# Runs the game for FRAMES frames in lockstep with a host folder and reads
# the sound it wrote: a silent audio.wav (nothing plays before the main
# menu) that spans the run, four 5 ms audio frames to each 50 Hz picture
# shown, within a picture's worth either way.
foreach(var VOKS DEMODISC DISC FRAMES)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "VoksGameAudio.cmake needs -D${var}=")
  endif()
endforeach()
include("${CMAKE_CURRENT_LIST_DIR}/../../platform/ax/HostWave.cmake")

file(REMOVE_RECURSE "${DISC}" "${DISC}-out")
file(MAKE_DIRECTORY "${DISC}-out")
execute_process(COMMAND "${DEMODISC}" "${DISC}" RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "voks-demodisc failed: ${rc}")
endif()
execute_process(COMMAND "${VOKS}" --disc "${DISC}" --lockstep --frames ${FRAMES} --host "${DISC}-out"
                RESULT_VARIABLE rc OUTPUT_VARIABLE text ERROR_VARIABLE errors)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "voks exited with ${rc}:\n${text}${errors}")
endif()

file(GLOB pictures "${DISC}-out/frame*.png")
list(LENGTH pictures shown)
if(shown LESS FRAMES)
  message(FATAL_ERROR "${shown} pictures for ${FRAMES} frames")
endif()
math(EXPR least "(${shown} - 1) * 4")
math(EXPR most "(${shown} + 1) * 4")
expect_silent_host_wave("${DISC}-out/audio.wav" ${least} ${most})
message(STATUS "audio.wav: ${HOST_WAVE_FRAMES} audio frames for ${shown} pictures, silent")
