# Shared settings of every target of the project: warnings, sanitizers, include root.

add_library(gx_build_settings INTERFACE)
target_include_directories(gx_build_settings INTERFACE ${PROJECT_SOURCE_DIR})
target_compile_options(gx_build_settings INTERFACE -Wall -Wextra -Wshadow -Wnon-virtual-dtor)
if(GX_WERROR)
  target_compile_options(gx_build_settings INTERFACE -Werror)
endif()
if(GX_SANITIZE)
  set(gx_sanitize_flags -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_compile_options(gx_build_settings INTERFACE ${gx_sanitize_flags})
  target_link_options(gx_build_settings INTERFACE ${gx_sanitize_flags})
  # The sanitized programs are linked at a fixed address: as position-independent executables they
  # carried most of a million relocations (the sanitizers' descriptions of every global), which
  # every test's process applied again before its first line ran.
  add_link_options($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-no-pie>)
endif()

# Optimisation and debug information. Line tables give a failing test's backtrace, a sanitizer's
# report and valgrind's their files and lines (and, from clang, the inlined calls); the full
# description of every type and variable was a good part of each compile and is only needed for
# stepping through a debugger, which a build of one's own can ask for with CMAKE_CXX_FLAGS.
# The sanitizer build (Debug) optimises its code at -O1: the sanitized code runs several times
# faster than at -O0 and its reports still point at the same lines. Its test suites (GX_TEST_SUITE)
# stay at -O0, where they compile in half the time; the code under test is in the libraries.
if(GX_SANITIZE)
  target_compile_options(gx_build_settings INTERFACE -gline-tables-only
    $<$<AND:$<CONFIG:Debug>,$<NOT:$<BOOL:$<TARGET_PROPERTY:GX_TEST_SUITE>>>>:-O1>)
else()
  target_compile_options(gx_build_settings INTERFACE $<$<CONFIG:RelWithDebInfo>:-g1>)
endif()

# The linker: lld (tools/packages.txt) links the big test programs several times faster than the
# system's default one.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld GX_HAVE_LLD)
if(GX_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()

if(GX_FUZZ)
  # Coverage for the fuzzers in every object a fuzz target links (GX_FUZZ_COVERAGE, set on them
  # by gx_mark_fuzz_coverage once every target is known); only the fuzz targets link libFuzzer's
  # main. The rest (the test suites, the screens, the tools and what only they use) go without:
  # the instrumentation would only make them slower to build and to run.
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "GX_FUZZ needs clang")
  endif()
  target_compile_options(gx_build_settings INTERFACE
    $<$<BOOL:$<TARGET_PROPERTY:GX_FUZZ_COVERAGE>>:-fsanitize=fuzzer-no-link>)
endif()

# gx_add_layer(<target> DIRECTORY <dir> [DEPENDS <libs...>])
# One static library per layer, made of every source of its directory and of the area folders below
# it. A layer with no source yet has no target; the glob makes the build configure again once its
# first source appears.
function(gx_add_layer target)
  cmake_parse_arguments(ARG "" "DIRECTORY" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_DIRECTORY}/*.cpp ${ARG_DIRECTORY}/*.c)
  if(NOT sources)
    return()
  endif()
  add_library(${target} STATIC ${sources})
  target_link_libraries(${target} PUBLIC gx_build_settings ${ARG_DEPENDS})
endfunction()

# gx_add_test_suite(<target> DIRECTORY <dir> DEPENDS <libs...>)
# One GoogleTest executable per layer, made of the tests of its directory and the area folders below
# it; every test case becomes its own CTest test.
function(gx_add_test_suite target)
  cmake_parse_arguments(ARG "" "DIRECTORY" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_DIRECTORY}/*.cpp)
  if(NOT sources)
    return()
  endif()
  foreach(dependency IN LISTS ARG_DEPENDS)
    if(NOT TARGET ${dependency})
      return()
    endif()
  endforeach()
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE gx_build_settings ${ARG_DEPENDS} GTest::gtest GTest::gtest_main)
  set_target_properties(${target} PROPERTIES GX_TEST_SUITE ON)
  # A test source is mostly the headers it reads and the GoogleTest code its checks expand to,
  # which the compiler makes again for every source that uses them. Compiled sixteen to a compile,
  # a suite's sources share that work: the test sources build in about a quarter of the time, and
  # a precompiled header of GoogleTest and the standard library would save less than it costs to
  # make. The sources of a suite therefore keep distinct names for what they declare at namespace
  # scope (the helpers shared by several live in the suite's support headers); one source's
  # constant or helper would otherwise stand in for a header's under the same name in the sources
  # after it; TestNames.<suite> (tools/check-test-names) finds such a name. A build with
  # -DGX_UNITY_TEST_SUITES=OFF compiles each source alone, which shows one that does not include
  # what it uses.
  if(GX_UNITY_TEST_SUITES)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
  endif()
  file(RELATIVE_PATH suite_directory ${PROJECT_SOURCE_DIR}/tests ${ARG_DIRECTORY})
  add_test(NAME TestNames.${target}
    COMMAND ${PROJECT_SOURCE_DIR}/tools/check-test-names ${PROJECT_SOURCE_DIR}/tests ${suite_directory})
  # The test sources are not optimised: the code under test, in the libraries, keeps the build's
  # optimisation, and a test source of the normal build (RelWithDebInfo) compiles in a fifth less
  # time at -O0 than at -O1; the sanitizer build leaves them at -O0 too (see the optimisation above).
  target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo>:-O0>)
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    PROPERTIES ENVIRONMENT "GX_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()

# The memory checks of the build without sanitizers (tools/memory-check) look where the sanitizers
# cannot: inside the system libraries our code hands its buffers to (libav, SDL2_mixer, the image,
# font and sound libraries and encoders).
# gx_add_memory_check(<valgrind|heap> <name> <program> [arguments...])
# valgrind: the test Valgrind.<name> runs the program under valgrind, and any error valgrind reports
# fails it; on a CPU without rdtscp, which the start-up code under libavcodec runs and valgrind then
# cannot decode, CTest shows it as skipped with the reason in its output (and ./test repeats the
# reason). heap: the test HeapCheck.<name> runs the program natively under glibc's heap check, which
# aborts on a write past a heap block; it runs on every CPU, so such overruns are still caught where
# valgrind is skipped (reads are not).
set(GX_MEMORY_CHECK ${PROJECT_SOURCE_DIR}/tools/memory-check)
set(GX_MEMORY_CHECK_SKIPPED 77)
function(gx_add_memory_check check name)
  if(check STREQUAL "valgrind")
    add_test(NAME Valgrind.${name} COMMAND ${GX_MEMORY_CHECK} valgrind ${ARGN})
    set_tests_properties(Valgrind.${name} PROPERTIES SKIP_RETURN_CODE ${GX_MEMORY_CHECK_SKIPPED})
  elseif(check STREQUAL "heap")
    add_test(NAME HeapCheck.${name} COMMAND ${GX_MEMORY_CHECK} heap ${ARGN})
  else()
    message(FATAL_ERROR "gx_add_memory_check: no check ${check}")
  endif()
endfunction()

# gx_add_fuzz_target(<name> SOURCE <file> DEPENDS <libs...> [VALGRIND])
# A libFuzzer target over one reader of outside input; built only with GX_FUZZ, into
# <build>/fuzz/<name>, where tools/run-fuzzers finds it. Its seeds are the hand-kept ones of
# tests/fuzz/seeds/<name>/ and those the build writes into <build>/fuzz-seeds/<name>/.
# VALGRIND: a reader that hands our buffers to a system library the sanitizers do not instrument.
# The build without sanitizers then also links the target's source with a main that runs it over
# files (tests/fuzz/inputRunner.cpp, into <build>/fuzz-inputs/<name>), and runs that over the same
# seeds under both memory checks: Valgrind.<name> and HeapCheck.<name>. A target that loads a
# library only when it first needs it loads it in LLVMFuzzerInitialize instead: the valgrind check
# tells a CPU it cannot run the program on by running the program's start-up alone (no arguments),
# which must then reach the library's start-up code.
function(gx_add_fuzz_target name)
  cmake_parse_arguments(ARG "VALGRIND" "SOURCE" "DEPENDS" ${ARGN})
  if(GX_FUZZ)
    add_executable(${name} ${ARG_SOURCE})
    target_link_libraries(${name} PRIVATE gx_build_settings ${ARG_DEPENDS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    set_property(GLOBAL APPEND PROPERTY GX_FUZZ_TARGETS ${name})
  endif()
  if(ARG_VALGRIND AND NOT GX_SANITIZE)
    add_executable(${name}_inputs ${ARG_SOURCE} ${PROJECT_SOURCE_DIR}/tests/fuzz/inputRunner.cpp)
    target_link_libraries(${name}_inputs PRIVATE gx_build_settings ${ARG_DEPENDS})
    set_target_properties(${name}_inputs PROPERTIES OUTPUT_NAME ${name}
      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz-inputs)
    foreach(check valgrind heap)
      gx_add_memory_check(${check} ${name} $<TARGET_FILE:${name}_inputs>
        ${PROJECT_SOURCE_DIR}/tests/fuzz/seeds/${name} ${CMAKE_BINARY_DIR}/fuzz-seeds/${name})
    endforeach()
  endif()
endfunction()

# gx_mark_fuzz_coverage(): sets GX_FUZZ_COVERAGE on every fuzz target and on every target of the
# project it links, directly or through others; called once every target is defined.
function(gx_mark_fuzz_coverage)
  get_property(pending GLOBAL PROPERTY GX_FUZZ_TARGETS)
  while(pending)
    list(POP_FRONT pending target)
    get_target_property(marked ${target} GX_FUZZ_COVERAGE)
    get_target_property(imported ${target} IMPORTED)
    if(marked OR imported)
      continue()
    endif()
    set_target_properties(${target} PROPERTIES GX_FUZZ_COVERAGE ON)
    get_target_property(type ${target} TYPE)
    set(links)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(links ${target} LINK_LIBRARIES)
    endif()
    get_target_property(interface_links ${target} INTERFACE_LINK_LIBRARIES)
    foreach(link IN LISTS links interface_links)
      # A static library's private links reach its users as $<LINK_ONLY:...>.
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      if(TARGET "${link}")
        list(APPEND pending ${link})
      endif()
    endforeach()
  endwhile()
endfunction()
