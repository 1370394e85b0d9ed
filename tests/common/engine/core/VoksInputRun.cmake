# Builds the demo disc and runs voks on it twice in lockstep with an input
# script: a remote with its nunchuk holds B, presses A, pushes the stick up
# and lets go. Each run must show slot 0 read alike, frame by frame, with A
# seen once as the select command, and the two runs' output must be alike.
foreach(var VOKS DEMODISC DISC)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "VoksInputRun.cmake needs -D${var}=")
  endif()
endforeach()

include("${CMAKE_CURRENT_LIST_DIR}/WriteDemoDisc.cmake")

set(input "${DISC}-input.txt")
file(WRITE "${input}"
  "# frame chan remote held stickx sticky posx posy valid accz ext err\n"
  "2 0 remote 0x0400 0 0 320 240 1 0 1 0\n"
  "4 0 remote 0x0C00 0 0 320 240 1 0 1 0\n"
  "6 0 remote 0x0400 0 0.8 100 50 1 0 1 0\n"
  "8 0 remote 0 0 0 0 0 0 0 1 0\n")

function(run_voks out)
  execute_process(COMMAND "${VOKS}" --disc "${DISC}" --lockstep --frames 12 --input "${input}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE text ERROR_VARIABLE errors)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "voks exited with ${rc}:\n${text}\n${errors}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

run_voks(first)
run_voks(second)
if(NOT first STREQUAL second)
  file(WRITE "${DISC}-input-run1.txt" "${first}")
  file(WRITE "${DISC}-input-run2.txt" "${second}")
  message(FATAL_ERROR "two runs with one script printed differently: see ${DISC}-input-run1.txt and -run2.txt")
endif()

string(REGEX MATCHALL "Demo: input in frame [^\n]*" lines "${first}")
set(expected
  "Demo: input in frame 3: down 10 pressed 10 stick 0.00 0.00 cursor 320.0 240.0"
  "Demo: input in frame 4: down 10 pressed 0 stick 0.00 0.00 cursor 320.0 240.0"
  "Demo: input in frame 5: down 50 pressed 40 stick 0.00 0.00 cursor 320.0 240.0 select"
  "Demo: input in frame 6: down 10 pressed 0 stick 0.00 0.00 cursor 320.0 240.0"
  "Demo: input in frame 7: down 10010 pressed 10000 stick 0.00 0.80 cursor 100.0 50.0"
  "Demo: input in frame 8: down 10010 pressed 0 stick 0.00 0.80 cursor 100.0 50.0"
  "Demo: input in frame 9: down 0 pressed 0 stick 0.00 0.00 cursor -1000.0 -1000.0")
if(NOT lines STREQUAL expected)
  string(REPLACE ";" "\n" got "${lines}")
  message(FATAL_ERROR "slot 0 read otherwise than the script says:\n${got}")
endif()
