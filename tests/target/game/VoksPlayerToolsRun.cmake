# Build and buy in live play, on the demo disc in lockstep.
#
# Plays tools/input/player-tools.txt for 2,060 frames with --trace-actions
# and the funds probe (a new game's family has no money to buy with): the
# new game into lot 1, the pointer tool's pick of a lit object (queued on
# the selected person), then button 2 into build and buy on its tools menu,
# its objects menu, the seating tab's catalogue and the comfort box accepted
# into the place tool's hand, the camera kept to the building limits. It is
# bought on tile (2, 41), picked up and dropped six tiles on (a move), turned
# from direction 0 to 6, sold on the sell question, bought back by undo and
# sold again by undo, and B goes back through the catalogue, the objects and
# the tools menus to the pause menu. It checks the menus' steps and each
# tool step's object, tile, direction, undo record and funds in the trace,
# the heads-up display's money and price writes, the catalogue, the sell
# question, the box's pixels before and after the turn, after the undo and
# after the second, the panel's strip, tool icon and price, and writes the
# trace with a digest of every written frame to TRACE for the comparison of
# two runs.
foreach(var VOKS DEMODISC DISC PNGPIXEL INPUT TRACE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "VoksPlayerToolsRun.cmake needs -D${var}=")
  endif()
endforeach()

include("${CMAKE_CURRENT_LIST_DIR}/VoksGameTrace.cmake")

make_demo_disc()
run_voks(text rc -nomovies -fundsprobe --trace-actions --input "${INPUT}" --host "${DISC}-frames" --png-every 20
         --frames 2060)
expect_exit_clean("${text}" "${rc}")
if(NOT text MATCHES "live mode initialised at frame ([0-9]+)")
  message(FATAL_ERROR "live play did not start:\n${text}")
endif()
if(NOT text MATCHES "pick: frame 114[0-6] person [0-9]+ queues \"Use\"")
  message(FATAL_ERROR "the pointer's A queued no \"Use\":\n${text}")
endif()

# The probe pays the family before button 2 at frame 1200 opens build and
# buy with the funds F.
if(NOT text MATCHES "funds: frame [0-9]+ paid 1000, funds 0 -> 1000\n")
  message(FATAL_ERROR "the funds probe did not pay the family:\n${text}")
endif()
if(NOT text MATCHES "build/buy: frame 120[0-9] opened, funds (-?[0-9]+)\n")
  message(FATAL_ERROR "button 2 did not open build and buy:\n${text}")
endif()
set(funds ${CMAKE_MATCH_1})
math(EXPR bought "${funds} - 150")
if(NOT text MATCHES "build/buy: frame 140[0-9] place: bought object ([0-9]+) at tile \\(2, 41\\) direction 0 for 150, funds ${funds} -> ${bought}\n")
  message(FATAL_ERROR "A did not buy the box on tile (2, 41) for 150:\n${text}")
endif()
set(box ${CMAKE_MATCH_1})
string(REGEX MATCHALL "build/buy: frame [0-9]+ [^\n]*" steps "${text}")
string(REGEX REPLACE "build/buy: frame [0-9]+ " "" steps "${steps}")
set(want
  "opened, funds ${funds}"
  "tools menu: catalog_objects"
  "tab 0: 1 cells"
  "place tool for type 0x7E000011"
  "place: bought object ${box} at tile (2, 41) direction 0 for 150, funds ${funds} -> ${bought}"
  "grab tool"
  "grab: picked up object ${box} at tile (-1, -1) direction 0"
  "grab: dropped object ${box} at tile (8, 41) direction 0, record 100, funds ${bought} -> ${bought}"
  "grab: picked up object ${box} at tile (-1, -1) direction 0"
  "grab: dropped object ${box} at tile (8, 41) direction 6, record 100, funds ${bought} -> ${bought}"
  "grab: picked up object ${box} at tile (-1, -1) direction 6"
  "grab: sell question for object ${box}"
  "grab: sold object ${box} for 150, record 103, funds ${bought} -> ${funds}")
list(LENGTH want head)
list(SUBLIST steps 0 ${head} got)
if(NOT got STREQUAL want)
  string(REPLACE ";" "\n" shown "${steps}")
  message(FATAL_ERROR "build and buy's steps are not the menus, buy, move, turn, sell:\n${shown}")
endif()
list(SUBLIST steps ${head} -1 rest)
list(LENGTH rest count)
if(NOT count EQUAL 4)
  string(REPLACE ";" "\n" shown "${rest}")
  message(FATAL_ERROR "after the sale, not two undos and the way out:\n${shown}")
endif()
list(GET rest 0 undo1)
list(GET rest 1 undo2)
if(NOT undo1 MATCHES "^undo: record 104, object [0-9]+ at tile \\(8, 41\\) direction 6, funds ${bought}$")
  message(FATAL_ERROR "the first undo did not buy the box back turned: ${undo1}")
endif()
if(NOT undo2 MATCHES "^undo: record 103, object 0 at tile \\(8, 41\\) direction 6, funds ${funds}$")
  message(FATAL_ERROR "the second undo did not sell it again: ${undo2}")
endif()
list(SUBLIST rest 2 2 out)
if(NOT out STREQUAL "grab: exit;left, funds ${funds}")
  message(FATAL_ERROR "B did not leave build and buy: ${out}")
endif()
if(NOT text MATCHES "build/buy: frame 202[0-9] left, funds -?[0-9]+\n")
  message(FATAL_ERROR "the fourth B, in the tools menu, did not leave:\n${text}")
endif()

# The heads-up display writes the family's money as it shows and as the
# funds change: F, F - 150 for the purchase, F for the sale, and the two
# undos' F - 150 and F. Its price is the box's 150 while the place tool
# holds it and while the grab tool holds it, and none between.
function(money_text amount out)
  set(sign "")
  if(amount LESS 0)
    set(sign "-")
    math(EXPR amount "0 - ${amount}")
  endif()
  if(amount LESS 1000)
    set(${out} "${sign}${amount} G" PARENT_SCOPE)
  else()
    math(EXPR thousands "${amount} / 1000")
    math(EXPR rest "${amount} % 1000 + 1000")
    string(SUBSTRING "${rest}" 1 3 rest)
    set(${out} "${sign}${thousands},${rest} G" PARENT_SCOPE)
  endif()
endfunction()
money_text(${funds} before)
money_text(${bought} after)
string(REGEX MATCHALL "BBH: frame [0-9]+ glims \"[^\"]*\"" writes "${text}")
string(REGEX REPLACE "BBH: frame [0-9]+ glims " "" writes "${writes}")
set(want_money "\"${before}\"" "\"${after}\"" "\"${before}\"" "\"${after}\"" "\"${before}\"")
if(NOT writes STREQUAL want_money)
  message(FATAL_ERROR "the panel's money writes are not F, F - 150, F, F - 150, F: ${writes}")
endif()
if(NOT text MATCHES "BBH: frame 13[0-9][0-9] price \"150 G\"\nbuild/buy: frame 13[0-9][0-9] place tool for type 0x7E000011\n")
  message(FATAL_ERROR "the panel did not price the box in the place tool's hand at 150:\n${text}")
endif()
string(REGEX MATCHALL "BBH: frame [0-9]+ price \"[^\"]*\"" prices "${text}")
string(REGEX REPLACE "BBH: frame [0-9]+ price " "" prices "${prices}")
list(REMOVE_DUPLICATES prices)
if(NOT prices STREQUAL "\"150 G\";\"\"")
  message(FATAL_ERROR "the panel priced something but the box and nothing: ${prices}")
endif()
if(NOT text MATCHES "BBH: frame 144[0-9] price \"150 G\"\nbuild/buy: frame 144[0-9] grab: picked up")
  message(FATAL_ERROR "picked up again, the box was not priced at its sale value:\n${text}")
endif()

# The catalogue over the lot with the seating tab's icon for its title, and
# the sell question over the box in hand.
expect_colour(1321 590,200 48 56 72 "the catalogue's panel, right of its texts")
expect_colour(1321 72,76 99 240 210 "the seating tab's icon as the catalogue's title")
expect_colour(1761 200,350 31 58 103 "the sell question's panel")
expect_colour(1661 200,350 46 160 37 "the ground before the question")

# The yellow box on the ground right of the hut: dropped facing direction 0
# it reaches further left and not as low as turned to 6; the first undo
# brings it back, the second takes it.
expect_colour(1521 540,260 228 210 38 "the box dropped six tiles on, facing direction 0")
expect_colour(1521 580,279 46 160 37 "the ground under the box facing direction 0")
expect_colour(1641 540,260 46 160 37 "the ground left of the box turned to direction 6")
expect_colour(1641 580,279 228 210 38 "the box turned to direction 6")
expect_colour(1841 536,230 228 210 38 "the box bought back by undo")
expect_colour(1881 536,230 46 160 37 "the ground where the box was before the second undo")
# The panel along the bottom while the box is in hand: its strip, the place
# tool's icon (blue) and the price's first digit, white.
expect_colour(1361 280,500 30 48 62 "the heads-up display's strip")
expect_colour(1361 72,480 72 122 234 "the place tool's icon on the panel")
expect_colour(1361 372,470 255 255 255 "the price's 1 while the place tool holds the box")
expect_colour(1521 372,470 30 48 62 "no price once the box is down")

# Two runs must print alike and write the same frames.
write_run_trace("${text}")
