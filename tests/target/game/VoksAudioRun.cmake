# The game heard from power-on into live play on lot 1: the new-game script
# on the demo disc in lockstep, its sound in audio.wav listened to in 100 ms
# windows (tests/tone_spans.py), the times taken from the run's own trace.
#
# MODE heard writes a fresh disc into DISC, runs the game on it with
# --trace-actions for FRAMES frames into OUT and checks what is heard: the
# menu's theme (330 Hz) throughout the main menu until its A on "new game",
# whose question holds the game and its music, one of the ten load samples
# (3,000 to 3,900 Hz) throughout the lot's loading screen, from state 13
# until live mode is initialised, lot 1's surf from half a second into live
# play to the end, and the tone of each interaction's object kind
# (tools/DemoWorldSounds.h) within half a second of the frame its start is
# traced at; a run where none starts and is heard fails.
# The trace goes to OUT-trace.txt for the comparisons.
# MODE again only runs, the same way, for the comparison of two runs: the
# traces and the audio.wav files must be alike.
# MODE silent writes the disc with every sound silenced (voks-demodisc
# --silent) and runs the same way: its audio.wav must be silence as long as
# the heard run's in REFERENCE (that run's OUT), its trace the same.
foreach(var VOKS DEMODISC DISC OUT INPUT PYTHON FRAMES MODE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "VoksAudioRun.cmake needs -D${var}=")
  endif()
endforeach()

include("${CMAKE_CURRENT_LIST_DIR}/VoksGameTrace.cmake")

set(silenced "")
if(MODE STREQUAL "silent")
  set(silenced --silent)
endif()
file(REMOVE_RECURSE "${DISC}" "${OUT}")
execute_process(COMMAND "${DEMODISC}" "${DISC}" ${silenced} RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "voks-demodisc failed: ${rc}")
endif()

# Only the first frame is written: the sound is what is listened to.
run_voks(text rc -nomovies --input "${INPUT}" --host "${OUT}" --png-every 100000 --frames ${FRAMES} --trace-actions)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "voks exited with ${rc}:\n${text}")
endif()
file(WRITE "${OUT}-trace.txt" "${text}")

function(listen)
  execute_process(COMMAND "${PYTHON}" "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../../tone_spans.py" "${OUT}/audio.wav" 0
                  ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE heard ERROR_VARIABLE heard)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${heard}")
  endif()
  message(STATUS "${heard}")
endfunction()

if(MODE STREQUAL "silent")
  if(NOT DEFINED REFERENCE)
    message(FATAL_ERROR "VoksAudioRun.cmake: MODE silent needs -DREFERENCE=")
  endif()
  file(READ "${REFERENCE}-trace.txt" heard_trace)
  if(NOT text STREQUAL heard_trace)
    message(FATAL_ERROR "the silenced disc's run printed otherwise than the heard run")
  endif()
  file(SIZE "${OUT}/audio.wav" silent_size)
  file(SIZE "${REFERENCE}/audio.wav" heard_size)
  if(NOT silent_size EQUAL heard_size)
    message(FATAL_ERROR "the silenced run's audio.wav has ${silent_size} bytes, the heard run's ${heard_size}")
  endif()
  listen(silent:0-end)
  return()
endif()
if(MODE STREQUAL "again")
  return()
endif()
if(NOT MODE STREQUAL "heard")
  message(FATAL_ERROR "VoksAudioRun.cmake: no MODE ${MODE}")
endif()

# Seconds of audio.wav at the start of a 50 Hz frame, in thousandths.
function(frame_time frame out)
  math(EXPR ms "${frame} * 20")
  set(${out} ${ms} PARENT_SCOPE)
endfunction()
# Thousandths as the seconds tone_spans.py reads.
function(seconds ms out)
  math(EXPR whole "${ms} / 1000")
  math(EXPR part "${ms} % 1000 + 1000")
  string(SUBSTRING "${part}" 1 3 part)
  set(${out} "${whole}.${part}" PARENT_SCOPE)
endfunction()
function(frame_of pattern out)
  if(NOT text MATCHES "${pattern} at frame ([0-9]+)")
    message(FATAL_ERROR "no \"${pattern}\" line:\n${text}")
  endif()
  frame_time(${CMAKE_MATCH_1} ms)
  set(${out} ${ms} PARENT_SCOPE)
endfunction()

frame_of("VOKS: state 9" menu)
frame_of("VOKS: state 13" load)
frame_of("live mode initialised" live)

# The theme from a tenth of a second into the main menu until the script's
# first A there, on "new game".
file(STRINGS "${INPUT}" presses REGEX "^[0-9]+ 0 remote 0x0800 ")
set(question "")
foreach(press IN LISTS presses)
  string(REGEX MATCH "^[0-9]+" at "${press}")
  frame_time(${at} ms)
  if(ms GREATER menu)
    set(question ${ms})
    break()
  endif()
endforeach()
if(question STREQUAL "")
  message(FATAL_ERROR "${INPUT} presses no A in the main menu")
endif()
math(EXPR from "${menu} + 100")
seconds(${from} from)
seconds(${question} to)
set(spans throughout:${from}-${to}@330)

# One of the load samples throughout the loading screen, a tenth of a
# second in from either end.
set(load_tones "")
foreach(n RANGE 1 10)
  math(EXPR hz "2900 + 100 * ${n}")
  list(APPEND load_tones ${hz})
endforeach()
string(REPLACE ";" "/" load_tones "${load_tones}")
math(EXPR from "${load} + 100")
math(EXPR to "${live} - 100")
seconds(${from} from)
seconds(${to} to)
list(APPEND spans throughout:${from}-${to}@${load_tones})

# The surf from half a second into live play.
math(EXPR from "${live} + 500")
seconds(${from} from)
list(APPEND spans noise:${from}-end)

# Each interaction's tone within half a second of its start: the demo's
# action trees 300, 301 and 302 are the hunger, comfort and fun objects'.
set(tree_hz_300 2200)
set(tree_hz_301 2500)
set(tree_hz_302 2800)
string(REGEX MATCHALL "action: frame [0-9]+ tick [0-9]+ person [0-9]+ starts tree [0-9]+" starts "${text}")
if(NOT starts)
  message(FATAL_ERROR "no interaction started in ${FRAMES} frames:\n${text}")
endif()
# The run's sound ends with its last frame: later starts are not listened to.
frame_time(${FRAMES} end)
set(heard_starts 0)
foreach(start IN LISTS starts)
  string(REGEX MATCH "frame ([0-9]+) .* tree ([0-9]+)" _ "${start}")
  set(tree ${CMAKE_MATCH_2})
  if(NOT DEFINED tree_hz_${tree})
    message(FATAL_ERROR "an interaction of no demo object kind: ${start}")
  endif()
  frame_time(${CMAKE_MATCH_1} at)
  math(EXPR until "${at} + 500")
  if(until GREATER end)
    continue()
  endif()
  math(EXPR heard_starts "${heard_starts} + 1")
  seconds(${at} from)
  seconds(${until} to)
  list(APPEND spans heard:${from}-${to}@${tree_hz_${tree}})
endforeach()
if(heard_starts EQUAL 0)
  message(FATAL_ERROR "no interaction started half a second before the run's end:\n${starts}")
endif()
list(REMOVE_DUPLICATES spans)
message(STATUS "${heard_starts} interactions started and listened to")
listen(${spans})
