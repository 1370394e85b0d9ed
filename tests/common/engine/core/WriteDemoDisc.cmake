# Included by the run tests: writes a fresh demo disc into DISC with the
# writer DEMODISC, or fails the test.
file(REMOVE_RECURSE "${DISC}")
execute_process(COMMAND "${DEMODISC}" "${DISC}" RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "voks-demodisc failed: ${rc}")
endif()
