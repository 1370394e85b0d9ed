# Writes the checksum the compiler cache hashes in place of a precompiled
# header. The header's bytes differ from one build to the next, and its own
# inputs are system headers: their preprocessed text, without line markers,
# names what the header holds and not where it was built. The options are
# left out of the sum: the cache hashes each unit's own, which are the same.
#   cmake -DCOMPILER=<c++> -DHEADER=<pch header> -DOUT=<pch file>.sum
#         -DFLAGS=<options separated by |> -P PchSum.cmake
string(REPLACE "SHELL:" "" FLAGS "${FLAGS}")
string(REPLACE "|" " " FLAGS "${FLAGS}")
separate_arguments(FLAGS UNIX_COMMAND "${FLAGS}")
execute_process(
  COMMAND ${COMPILER} ${FLAGS} -x c++-header -E -P ${HEADER}
  OUTPUT_VARIABLE text
  ERROR_VARIABLE errors
  RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "preprocessing ${HEADER} failed:\n${errors}")
endif()
execute_process(COMMAND ${COMPILER} --version OUTPUT_VARIABLE version)
string(SHA256 sum "${version}${text}")
file(WRITE ${OUT} "${sum}\n")
