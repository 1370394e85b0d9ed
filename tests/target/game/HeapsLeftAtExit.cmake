# expect_heaps_left(text what): in the heaps' report at the end of a run's
# output, each heap holds less than 64 KB once the blocks it names as kept
# for the whole run are set aside (its "other blocks", or its whole use when
# it names none). A block that outlives every manager without a name is a
# leak or an owner the report should show.
function(expect_heaps_left text what)
  string(FIND "${text}" "\nheaps:\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${what}: no heaps' report:\n${text}")
  endif()
  string(SUBSTRING "${text}" ${at} -1 report)
  string(REGEX MATCHALL "\n  [A-Za-z]+ +range +[0-9.]+ KB +in use +[0-9.]+ KB" rows "${report}")
  list(LENGTH rows count)
  if(count EQUAL 0)
    message(FATAL_ERROR "${what}: the heaps' report has no rows:\n${report}")
  endif()
  foreach(row IN LISTS rows)
    string(REGEX MATCH "\n  ([A-Za-z]+) +range +[0-9.]+ KB +in use +([0-9.]+) KB" _ "${row}")
    set(heap "${CMAKE_MATCH_1}")
    set(left "${CMAKE_MATCH_2}")
    if(report MATCHES "\n  ${heap} keeps [^\n]*; other blocks ([0-9.]+) KB\n")
      set(left "${CMAKE_MATCH_1}")
    endif()
    string(REGEX REPLACE "\\..*" "" whole "${left}")
    if(whole GREATER_EQUAL 64)
      message(FATAL_ERROR "${what}: ${heap} holds ${left} KB of unnamed blocks at exit:\n${report}")
    endif()
  endforeach()
endfunction()
