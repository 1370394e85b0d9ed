# The captions the person editor's movie asked in the new-person run
# (tools/input/new-person.txt), read from the run's trace TRACE: the
# gender screen's title with its icon and its four buttons, and later the
# main screen's title and buttons, each with its icon but the last, which
# has none. Frame numbers are left out: the script may reach the screens
# sooner or later.
if(NOT DEFINED TRACE)
  message(FATAL_ERROR "VoksNewPersonCaptions.cmake needs -DTRACE=")
endif()
file(READ "${TRACE}" text)
string(REGEX MATCHALL "flow: frame [0-9]+ CMU_(title|button_0[0-4]) [^\n]*" asked "${text}")
list(TRANSFORM asked REPLACE "^flow: frame [0-9]+ " "")
string(REPLACE ";" "\n" asked "${asked}")

set(gender
  "CMU_title \"CREATE A PERSON\" icon 0xEB9B1864"
  "CMU_button_00 \"GENDER\""
  "CMU_button_01 \"RANDOM\""
  "CMU_button_02 \"CUSTOMIZE\""
  "CMU_button_03 \"EXIT\""
  "CMU_button_04 \"\"")
set(main
  "CMU_title \"THE PERSON\" icon 0xEB9B1864"
  "CMU_button_00 \"BODY\" icon 0xED3DE606"
  "CMU_button_01 \"CLOTHES\" icon 0xC66E0A2F"
  "CMU_button_02 \"PERSONALITY\" icon 0x6CCC0246"
  "CMU_button_03 \"NAME\" icon 0x68B693B2"
  "CMU_button_04 \"ACCEPT\"")
set(from 0)
foreach(screen gender main)
  string(REPLACE ";" "\n" block "${${screen}}")
  string(SUBSTRING "${asked}" ${from} -1 rest)
  string(FIND "${rest}" "${block}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the ${screen} screen's captions were not asked after the ones before:\n${asked}")
  endif()
  math(EXPR from "${from} + ${at}")
endforeach()
