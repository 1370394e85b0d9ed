# voks-movie on the demo disc's "demotext": 5 frames in lockstep, the
# fields that name the database's first name and the quick-data clock row
# looked at by CHECK in the last picture.
foreach(var MOVIE DEMODISC CHECK DISC)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "VoksMovieTextRun.cmake needs -D${var}=")
  endif()
endforeach()

include("${CMAKE_CURRENT_LIST_DIR}/../../common/engine/core/WriteDemoDisc.cmake")

set(out "${DISC}-text")
file(REMOVE_RECURSE "${out}")
file(MAKE_DIRECTORY "${out}")
execute_process(COMMAND "${MOVIE}" --disc "${DISC}" --movie demotext --host "${out}" --frames 5 --lockstep
                RESULT_VARIABLE rc OUTPUT_VARIABLE text ERROR_VARIABLE errors)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "voks-movie exited with ${rc}:\n${text}${errors}")
endif()
execute_process(COMMAND "${CHECK}" "${out}" 5 RESULT_VARIABLE rc OUTPUT_VARIABLE checked)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the fields are not drawn as their texts:\n${checked}")
endif()
