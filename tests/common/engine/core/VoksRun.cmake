# Builds the demo disc, runs voks on it twice in lockstep, and checks what a
# run must show: the global managers started 2, 3, 4, 5 and stopped in
# reverse, the kinds started and stopped in the engine's orders with the
# prefetcher last and first, every resource of the disc referenced with what
# each kind read in it and everything released, the time-of-day shader
# switched to the frames' quarter hour, the menu movie's files and texture
# loaded, the intro movie set up, played to its end and cleaned up once, the frames counted, no console thread left, no
# host fall-back, exit 0, and the two runs' output alike. Two more runs with
# a host folder, the first filling the screen's tiles on eight raster
# threads and the second on the console's thread alone, print alike and
# write the frames shown as the same PNG files, the rock's
# bark and the intro's moving colour bars among them, and its 1 kHz tone
# for its two seconds in audio.wav. With ONCE set (the sanitizer builds),
# each pair of runs is one run: two runs alike is the default build's check,
# and a second run under a sanitizer finds nothing the first did not.
foreach(var VOKS DEMODISC PNGPIXEL DISC FRAMES PYTHON)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "VoksRun.cmake needs -D${var}=")
  endif()
endforeach()

include("${CMAKE_CURRENT_LIST_DIR}/WriteDemoDisc.cmake")

function(run_voks out)
  execute_process(COMMAND "${VOKS}" --disc "${DISC}" --lockstep --frames ${FRAMES} ${ARGN}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE text ERROR_VARIABLE errors)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "voks exited with ${rc}:\n${text}\n${errors}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(runs 1 2)
if(ONCE)
  set(runs 1)
endif()

run_voks(first)
if(NOT ONCE)
  run_voks(second)
  if(NOT first STREQUAL second)
    file(WRITE "${DISC}-run1.txt" "${first}")
    file(WRITE "${DISC}-run2.txt" "${second}")
    message(FATAL_ERROR "two lockstep runs printed differently: see ${DISC}-run1.txt and ${DISC}-run2.txt")
  endif()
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
  "EResourceManager: init \"samples\""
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
  # The world map adds five pictures, each with its texture, its two
  # models, its skeleton and the camera rig (three nodes), and its two clips
  # (three animated nodes); the lot-select map's pictures are 113, in seven
  # colours, the goals book's and the collectibles' 39, in eight; the
  # fire-code meter's five, each with its texture; the person editor's
  # screens' 40 (its seventeen grid shaders, the titles', the archetypes'
  # and the picture for none), in eleven, and the face tattoos' four icons;
  # the build screens' tab, tool and panel pictures 61, each with its
  # texture; the crafting screen's six, each in its own colour. The people's
  # seven body-part models (each with its shader) and the head's twelve
  # morph targets take the place of the two bodies and their shaders, and
  # the textures their skin is composited from add 328: the skin of two
  # sexes, five colours, four quadrants and three wear states at two sizes,
  # the clothing of every worn set with its masks and the tattoos. The build
  # screens' tables and the crafting screen each name one picture id the
  # person editor's has already, written once, and the blank shader has none.
  # The character-creation stages' floor, walls, mirror frame and props add
  # five, each with its texture. The inventory's tab icons add 23: twelve
  # tabs with a normal and a lit icon, the food and the fruit tab sharing
  # theirs; its title icon is the pause menu's. The plans menus add the seven
  # row and title icons no other screen pictures, each with its texture.
  # The person editor's captions add the 17 icons no other screen pictures,
  # each with its texture.
  # The clothing grid's pictures of every worn set in each colour add 26
  # textures.
  "Demo: \"shaders\" 470 of 470 referenced"
  "Demo:   469 device shaders, 1 multi-state"
  "Demo: \"textures\" 605 of 605 referenced"
  "Demo:   605 device textures"
  # The character-creation stage's clips add 72: the ids of both genders'
  # tables, six of them shared; the stage boat's slide-show clips five.
  "Demo: \"animations\" 112 of 112 referenced"
  # Each stage clip animates the adult skeleton's 58 nodes: 4176 more; each
  # boat clip the boat's 30: 150 more.
  "Demo:   5684 animated nodes"
  # The stages' two rooms, two mirror frames, dock, microphone, pole and
  # cup add eight.
  "Demo: \"models\" 80 of 80 referenced"
  "Demo:   3 model dummies and cameras"
  "Demo: \"samples\" 85 of 85 referenced"
  # The stage boat's skeleton: one more, of 30 nodes.
  "Demo: \"characters\" 9 of 9 referenced"
  "Demo:   107 character nodes"
  # "openingsequence", of the five boat clips; "createacrew", of its
  # picture.
  "Demo: \"datasets\" 12 of 12 referenced"
  "Demo:   18 dataset members"
  "Demo: \"quickdatas\" 8 of 8 referenced"
  # The object database's food tables ("IngredientType", "Ingredient" and
  # "FoodResult") bring the tables to 34.
  "Demo:   34 tables"
  # The person editor's grid, personality and archetype screens, the build
  # screens' heads-up display, catalogue and sections menu, the crafting
  # screen, the food screen's plate, the person editor's own screen, the pet
  # points conversion and the kennel dialogs add eleven movies of three files
  # each.
  "Demo: \"flashes\" 39 of 39 referenced"
  "Demo:   117 movie files, 2 textures"
  "Demo: \"effectsAttachments\" 2 of 2 referenced"
  "Demo:   3 effect attachment points"
  "Demo: \"effectsEmitters\" 1 of 1 referenced"
  "Demo:   1 emitters with their texture"
  "Demo: \"effectsSequencers\" 1 of 1 referenced"
  "Demo:   4 bytes of sequencers"
  "Demo: \"fonts\" 2 of 2 referenced"
  "Demo:   126 font glyphs"
  "Demo: \"orveltreesets\" 3 of 3 referenced"
  # The refrigerator's cooking tree makes 16, the crafting bench's 17, the
  # refrigerator's mixing tree 18, the four plaza counters' visits 22.
  "Demo:   22 behaviour trees"
  "Demo: \"audiostreams\" 35 of 35 referenced"
  "Demo:   a stream of bytes 0 to 18399"
  "Demo: \"movies\" 1 of 1 referenced"
  "Demo: \"binaries\" 4 of 4 referenced"
  "Demo:   693 bytes of binaries"
  "Demo: \"socialanimationsets\" 1 of 1 referenced"
  "Demo:   3 social animation pairs"
  # "scoreDOV" and its one sound.
  "Demo: \"ambientscores\" 3 of 3 referenced"
  "Demo:   6 ambient sounds"
  "Demo: \"soundtrackdatas\" 2 of 2 referenced"
  "Demo:   8 track instructions"
  "Demo: \"soundevents\" 4 of 4 referenced"
  "Demo:   4 sound events with their track"
  "Demo: \"campfire\" placed 1 effects"
  "Demo: movie \"intro\" requested, starting yes"
  "Demo: movie set up before frame 1"
  "Demo: movie playing in frame 1"
  "Demo: movie playing in frame 2"
  "Demo: movie playing in frame 100"
  "Demo: movie over, cleaned up before frame "
  "Demo: ${FRAMES} frames, _framecount ${FRAMES},"
  "Demo: the background routine ran"
  "Demo: \"sky\" shows state 26"
  # The world map adds sixteen, the lot-select map's pictures 120, the
  # options page's movie and songs 27, the side panels' movies three, the
  # goals book's and the collectibles' movies and pictures 49, the
  # personal information panel's movie 1, the switcher's and the fire-code
  # meter's movies and the meter's pictures 12, the main menu's and the
  # credits' movies two, the person editor's screens' movies, pictures and
  # icons 58, the build screens' movies and pictures 125, the crafting
  # screen's movie and pictures 13, the plans menus' pictures 14, the food
  # screen's plate movie 1; the people's body-part models, morph targets,
  # their shaders and skin textures 350 in place of the two bodies; the
  # character-creation stage's clips 72; the character-creation stages'
  # shaders, textures, models, boat clips, skeleton, dataset and score 26;
  # the inventory's tab icons with their textures 46; the person editor's
  # screen one; the family stage's dataset "createacrew" one; the conversion
  # and kennel dialogs' movies 2; the person editor's caption icons with
  # their textures 34; the clothing grid's pictures 26; the family screen's
  # and the phone's movies and sounds 5.
  "Demo: 1479 resources released, 0 still referenced"
  "EResPrefetch: shutdown"
  "EResourceManager: shutdown \"flashes\""
  "EResourceManager: shutdown \"datasets\""
  "EResourceManager: shutdown \"samples\""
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
foreach(once "movie set up" "movie playing in frame 1\n" "movie playing in frame 2\n" "movie over")
  string(REGEX MATCHALL "${once}" seen "${first}")
  list(LENGTH seen count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "\"${once}\" printed ${count} times, not once")
  endif()
endforeach()
# The start-up's black buffer, shown at the retrace the video start-up
# waits for, and every frame but the last, still waiting for its retrace
# when the run ends, become pictures: as many as the frames run.
foreach(run IN LISTS runs)
  file(REMOVE_RECURSE "${DISC}-frames${run}")
  file(MAKE_DIRECTORY "${DISC}-frames${run}")
  if(run EQUAL 1)
    run_voks(printed${run} --host "${DISC}-frames${run}" --raster-threads 8)
  else()
    run_voks(printed${run} --host "${DISC}-frames${run}" --raster-threads 1)
  endif()
  file(GLOB pictures${run} RELATIVE "${DISC}-frames${run}" "${DISC}-frames${run}/*")
endforeach()
# The heaps' report among the rest: the rasteriser's bins and caches are the
# host's, so the console's heaps hold the same whatever the thread count.
if(NOT ONCE AND NOT printed1 STREQUAL printed2)
  file(WRITE "${DISC}-threads8.txt" "${printed1}")
  file(WRITE "${DISC}-threads1.txt" "${printed2}")
  message(FATAL_ERROR "8 raster threads and 1 printed differently: see ${DISC}-threads8.txt and ${DISC}-threads1.txt")
endif()
set(shown ${FRAMES})
set(names "")
foreach(n RANGE 1 ${shown})
  string(LENGTH "${n}" digits)
  math(EXPR zeros "5 - ${digits}")
  string(REPEAT "0" ${zeros} padding)
  list(APPEND names "frame${padding}${n}.png")
endforeach()
# The run's sound: the intro's tone through its two seconds (25 frames a
# second, one for every two retraces), then silence to the end of the run.
list(PREPEND names "audio.wav")
execute_process(COMMAND "${PYTHON}" "${CMAKE_CURRENT_LIST_DIR}/../../../tone_spans.py" "${DISC}-frames1/audio.wav" 1000
                        tone:0.1-2.0@5000 silent:2.2-end
                RESULT_VARIABLE rc OUTPUT_VARIABLE said ERROR_VARIABLE said)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "audio.wav: ${said}")
endif()
foreach(run IN LISTS runs)
  if(NOT pictures${run} STREQUAL names)
    message(FATAL_ERROR "frames written by run ${run}: ${pictures${run}}, expected ${names}")
  endif()
endforeach()
foreach(name IN LISTS names)
  if(ONCE)
    break()
  endif()
  file(SHA256 "${DISC}-frames1/${name}" one)
  file(SHA256 "${DISC}-frames2/${name}" two)
  if(NOT one STREQUAL two)
    message(FATAL_ERROR "${name} differs between two lockstep runs")
  endif()
endforeach()
# The frame number drawn at the top left in the system font: the third
# picture shows frame 2, its "2" lit at the left of its bottom bar and clear
# at the left of its top bar, inside the glyph's cell, where a box with no
# glyph in it would be lit and a glyph upside down would be lit and clear
# the other way round.
function(pixel_of picture x y out)
  execute_process(COMMAND "${PNGPIXEL}" "${picture}" ${x} ${y} RESULT_VARIABLE rc OUTPUT_VARIABLE rgb
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "no pixel (${x}, ${y}) in ${picture}")
  endif()
  string(REPLACE " " ";" rgb "${rgb}")
  set(${out} ${rgb} PARENT_SCOPE)
endfunction()
foreach(point "8;26;lit" "8;8;clear")
  list(GET point 0 x)
  list(GET point 1 y)
  list(GET point 2 want)
  pixel_of("${DISC}-frames1/frame00003.png" ${x} ${y} rgb)
  foreach(channel IN LISTS rgb)
    if((want STREQUAL "lit" AND channel LESS 200) OR (want STREQUAL "clear" AND channel GREATER 50))
      message(FATAL_ERROR "frame00003.png at (${x}, ${y}) is ${rgb}, not ${want}: the digit 2 is not drawn upright")
    endif()
  endforeach()
endforeach()
# The rock model, its square of bark over x 400..559 and y 320..447 in
# front of the grass, shows two of the bark's texels: a green one at
# (490, 410) and a violet one at (430, 410), colours the grass never has
# (its greens carry red or blue, its blues green).
foreach(point "490;410;<60;>100;<40" "430;410;<100;<80;>180")
  list(GET point 0 x)
  list(GET point 1 y)
  list(SUBLIST point 2 3 bounds)
  pixel_of("${DISC}-frames1/frame00003.png" ${x} ${y} rgb)
  foreach(channel RANGE 2)
    list(GET rgb ${channel} value)
    list(GET bounds ${channel} bound)
    string(SUBSTRING "${bound}" 0 1 op)
    string(SUBSTRING "${bound}" 1 -1 limit)
    if((op STREQUAL "<" AND NOT value LESS limit) OR (op STREQUAL ">" AND NOT value GREATER limit))
      message(FATAL_ERROR "frame00003.png at (${x}, ${y}) is ${rgb}, not the rock's bark (${bounds})")
    endif()
  endforeach()
endforeach()
# The intro's bars, 40 pixels wide, move right a bar every ten retraces:
# the pixel at (200, 150) shows a bar's full colour in frames 10 and 20, a
# different one in each.
set(bars "")
foreach(picture frame00010.png frame00020.png)
  pixel_of("${DISC}-frames1/${picture}" 200 150 rgb)
  foreach(channel IN LISTS rgb)
    if(channel GREATER 40 AND channel LESS 215)
      message(FATAL_ERROR "${picture} at (200, 150) is ${rgb}, not one of the intro's bars")
    endif()
  endforeach()
  list(APPEND bars "${rgb}")
endforeach()
list(SUBLIST bars 0 3 first)
list(SUBLIST bars 3 3 later)
if(first STREQUAL later)
  message(FATAL_ERROR "the intro's bars did not move: ${first} at (200, 150) in frames 10 and 20")
endif()
message(STATUS "voks ran ${FRAMES} frames")
