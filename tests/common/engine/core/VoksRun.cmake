# Builds the demo disc, runs voks on it twice in lockstep, and checks what a
# run must show: the global managers started 2, 3, 4, 5 and stopped in
# reverse, the kinds started and stopped in the engine's orders with the
# prefetcher last and first, every table and tree set referenced and
# released, the frames counted, no console thread left, no host fall-back,
# exit 0, and the two runs' output alike.
foreach(var VOKS DEMODISC DISC FRAMES)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "VoksRun.cmake needs -D${var}=")
  endif()
endforeach()

file(REMOVE_RECURSE "${DISC}")
execute_process(COMMAND "${DEMODISC}" "${DISC}" RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "voks-demodisc failed: ${rc}")
endif()

function(run_voks out)
  execute_process(COMMAND "${VOKS}" --disc "${DISC}" --lockstep --frames ${FRAMES}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE text ERROR_VARIABLE errors)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "voks exited with ${rc}:\n${text}\n${errors}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

run_voks(first)
run_voks(second)
if(NOT first STREQUAL second)
  file(WRITE "${DISC}-run1.txt" "${first}")
  file(WRITE "${DISC}-run2.txt" "${second}")
  message(FATAL_ERROR "two lockstep runs printed differently: see ${DISC}-run1.txt and ${DISC}-run2.txt")
endif()

# Each line must appear after the one before it.
set(expected
  "EGlobalManager: start-up of priority 2"
  "EGlobalManager: start-up of priority 3"
  "EGlobalManager: start-up of priority 4"
  "EGlobalManager: start-up of priority 5"
  "EResourceLoader: init"
  "Background: init"
  "EResourceManager: init \"shaders\""
  "EResourceManager: init \"textures\""
  "EResourceManager: init \"animations\""
  "EResourceManager: init \"models\""
  "EResourceManager: init \"characters\""
  "EResourceManager: init \"datasets\""
  "EResourceManager: init \"quickdatas\""
  "EResourceManager: init \"flashes\""
  "EResourceManager: init \"effectsAttachments\""
  "EResourceManager: init \"effectsEmitters\""
  "EResourceManager: init \"effectsSequencers\""
  "EResourceManager: init \"fonts\""
  "EResourceManager: init \"orveltreesets\""
  "EResourceManager: init \"audiostreams\""
  "EResourceManager: init \"movies\""
  "EResourceManager: init \"binaries\""
  "EResourceManager: init \"socialanimationsets\""
  "EResourceManager: init \"ambientscores\""
  "EResourceManager: init \"soundtrackdatas\""
  "EResourceManager: init \"soundevents\""
  "EResPrefetch: init"
  "Demo: \"quickdatas\" 2 of 2 referenced"
  "Demo:   3 tables"
  "Demo: \"orveltreesets\" 2 of 2 referenced"
  "Demo:   5 behaviour trees"
  "Demo: ${FRAMES} frames, _framecount ${FRAMES},"
  "Demo: the background routine ran"
  "Demo: 4 resources released, 0 still referenced"
  "EResPrefetch: shutdown"
  "EResourceManager: shutdown \"flashes\""
  "EResourceManager: shutdown \"datasets\""
  "EResourceManager: shutdown \"audiostreams\""
  "EResourceManager: shutdown \"quickdatas\""
  "EResourceManager: shutdown \"binaries\""
  "EResourceManager: shutdown \"movies\""
  "EResourceManager: shutdown \"animations\""
  "EResourceManager: shutdown \"characters\""
  "EResourceManager: shutdown \"models\""
  "EResourceManager: shutdown \"fonts\""
  "EResourceManager: shutdown \"shaders\""
  "EResourceManager: shutdown \"textures\""
  "EResourceManager: shutdown \"ambientscores\""
  "EResourceManager: shutdown \"socialanimationsets\""
  "EResourceManager: shutdown \"soundtrackdatas\""
  "EResourceManager: shutdown \"soundevents\""
  "EResourceManager: shutdown \"effectsAttachments\""
  "EResourceManager: shutdown \"effectsEmitters\""
  "EResourceManager: shutdown \"effectsSequencers\""
  "EResourceManager: shutdown \"orveltreesets\""
  "Background: shutdown"
  "EResourceLoader: shutdown"
  "EGlobalManager: shut-down of priority 5"
  "EGlobalManager: shut-down of priority 4"
  "EGlobalManager: shut-down of priority 3"
  "EGlobalManager: shut-down of priority 2"
  "console threads left: 0"
  "WarnHeapFull calls 0, host fall-backs 0"
)
set(rest "${first}")
foreach(line IN LISTS expected)
  string(FIND "${rest}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "not found in order: \"${line}\"\nin:\n${first}")
  endif()
  string(LENGTH "${line}" length)
  math(EXPR after "${at} + ${length}")
  string(SUBSTRING "${rest}" ${after} -1 rest)
endforeach()
string(FIND "${first}" "\"samples\"" samples)
if(NOT samples EQUAL -1)
  message(FATAL_ERROR "the samples kind started without audio")
endif()
message(STATUS "voks ran ${FRAMES} frames twice alike")
