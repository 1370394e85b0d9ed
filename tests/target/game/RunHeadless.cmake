# Runs voks-headless in a fresh folder and checks it: exit status 0 and every
# expected line in its output. With TWICE, it runs again in a second folder
# and the two save 1 files must be equal byte for byte.
#   cmake -DPROGRAM=... -DDIR=... -DARGS="a;b" -DEXPECT="re1|re2" [-DTWICE=ON] -P RunHeadless.cmake
function(run_once folder)
  file(REMOVE_RECURSE "${folder}")
  file(MAKE_DIRECTORY "${folder}")
  execute_process(COMMAND "${PROGRAM}" ${ARGS} --dir "${folder}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  message("${out}${err}")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "voks-headless exited with ${status}")
  endif()
  string(REPLACE "|" ";" expected "${EXPECT}")
  foreach(line IN LISTS expected)
    if(NOT out MATCHES "${line}")
      message(FATAL_ERROR "the output lacks: ${line}")
    endif()
  endforeach()
endfunction()

run_once("${DIR}/a")
if(TWICE)
  run_once("${DIR}/b")
  file(SHA256 "${DIR}/a/save1" first)
  file(SHA256 "${DIR}/b/save1" second)
  if(NOT first STREQUAL second)
    message(FATAL_ERROR "two runs with one seed wrote different save 1 files")
  endif()
endif()
