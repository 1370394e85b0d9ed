# A new game's family saved into full internal memory, in lockstep on the
# demo disc: tools/input/creation-save-full.txt (INPUT) with --nand-full
# takes the new game past the manager's "not enough free space" dialog,
# answers family creation's question before play "yes", and meets that
# failure dialog again from the save flow, whose "continue without saving"
# goes on into live play. It checks the dialogs in their order (the check,
# never the saving note), that live play starts, the pictures of the
# question and of the failure dialog, and that nothing was written to the
# internal memory.
foreach(var VOKS DEMODISC DISC PNGPIXEL INPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "VoksFullMemoryRun.cmake needs -D${var}=")
  endif()
endforeach()

include("${CMAKE_CURRENT_LIST_DIR}/VoksGameTrace.cmake")

make_demo_disc()
run_voks(text rc -nomovies --input "${INPUT}" --host "${DISC}-frames" --png-every 10 --frames 1120 --trace-flow
         --nand-full)
expect_exit_clean("${text}" "${rc}")
expect_lines("${text}" "flow: frame [0-9]+ [A-Za-z0-9]+ shows [^\n]*" "the memory-card dialogs"
  "flow: frame 784 M2MTarget shows a dialog of ngc_continue, ngc_manage_memcard"
  "flow: frame 905 M2MTarget shows ngc_yesno_savebeforedovexit_body"
  "flow: frame 971 SaveGameTarget shows ngc_info_checkingdata_body"
  "flow: frame 982 SaveGameTarget shows a dialog of ngc_continue, ngc_manage_memcard")
expect_lines("${text}" "live mode initialised at frame [0-9]+" "live play's starts"
  "live mode initialised at frame 1113")

# Nothing but the frames and the sound in the host folder: no internal
# memory folder, which the device makes with its first file.
file(GLOB written RELATIVE "${DISC}-frames" "${DISC}-frames/*")
list(FILTER written EXCLUDE REGEX "^(frame[0-9]+\\.png|audio\\.wav)$")
if(written)
  message(FATAL_ERROR "the run wrote ${written} beside its frames")
endif()

# The question on "yes", its three rows; then the failure dialog in its
# place, lower and with two wider rows: "continue without saving"
# highlighted, "manage memory" below it, the stage black above the panel.
expect_colour(951 320,232 207 160 30 "the question's highlighted \"yes\"")
expect_colour(951 400,232 31 58 103 "the question's panel beside \"yes\"")
expect_colour(951 320,158 31 58 103 "the question's panel at its top")
expect_colour(1011 400,250 207 160 30 "the failure dialog's highlighted \"continue without saving\"")
expect_colour(1011 400,295 90 90 90 "the failure dialog's \"manage memory\"")
expect_colour(1011 320,158 0 0 0 "the stage above the failure dialog")
expect_colour(1011 320,330 31 58 103 "the failure dialog's panel below its rows")
