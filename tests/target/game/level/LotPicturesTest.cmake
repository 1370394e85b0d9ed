# The demo lot as the player sees it in live play, on the demo disc with the
# new-game script in lockstep: the game runs with "-lotpictures", which holds
# the player camera on the hut from 10 up and 8 back (then level, then on the
# objects, then in the rain, then at 22:00) and prints for each view a shown
# frame and where its named points fall on the screen.
#
# MODE run plays the script and keeps the output in DISC-trace.txt.
# MODE lit checks the hut view's far wall (red) and the ground 5 tiles out
# (green), each object type's colour at its centre, and the day sky at the
# top of the level view.
# MODE floor checks the hut floor's blue at its centre.
# MODE night checks that at 22:00 the floor is a third darker or more.
# MODE rain checks that 60 frames into "rainy" the view around the centre
# differs from the dry one.
cmake_policy(SET CMP0054 NEW)
foreach(var VOKS DEMODISC DISC PNGPIXEL INPUT MODE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "LotPicturesTest.cmake needs -D${var}=")
  endif()
endforeach()

include("${CMAKE_CURRENT_LIST_DIR}/../VoksGameTrace.cmake")

# Every fifth shown frame is kept.
set(every 5)
set(width 640)
set(height 512)

if(MODE STREQUAL "run")
  run_demo_pictures(${every} 1200 -lotpictures)
  return()
endif()

file(READ "${DISC}-trace.txt" text)

# The kept frame at or before the frame a view was printed at.
function(view_frame view out)
  if(NOT text MATCHES "lot pictures: ${view} view shown as frame ([0-9]+)\n")
    message(FATAL_ERROR "no ${view} view:\n${text}")
  endif()
  math(EXPR kept "${CMAKE_MATCH_1} - (${CMAKE_MATCH_1} - 1) % ${every}")
  set(${out} ${kept} PARENT_SCOPE)
endfunction()

# The pixel of a point the probe printed, as "x,y".
function(point_pixel name out)
  if(NOT text MATCHES "lot pictures: ${name} at ([-0-9.]+),([-0-9.]+)\n")
    message(FATAL_ERROR "no point ${name}:\n${text}")
  endif()
  fraction_pixel(${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ${width} ${height} xy)
  set(${out} "${xy}" PARENT_SCOPE)
endfunction()

# r g b of frame at "x,y".
function(read_pixel frame xy out)
  frame_pixel("${DISC}-frames" ${frame} ${xy} rgb)
  set(${out} "${rgb}" PARENT_SCOPE)
endfunction()

# Channel c (0 red, 1 green, 2 blue) of the pixel is above the other two
# by more than 20.
function(expect_dominant frame xy c what)
  read_pixel(${frame} ${xy} rgb)
  list(GET rgb ${c} top)
  foreach(i 0 1 2)
    if(NOT i EQUAL c)
      list(GET rgb ${i} other)
      math(EXPR margin "${top} - ${other}")
      if(margin LESS 20)
        message(FATAL_ERROR "${what}: frame ${frame} at ${xy} is ${rgb}")
      endif()
    endif()
  endforeach()
endfunction()

function(brightness frame xy out)
  read_pixel(${frame} ${xy} rgb)
  list(GET rgb 0 r)
  list(GET rgb 1 g)
  list(GET rgb 2 b)
  math(EXPR sum "${r} + ${g} + ${b}")
  set(${out} ${sum} PARENT_SCOPE)
endfunction()

view_frame(hut hut)

if(MODE STREQUAL "lit")
  point_pixel("far wall" wall)
  expect_dominant(${hut} ${wall} 0 "the far wall's inner face")
  point_pixel(ground ground)
  expect_dominant(${hut} ${ground} 1 "the ground 5 tiles out")

  # The demo's object types by their interaction's motive: hunger green,
  # comfort yellow, fun white.
  view_frame(objects objects)
  point_pixel("object 7E000010" green)
  expect_dominant(${objects} ${green} 1 "a green object")
  point_pixel("object 7E000011" yellow)
  read_pixel(${objects} ${yellow} rgb)
  list(GET rgb 0 r)
  list(GET rgb 1 g)
  list(GET rgb 2 b)
  math(EXPR rb "${r} - ${b}")
  math(EXPR gb "${g} - ${b}")
  if(rb LESS 80 OR gb LESS 80)
    message(FATAL_ERROR "a yellow object: frame ${objects} at ${yellow} is ${rgb}")
  endif()
  point_pixel("object 7E000012" white)
  read_pixel(${objects} ${white} rgb)
  foreach(c IN LISTS rgb)
    if(c LESS 200)
      message(FATAL_ERROR "a white object: frame ${objects} at ${white} is ${rgb}")
    endif()
  endforeach()

  # Turned level, the top row's middle is the day sky: blue over green over
  # red, as the sky dome's colour is.
  view_frame(level level)
  read_pixel(${level} 320,0 rgb)
  list(GET rgb 0 r)
  list(GET rgb 1 g)
  list(GET rgb 2 b)
  if(NOT b GREATER g OR NOT g GREATER r OR b LESS 120)
    message(FATAL_ERROR "the sky: frame ${level} at 320,0 is ${rgb}")
  endif()
  return()
endif()

point_pixel(floor floor)

if(MODE STREQUAL "floor")
  expect_dominant(${hut} ${floor} 2 "the hut's floor")
  return()
endif()

if(MODE STREQUAL "night")
  view_frame(night night)
  brightness(${hut} ${floor} day)
  brightness(${night} ${floor} dark)
  math(EXPR limit "${day} * 2 / 3")
  if(dark GREATER limit)
    message(FATAL_ERROR "the floor at 22:00 is ${dark} bright, by day ${day}")
  endif()
  return()
endif()

if(MODE STREQUAL "rain")
  # Nine points around the centre; the rain must change one of them by more
  # than 12 in some channel. The floor at the centre is indoors and keeps its
  # light; the rain's gloom darkens the walls and the ground around it by
  # about a tenth, and its streaks are too thin to count on.
  view_frame(rain rain)
  foreach(dx -120 0 120)
    foreach(dy -120 0 120)
      math(EXPR x "${width} / 2 + ${dx}")
      math(EXPR y "${height} / 2 + ${dy}")
      read_pixel(${hut} ${x},${y} dry)
      read_pixel(${rain} ${x},${y} wet)
      foreach(i 0 1 2)
        list(GET dry ${i} a)
        list(GET wet ${i} w)
        math(EXPR d "${a} - ${w}")
        if(d GREATER 12 OR d LESS -12)
          return()
        endif()
      endforeach()
    endforeach()
  endforeach()
  message(FATAL_ERROR "the rain changed nothing around the centre of frame ${rain} from frame ${hut}")
endif()

message(FATAL_ERROR "LotPicturesTest.cmake: unknown MODE ${MODE}")
