# The demo's people in live play, on the demo disc with the new-game script
# in lockstep.
#
# MODE check reads a run of the game made with "-peoplepictures" and
# --trace-anim (voks_new_game's first run): TRACE holds its output, FRAMES
# its frames. 70 live frames in, the pixel at the pelvis of every person on
# the screen (the selected one and a visitor at least) shows the colour of
# that person's everyday trousers, a man's blue or a woman's pink, under
# the lot's light; 10
# frames later every person seen walking in both pictures has moved on the
# screen and is still drawn there; the ground beside the selected person's
# feet is darkened by the shadow, the ground clear of it on both sides is
# not; and every clip a person started and
# finished delivered its event note, once, before it ended, as the 50 Hz
# frames must not skip a note.
# MODE no-art plays the script on a disc written without the people's clips
# and bodies into DISC: the run ends in order, every missing clip is named
# once, the people still walk to the objects and use them, and no body is
# drawn where the probe puts a person.
cmake_policy(SET CMP0054 NEW)
cmake_policy(SET CMP0057 NEW)
include("${CMAKE_CURRENT_LIST_DIR}/../VoksGameTrace.cmake")

set(width 640)
set(height 512)
# The everyday trousers' colours from tools/DemoPersonTextures.cpp, in
# bytes: the skin quadrant composited from them colours the pelvis.
set(colour_male 60 80 170)
set(colour_female 200 80 120)

# Whether rgb is the trousers' colour of sex, as lit: the colour scaled by the
# light's strength that fits rgb best lies within 20 of it in each channel,
# and the light is not so dim that any colour would pass.
function(is_body_colour rgb sex out)
  set(body ${colour_${sex}})
  set(dot 0)
  set(norm 0)
  foreach(i 0 1 2)
    list(GET rgb ${i} have)
    list(GET body ${i} want)
    math(EXPR dot "${dot} + ${have} * ${want}")
    math(EXPR norm "${norm} + ${want} * ${want}")
  endforeach()
  # The light's strength in thousandths.
  math(EXPR k "${dot} * 1000 / ${norm}")
  set(fits TRUE)
  if(k LESS 250)
    set(fits FALSE)
  endif()
  foreach(i 0 1 2)
    list(GET rgb ${i} have)
    list(GET body ${i} want)
    math(EXPR off "${have} - ${want} * ${k} / 1000")
    if(off LESS -20 OR off GREATER 20)
      set(fits FALSE)
    endif()
  endforeach()
  set(${out} ${fits} PARENT_SCOPE)
endfunction()

# The pixel at xy of frame in FRAMES shows a body of sex; what names it.
function(expect_body frame xy sex what)
  frame_pixel("${FRAMES}" ${frame} ${xy} rgb)
  is_body_colour("${rgb}" ${sex} fits)
  if(NOT fits)
    message(FATAL_ERROR "${what} (${sex}) at ${xy} of frame ${frame} is ${rgb}")
  endif()
  message(STATUS "${what} (${sex}) at ${xy} of frame ${frame}: ${rgb}")
endfunction()

# The probe's pictures in the variable named var: frames, the frames' numbers; for picture i
# (0, 1), people<i>, its people's ids, and for each person P sex_P,
# state<i>_P (walking or standing), raw<i>_P, the printed point, and
# at<i>_P, its pixel "x,y", empty off the screen.
macro(read_pictures var)
  string(REGEX MATCHALL "people pictures: [^\n]*" lines "${${var}}")
  set(frames "")
  set(picture -1)
  foreach(line IN LISTS lines)
    if(line MATCHES "frame ([0-9]+)$")
      list(APPEND frames ${CMAKE_MATCH_1})
      math(EXPR picture "${picture} + 1")
      set(people${picture} "")
      set(selected${picture} "")
      set(ground${picture} "")
    elseif(line MATCHES "selected ([0-9]+) ground beside at ([-0-9.]+),([-0-9.]+) clear at ([-0-9.]+),([-0-9.]+) and ([-0-9.]+),([-0-9.]+)$")
      set(selected${picture} ${CMAKE_MATCH_1})
      set(ground${picture} ${CMAKE_MATCH_2} ${CMAKE_MATCH_3} ${CMAKE_MATCH_4} ${CMAKE_MATCH_5} ${CMAKE_MATCH_6}
          ${CMAKE_MATCH_7})
    elseif(line MATCHES "person ([0-9]+) (male|female) (walking|standing) pelvis at (([-0-9.]+),([-0-9.]+))$")
      set(person ${CMAKE_MATCH_1})
      list(APPEND people${picture} ${person})
      set(sex_${person} ${CMAKE_MATCH_2})
      set(state${picture}_${person} ${CMAKE_MATCH_3})
      set(raw${picture}_${person} ${CMAKE_MATCH_4})
      # Off the screen, where the visitors start, no picture can show them.
      set(at${picture}_${person} "")
      if(CMAKE_MATCH_5 GREATER_EQUAL 0 AND CMAKE_MATCH_5 LESS 1 AND CMAKE_MATCH_6 GREATER_EQUAL 0
         AND CMAKE_MATCH_6 LESS 1)
        fraction_pixel(${CMAKE_MATCH_5} ${CMAKE_MATCH_6} ${width} ${height} at${picture}_${person})
      endif()
    else()
      message(FATAL_ERROR "the probe printed an unknown line: ${line}")
    endif()
  endforeach()
  list(LENGTH frames pictures)
  if(NOT pictures EQUAL 2)
    message(FATAL_ERROR "the probe took ${pictures} pictures, not two:\n${lines}")
  endif()
  list(GET frames 0 first)
  list(GET frames 1 second)
  list(LENGTH people0 count)
  if(count LESS 4 OR NOT people0 STREQUAL people1)
    message(FATAL_ERROR "the pictures show people ${people0} and ${people1}, not the lot's four")
  endif()
endmacro()

if(MODE STREQUAL "check")
  foreach(var TRACE FRAMES PNGPIXEL)
    if(NOT DEFINED ${var})
      message(FATAL_ERROR "PeoplePicturesTest.cmake needs -D${var}=")
    endif()
  endforeach()
  file(READ "${TRACE}" text)

  read_pictures(text)
  if(NOT text MATCHES "live mode initialised at frame ([0-9]+):")
    message(FATAL_ERROR "no \"live mode initialised\" line")
  endif()
  math(EXPR after "${first} - ${CMAKE_MATCH_1}")
  math(EXPR apart "${second} - ${first}")
  if(after LESS 69 OR after GREATER 71 OR NOT apart EQUAL 10)
    message(FATAL_ERROR "pictures at frames ${first} and ${second}, live play from ${CMAKE_MATCH_1}")
  endif()
  # Every person the first picture shows in its body's colour: the selected
  # one and at least one visitor on its way.
  set(shown 0)
  set(walkers_shown 0)
  foreach(person IN LISTS people0)
    if(NOT at0_${person})
      message(STATUS "person ${person} is off the screen in frame ${first}")
      continue()
    endif()
    math(EXPR shown "${shown} + 1")
    if(state0_${person} STREQUAL "walking")
      math(EXPR walkers_shown "${walkers_shown} + 1")
    endif()
    expect_body(${first} ${at0_${person}} ${sex_${person}} "${state0_${person}} person ${person}")
  endforeach()

  if(shown LESS 2 OR walkers_shown LESS 1)
    message(FATAL_ERROR "frame ${first} shows ${shown} people, ${walkers_shown} of them walking")
  endif()

  # The walkers moved on the screen in 10 frames, drawn where they went.
  set(walkers 0)
  foreach(person IN LISTS people0)
    if(NOT state0_${person} STREQUAL "walking" OR NOT state1_${person} STREQUAL "walking" OR NOT at0_${person}
       OR NOT at1_${person})
      continue()
    endif()
    math(EXPR walkers "${walkers} + 1")
    if(at0_${person} STREQUAL at1_${person})
      message(FATAL_ERROR "walking person ${person} stayed at ${at0_${person}} from frame ${first} to ${second}")
    endif()
    expect_body(${second} ${at1_${person}} ${sex_${person}} "person ${person}, walking from ${at0_${person}},")
  endforeach()
  if(walkers EQUAL 0)
    message(FATAL_ERROR "nobody walked on the screen in both pictures")
  endif()

  # The selected person's shadow in the first picture: the ground beside the
  # feet is darker than the ground clear of the shadow on either side, and
  # those two, with no caster over them, are as bright as each other.
  if(NOT selected0)
    message(FATAL_ERROR "the probe named no selected person's ground in frame ${first}")
  endif()
  set(brightness "")
  foreach(i 0 2 4)
    math(EXPR j "${i} + 1")
    list(GET ground0 ${i} fx)
    list(GET ground0 ${j} fy)
    fraction_pixel(${fx} ${fy} ${width} ${height} xy)
    frame_pixel("${FRAMES}" ${first} ${xy} rgb)
    list(GET rgb 0 r)
    list(GET rgb 1 g)
    list(GET rgb 2 b)
    math(EXPR sum "${r} + ${g} + ${b}")
    list(APPEND brightness ${sum})
    message(STATUS "ground ${i} by person ${selected0} at ${xy} of frame ${first}: ${rgb}")
  endforeach()
  list(GET brightness 0 beside)
  list(GET brightness 1 left)
  list(GET brightness 2 right)
  math(EXPR apart "${left} - ${right}")
  if(apart LESS 0)
    math(EXPR apart "-${apart}")
  endif()
  # Clear ground within a tenth of itself either side; the shadow darkens
  # the ground by at least a fifth.
  math(EXPR alike "${left} / 10")
  math(EXPR dark_left "${left} * 4 / 5")
  math(EXPR dark_right "${right} * 4 / 5")
  if(apart GREATER alike OR NOT beside LESS dark_left OR NOT beside LESS dark_right)
    message(FATAL_ERROR "no shadow beside person ${selected0}: ground ${beside} beside, ${left} and ${right} clear")
  endif()

  # Each clip a person started and ended passed its one event note between.
  string(REGEX MATCHALL "anim: frame [0-9]+ person [0-9]+ [^\n]*" anim "${text}")
  set(plays 0)
  foreach(line IN LISTS anim)
    if(line MATCHES "person ([0-9]+) starts clip ([0-9A-F]+)$")
      set(playing_${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
      set(events_${CMAKE_MATCH_1} 0)
    elseif(line MATCHES "person ([0-9]+) clip ([0-9A-F]+) event [0-9]+$")
      if(NOT playing_${CMAKE_MATCH_1} STREQUAL CMAKE_MATCH_2)
        message(FATAL_ERROR "an event of a clip not playing: ${line}")
      endif()
      math(EXPR events_${CMAKE_MATCH_1} "${events_${CMAKE_MATCH_1}} + 1")
    elseif(line MATCHES "person ([0-9]+) ends clip ([0-9A-F]+)$")
      if(NOT playing_${CMAKE_MATCH_1} STREQUAL CMAKE_MATCH_2 OR NOT events_${CMAKE_MATCH_1} EQUAL 1)
        message(FATAL_ERROR "${line} after ${events_${CMAKE_MATCH_1}} events of clip ${playing_${CMAKE_MATCH_1}}")
      endif()
      set(playing_${CMAKE_MATCH_1} "")
      math(EXPR plays "${plays} + 1")
    else()
      message(FATAL_ERROR "an unknown animation line: ${line}")
    endif()
  endforeach()
  if(plays LESS 3)
    message(FATAL_ERROR "only ${plays} clips played to their end:\n${anim}")
  endif()
  message(STATUS "${plays} clips played, each with its event")
  return()
endif()

if(NOT MODE STREQUAL "no-art")
  message(FATAL_ERROR "PeoplePicturesTest.cmake: unknown MODE ${MODE}")
endif()
foreach(var VOKS DEMODISC DISC INPUT PNGPIXEL)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "PeoplePicturesTest.cmake needs -D${var}=")
  endif()
endforeach()
file(REMOVE_RECURSE "${DISC}" "${DISC}-frames")
execute_process(COMMAND "${DEMODISC}" "${DISC}" --without-people-art RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "voks-demodisc --without-people-art failed: ${rc}")
endif()
# Only the probe's two frames are kept.
run_voks(text rc -nomovies --trace-anim -peoplepictures --input "${INPUT}" --host "${DISC}-frames" --png-every 100000
         --frames 3000)
file(WRITE "${DISC}-trace.txt" "${text}")
expect_exit_clean("${text}" "${rc}")
if(NOT text MATCHES "live play ends at frame 3002")
  message(FATAL_ERROR "the run without the people's art left live play early:\n${text}")
endif()

# Each clip the people asked for and could not have is named once, and
# nothing was played.
string(REGEX MATCHALL "SAnimator2: clip [0-9A-F]+ never loads" named "${text}")
set(missing "")
foreach(line IN LISTS named)
  string(REGEX REPLACE ".*clip ([0-9A-F]+) .*" "\\1" clip "${line}")
  if(clip IN_LIST missing)
    message(FATAL_ERROR "clip ${clip} was named twice")
  endif()
  list(APPEND missing ${clip})
endforeach()
string(REGEX MATCHALL "anim: [^\n]*" anim "${text}")
set(uses "")
foreach(line IN LISTS anim)
  if(NOT line MATCHES "person ([0-9]+) misses clip ([0-9A-F]+)$")
    message(FATAL_ERROR "a clip without its art: ${line}")
  endif()
  if(NOT CMAKE_MATCH_2 IN_LIST missing)
    message(FATAL_ERROR "clip ${CMAKE_MATCH_2} missed, never named")
  endif()
  list(APPEND uses ${CMAKE_MATCH_1})
endforeach()

# The visitors, walking 70 frames into live play, reached an object and
# used it; one came back for another, so its first use ended. Nobody on the
# screen has a body there. Without their clips they keep their places on
# the screen between the two pictures, 10 frames apart, under a camera at
# rest, so that is not asked of them here.
read_pictures(text)
set(shown 0)
set(again FALSE)
foreach(person IN LISTS people0)
  if(state0_${person} STREQUAL "walking")
    list(FIND uses ${person} used)
    if(used EQUAL -1)
      message(FATAL_ERROR "visitor ${person} used no object")
    endif()
    list(REMOVE_AT uses ${used})
    if(person IN_LIST uses)
      set(again TRUE)
    endif()
  endif()
  if(at0_${person})
    frame_pixel("${DISC}-frames" ${first} ${at0_${person}} rgb)
    is_body_colour("${rgb}" ${sex_${person}} fits)
    if(fits)
      message(FATAL_ERROR "person ${person} has a body at ${at0_${person}} of frame ${first}: ${rgb}")
    endif()
    math(EXPR shown "${shown} + 1")
  endif()
endforeach()
if(shown EQUAL 0 OR NOT again)
  message(FATAL_ERROR "${shown} people on the screen; nobody used a second object")
endif()
