# Build rules shared by every library, test, tool and fuzz target.

# The console computed without fused multiply-add and with wrapping integers;
# keeping both makes every run give the console's numbers.
set(OV_COMMON_FLAGS -Wall -Wextra -ffp-contract=off -fwrapv -fno-fast-math -fno-strict-aliasing)
# Source paths in __FILE__ (the test framework's and assert's messages) are
# taken from the source tree's root, so two clones build the same objects and
# share the compiler cache's entries.
list(APPEND OV_COMMON_FLAGS -fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=)
# g++ calls the sized forms of operator delete by default; clang only when
# asked. clang also takes operator new's blocks as 16-byte aligned, but the
# heaps' pools hand sizes that are not multiples of 16 out on 8 bytes.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  list(APPEND OV_COMMON_FLAGS -fsized-deallocation -fnew-alignment=8)
endif()
if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64")
  list(APPEND OV_COMMON_FLAGS -msse2 -mfpmath=sse)
endif()

# A compiler cache, where the machine has one, lets a developer's own builds
# warm CI's and a second work tree reuse the first's objects: paths are taken
# relative to the source tree and the build folder is left out of the key.
# The precompiled test header is stable between runs, so its macros and
# time stamps need not part the entries, and the cache hashes a checksum of
# what it holds (written beside it) rather than its bytes.
find_program(OV_CCACHE ccache)
if(OV_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(OV_CCACHE_LAUNCHER env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 CCACHE_PCH_EXTSUM=1
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${OV_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${OV_CCACHE_LAUNCHER})
  set(CMAKE_C_COMPILER_LAUNCHER ${OV_CCACHE_LAUNCHER})
  # clang is given the precompiled header alone: CMake also names its source
  # behind -Xclang, where the cache cannot take the path as relative, and
  # every test unit would then be a miss in another clone.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set(CMAKE_CXX_COMPILE_OPTIONS_USE_PCH -Xclang -include-pch -Xclang <PCH_FILE>)
  endif()
endif()

# lld links the many test programs in about half the time of the system's
# default linker; a machine without it keeps the default.
find_program(OV_LLD ld.lld)
if(OV_LLD)
  add_link_options(-fuse-ld=lld)
endif()

if(OV_SANITIZE)
  set(OV_SAN_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_compile_options(${OV_SAN_FLAGS})
  add_link_options(${OV_SAN_FLAGS})
  add_compile_definitions(OV_SANITIZE=1)
endif()

# The address build's two hundred programs each carry every library they
# link, instrumented, and took 16 GB. A position-independent program needs a
# relocation for each pointer in its data, mostly the sanitizers' and the
# fuzzer's tables, and its line tables compress well: fixed-address programs
# with compressed line tables are a third smaller, and sanitizer reports and
# gdb still give file and line.
if(OV_SANITIZE OR OV_FUZZ)
  add_link_options(-no-pie)
  if(OV_LLD)
    add_link_options(-Wl,--compress-debug-sections=zlib)
  endif()
endif()

# clang links its sanitizer runtimes statically, and their operators new and
# delete would then shadow the heaps' replacements: the shared address
# runtime, as g++ uses, lets the program's own operators win. The shared
# thread runtime cannot start before the C++ library does, so the thread
# build keeps the static one.
if((OV_SANITIZE OR OV_FUZZ) AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-runtime-dir
                  OUTPUT_VARIABLE OV_SAN_RUNTIME_DIR OUTPUT_STRIP_TRAILING_WHITESPACE)
  add_link_options(-shared-libsan -Wl,-rpath,${OV_SAN_RUNTIME_DIR})
endif()

if(OV_SANITIZE_THREAD)
  set(OV_TSAN_FLAGS -fsanitize=thread -fno-omit-frame-pointer)
  add_compile_options(${OV_TSAN_FLAGS})
  add_link_options(${OV_TSAN_FLAGS})
endif()

if(OV_FUZZ)
  # Every object of a fuzz build is instrumented; the fuzz targets add the driver.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined)
  add_link_options(-fsanitize=address,undefined)
  if(OV_FUZZ_COVERAGE)
    # The coverage build of the targets: runs over a corpus record which lines it reached.
    add_compile_options(-fprofile-instr-generate -fcoverage-mapping)
    add_link_options(-fprofile-instr-generate)
  endif()
endif()

# Libraries call each other where the system's parts do: the engine and the
# graphics manager, the graphics manager and the texture and shader kinds,
# whose library is linked whole and so cannot be listed twice on a line.
# Every program therefore links its libraries as one group, which the linker
# scans again until every reference is met.
set(CMAKE_CXX_LINK_EXECUTABLE
    "<CMAKE_CXX_COMPILER> <FLAGS> <CMAKE_CXX_LINK_FLAGS> <LINK_FLAGS> <OBJECTS> -o <TARGET> -Wl,--start-group <LINK_LIBRARIES> -Wl,--end-group")

# Applies the project's flags and include root to one target.
function(ov_target_defaults target)
  target_compile_options(${target} PRIVATE ${OV_COMMON_FLAGS})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

# Most of a translation unit's time goes on the headers it includes, so the
# sources of a library or test program compile OV_UNITY_BATCH at a time as one
# unit. Names in unnamed namespaces and file-local statics therefore need to
# be unique within their library or program, not only within their file.
set(OV_UNITY_BATCH 8 CACHE STRING "Sources compiled together as one unit (0 or 1: each alone)")
function(ov_unity_batches target)
  if(OV_UNITY_BATCH GREATER 1)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${OV_UNITY_BATCH})
  endif()
endfunction()

# ov_library(<name> SOURCES ... [LINKS ...] [WHOLE])
# WHOLE is for code whose objects register themselves at static initialisation
# or replace global symbols: every program that links it, directly or through
# other libraries, gets every object. The archive is <name>_archive; <name>
# is the face everyone links, which asks for the whole archive.
function(ov_library name)
  cmake_parse_arguments(ARG "WHOLE" "" "SOURCES;LINKS" ${ARGN})
  set(archive ${name})
  if(ARG_WHOLE)
    set(archive ${name}_archive)
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${archive}>")
  endif()
  add_library(${archive} STATIC ${ARG_SOURCES})
  ov_target_defaults(${archive})
  ov_unity_batches(${archive})
  if(ARG_LINKS)
    target_link_libraries(${archive} PUBLIC ${ARG_LINKS})
  endif()
endfunction()

# Every program links the foundation's allocation functions (the global
# operator new and delete) once the foundation provides them.
function(ov_link_allocation_functions target)
  if(TARGET base_tovalloc_functions)
    target_link_libraries(${target} PRIVATE base_tovalloc_functions)
  endif()
endfunction()

# ov_test(<name> [NO_HEAPS] [THREADS] SOURCES ... [LINKS ...]): one GoogleTest
# executable, registered with CTest as one test. THREADS labels a
# program that runs console threads: the thread sanitizer's preset runs those.
find_package(GTest QUIET)
# A test's own code is glue around the libraries, which keep the build's
# optimisation; optimising the test sources too was half the time of
# compiling them, for no run time worth having.
set(OV_TEST_COMPILE_FLAGS -O0)
# clang stamps its precompiled header with the build's time, which the
# compiler cache cannot hash around.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  list(APPEND OV_TEST_COMPILE_FLAGS "SHELL:-Xclang -fno-pch-timestamp")
endif()
function(ov_test name)
  cmake_parse_arguments(ARG "NO_HEAPS;THREADS" "" "SOURCES;LINKS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  ov_target_defaults(${name})
  target_compile_options(${name} PRIVATE ${OV_TEST_COMPILE_FLAGS})
  # Tests of the layers below the heaps set memory up themselves; every other
  # test program starts with the heaps carved (tests/TestMain.cpp).
  if(ARG_NO_HEAPS)
    target_link_libraries(${name} PRIVATE ${ARG_LINKS} GTest::gtest GTest::gtest_main)
  else()
    target_link_libraries(${name} PRIVATE ${ARG_LINKS} ov_test_main GTest::gtest)
  endif()
  ov_link_allocation_functions(${name})
  # Test sources all parse the test framework: parsing it once for every
  # program, and compiling the sources a batch at a time, keeps the build fast
  # on small machines. Helpers in a test file's unnamed namespace must
  # therefore have names of their own within the program.
  target_precompile_headers(${name} REUSE_FROM ov_test_main)
  if(TARGET ov_test_pch_sum)
    add_dependencies(${name} ov_test_pch_sum)
  endif()
  ov_unity_batches(${name})
  set(labels program)
  if(ARG_THREADS)
    list(APPEND labels threads)
    set_property(GLOBAL APPEND PROPERTY OV_THREAD_TEST_PROGRAMS ${name})
  endif()
  # One process per program, not per case: starting a process for each of
  # some four thousand cases took longer than running them, and a sanitized
  # process is slower still to start. A failing program's output names the
  # case; --gtest_filter runs one.
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES TIMEOUT 600 LABELS "${labels}")
endfunction()

# ov_fuzz(<name> SOURCES ... [LINKS ...]): one libFuzzer target (fuzz preset only).
function(ov_fuzz name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  ov_target_defaults(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LINKS})
  ov_link_allocation_functions(${name})
  # libFuzzer puts the C++ library ahead of a shared sanitizer runtime, which
  # must load first: the targets keep the static one, whose operators new and
  # delete the fuzzed code never needs to tell from the heaps'.
  target_link_options(${name} PRIVATE -fsanitize=fuzzer -static-libsan)
  set_property(GLOBAL APPEND PROPERTY OV_FUZZ_TARGETS ${name})
endfunction()
