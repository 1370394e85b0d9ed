# Crafting at the bench in live play, on the demo disc in lockstep.
#
# Plays tools/input/craft-tool.txt for 1,600 frames with --trace-actions:
# the new game into lot 1, the selected person walked to the crafting bench
# behind them, whose "Craft" menu opens by itself; Z queues "Craft", whose
# tree opens the crafting screen on the stone axe; the cross-pad's left and
# A craft it. It checks the one pick and the bench's tree starting, the
# family's tokens at the end (the axe, and no stones or stick left), the
# menu's row, the screen's panel, the axe's, stone's and stick's icons and
# the focus on the axe's cell in the pictures and the screen gone after A,
# and writes the trace with a digest of every written frame to TRACE for the
# comparison of two runs.
foreach(var VOKS DEMODISC DISC PNGPIXEL INPUT TRACE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "VoksCraftToolRun.cmake needs -D${var}=")
  endif()
endforeach()

include("${CMAKE_CURRENT_LIST_DIR}/VoksGameTrace.cmake")

# The disc's lot 1 with the bench: the other runs' lot has none.
make_demo_disc(--with-crafting-bench)
run_voks(text rc -nomovies --trace-actions --input "${INPUT}" --host "${DISC}-frames" --png-every 10 --frames 1600)
expect_exit_clean("${text}" "${rc}")
if(NOT text MATCHES "live mode initialised at frame ([0-9]+)")
  message(FATAL_ERROR "live play did not start:\n${text}")
endif()

# One pick, Z's "Craft", queued on the selected person, and the bench's
# tree (311) starting on it.
expect_one_pick("${text}" "130[0-6]" "Craft" 100 "130[0-9]" 311)

# The family held two stones (token 70) and a stick (71) besides its first
# things (the digging stick 74, three seeds 73 and two apples 301); the axe
# (72) took the stones and the stick, and only the bench's tree resuming
# true adds it, last.
if(NOT text MATCHES "live play: family tokens 74 x1 73 x3 301 x2 72 x1\n")
  message(FATAL_ERROR "the family's tokens are not its first things and the stone axe:\n${text}")
endif()

# Pictures, every 10th frame: the bench's menu with its "Craft" row in the
# highlight colour; the crafting screen's panel with the axe in the first
# cell, the stone's and the stick's icons by their rows; the focus on the
# axe's cell after the cross-pad's left; the lot's sky where the cell was
# once A crafted the axe.
expect_colour(1291 480,414 207 160 30 "the bench's menu's \"Craft\" row")
expect_colour(1311 480,414 46 160 37 "the ground where the menu's row was once Z took it")
expect_colour(1461 300,450 31 58 103 "the crafting screen's panel")
expect_colour(1461 75,113 160 160 170 "the stone axe's icon in the first cell")
expect_colour(1461 60,310 88 95 108 "the stone's icon")
expect_colour(1461 60,360 119 80 39 "the stick's icon")
expect_colour(1461 44,110 90 90 90 "the first cell without the focus")
expect_colour(1471 44,110 207 160 30 "the focus on the stone axe's cell")
expect_colour(1531 44,110 83 122 177 "the sky where the cell was, the screen gone")

# Two runs must print alike and write the same frames.
write_run_trace("${text}")
