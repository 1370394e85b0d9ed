# Naming a neighbour on the on-screen keyboard in live play, on the demo disc
# in lockstep with -nameprobe: twenty live frames in, the probe's object runs
# a tree whose custom screen 3 asks to name neighbour 2, and the in-level
# state puts the pet-naming screen and its keyboard up.
#
# MODE name-pet plays tools/input/name-pet.txt for 1,320 frames: the stick
# moves the keyboard's focus and A types "BEAD", then takes "ENTER". It checks
# the probe's trace (the neighbour waits unnamed until the enter, then is
# "BEAD" with an empty last name and the tree has resumed on its true branch)
# and the pictures: the keyboard's panel and plain keys, the focus on "E" and
# on "ENTER", and the lot where the panel was once the name is taken.
# MODE name-pet-idle plays the script without its presses after the main
# menu: the tree still waits, the names stay empty, and the keyboard is still
# up at the end.
foreach(var VOKS DEMODISC DISC PNGPIXEL INPUT MODE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "VoksNamingRun.cmake needs -D${var}=")
  endif()
endforeach()
if(NOT MODE MATCHES "^(name-pet|name-pet-idle)$")
  message(FATAL_ERROR "VoksNamingRun.cmake: unknown MODE ${MODE}")
endif()

include("${CMAKE_CURRENT_LIST_DIR}/VoksGameTrace.cmake")
make_demo_disc()

set(script "${INPUT}")
set(frames 1320)
if(MODE STREQUAL "name-pet-idle")
  file(STRINGS "${INPUT}" lines)
  set(text "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([0-9]+) " AND CMAKE_MATCH_1 GREATER 1000)
      continue()
    endif()
    string(APPEND text "${line}\n")
  endforeach()
  set(script "${DISC}-${MODE}.txt")
  file(WRITE "${script}" "${text}")
  set(frames 1200)
endif()

run_voks(text rc -nomovies -nameprobe --input "${script}" --host "${DISC}-frames" --png-every 10 --frames ${frames})
expect_exit_clean("${text}" "${rc}")
string(REGEX MATCHALL "naming: [^\n]*" naming "${text}")
list(LENGTH naming count)
if(count LESS 2)
  message(FATAL_ERROR "the probe's object never asked:\n${text}")
endif()
list(GET naming 0 asks)
list(GET naming 1 first)
if(NOT asks MATCHES "^naming: frame ([0-9]+) object [0-9]+ asks to name neighbour 2$")
  message(FATAL_ERROR "the probe's object did not ask to name neighbour 2: ${asks}")
endif()
if(NOT first MATCHES "^naming: frame [0-9]+ neighbour 2 \"\" \"\", tree waiting$")
  message(FATAL_ERROR "neighbour 2 was not unnamed with the tree waiting: ${first}")
endif()

# The panel and a key nobody has focused yet.
expect_colour(1051 30,434 32 58 106 "the keyboard's panel")
expect_colour(1051 48,212 90 90 90 "the plain plate of key A")

if(MODE STREQUAL "name-pet-idle")
  if(NOT count EQUAL 2)
    message(FATAL_ERROR "with nothing pressed the names or the tree changed:\n${naming}")
  endif()
  expect_colour(1191 30,434 32 58 106 "the keyboard still up at the end")
  return()
endif()

if(NOT count EQUAL 3)
  message(FATAL_ERROR "the names or the tree changed other than once:\n${naming}")
endif()
list(GET naming 2 named)
if(NOT named MATCHES "^naming: frame ([0-9]+) neighbour 2 \"BEAD\" \"\", tree resumed on its true branch$")
  message(FATAL_ERROR "neighbour 2 was not named \"BEAD\" with the tree on its true branch: ${named}")
endif()
if(CMAKE_MATCH_1 LESS 1295 OR CMAKE_MATCH_1 GREATER 1305)
  message(FATAL_ERROR "the name came at frame ${CMAKE_MATCH_1}, not with the A on \"ENTER\" at 1295")
endif()
# Keys 40 pixels square from (44, 150) of the movie, 46 apart; the frames
# are 512 high where the movie is 448, so its y is 8/7 of the movie's.
expect_colour(1111 232,212 207 160 30 "the focus on key E")
expect_colour(1111 48,212 90 90 90 "key A without the focus")
expect_colour(1291 444,423 207 160 30 "the focus on ENTER")
expect_colour(1311 30,434 46 160 37 "the ground where the keyboard was")
