# The helpers every folder uses: one library per folder, one test executable per library, one
# benchmark program per library and one fuzz target per reader of outside bytes.

# fmt's formatting engine is compiled once, in its library (cmake/include/fmt/format.h says why).
include_directories(BEFORE SYSTEM "${CMAKE_CURRENT_LIST_DIR}/include")
# -ffp-contract=off keeps single-precision formulas exact; no fast-math anywhere.
add_compile_options(-ffp-contract=off)
# GCC's garbage collector first collects at a heap of at most 128 MB and again whenever the heap has
# grown by a third; our larger units reach 1.5 to 2.5 GB, so it collected over and over. First at
# 2 GB, then each time the heap has tripled: a batch of eight client tests took 11 % less CPU time
# (30.2 → 27.0 s) for a tenth more memory than with a first collection at 256 MB; the code
# generated is the same.
add_compile_options(--param=ggc-min-expand=200 --param=ggc-min-heapsize=2097152)
# The sanitizer build keeps line tables only (-g1), compressed (-gz): reports still name functions,
# files and lines, and the build tree stays a fraction of the size full debug information gives it.
# -Og compiles about a third faster than -O1 with the sanitizers on and runs the tests nearly as fast.
set(CMAKE_CXX_FLAGS_SANITIZE "-Og -g1 -gz" CACHE STRING "Flags of the sanitizer build" FORCE)
set(CMAKE_C_FLAGS_SANITIZE "-Og -g1 -gz" CACHE STRING "Flags of the sanitizer build" FORCE)
# Thin archives: a static library lists its object files instead of holding a second copy.
foreach(lang C CXX)
  set(CMAKE_${lang}_ARCHIVE_CREATE "<CMAKE_AR> qcT <TARGET> <LINK_FLAGS> <OBJECTS>")
  set(CMAKE_${lang}_ARCHIVE_APPEND "<CMAKE_AR> qT <TARGET> <LINK_FLAGS> <OBJECTS>")
endforeach()
# mold links the many large test, benchmark and fuzz executables several times faster than GNU ld.
find_program(VOSK_MOLD mold)
if(VOSK_MOLD AND NOT VOSK_AFL)
  add_link_options(-fuse-ld=mold)
endif()
if(VOSK_SANITIZE)
  # float-cast-overflow is not part of GCC's "undefined": a float converted to an integer it does not
  # fit is undefined behaviour, which the code avoids with saturating conversions.
  add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined,float-cast-overflow)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
  # The sanitizers' static data (a check's source location and types, a global's bounds) is mostly
  # pointers: a position-independent test executable carries millions of relocations (the client's
  # tests: 8.7 million, 210 MB) that the loader applies, writing every data page, each time a suite
  # starts. Linked at a fixed address they are resolved once, by the linker: the client's tests
  # start in 0.2 s instead of 0.6 s. The release build stays position-independent.
  add_link_options(-no-pie)
endif()

# The test runners live in the build tree, with the build's own shader cache written into them.
set(VOSK_TEST_SHADER_CACHE "${CMAKE_BINARY_DIR}/test-shader-cache")
set(VOSK_TEST_SCRIPTS_DIR "${CMAKE_BINARY_DIR}/test-scripts")
configure_file("${CMAKE_CURRENT_LIST_DIR}/test-env.sh.in" "${VOSK_TEST_SCRIPTS_DIR}/test-env.sh" @ONLY)
configure_file("${CMAKE_CURRENT_LIST_DIR}/gtest-suite.sh" "${VOSK_TEST_SCRIPTS_DIR}/gtest-suite.sh" COPYONLY)
set(VOSK_TEST_ENV_SCRIPT "${VOSK_TEST_SCRIPTS_DIR}/test-env.sh")
include("${CMAKE_CURRENT_LIST_DIR}/test_suites.cmake")
# Our code is built with shadowing and virtual-function warnings too; library headers are SYSTEM
# includes and stay quiet.
set(VOSK_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual -Werror)
# GCC 12 reports warnings falsely inside libstdc++ (std::vector, std::optional, std::expected) once
# it inlines deeply; the release build raises maybe-uninitialized, stringop-overflow,
# stringop-overread, array-bounds, restrict and nonnull in packet readers, fixture writers and test
# case tables. They stay warnings, not errors, in the builds without sanitizers (release, afl). The
# sanitizer build (ci) raises none of them and keeps them as errors.
if(NOT VOSK_SANITIZE)
  list(APPEND VOSK_WARNINGS -Wno-error=maybe-uninitialized -Wno-error=stringop-overflow
    -Wno-error=stringop-overread -Wno-error=array-bounds -Wno-error=restrict -Wno-error=nonnull)
endif()

# The headers that nearly every unit of a large target parses: the standard library's containers
# and utilities, fmt, and the framework's app, ECS and logging headers. Parsing them took a third of
# a typical client unit's time; a precompiled copy loads in about 2 s even with the client's headers
# in it. Only headers that rarely change belong here: a change to one rebuilds every unit of the
# targets using it.
set(VOSK_PCH_HEADERS
  <algorithm> <array> <chrono> <cmath> <cstddef> <cstdint> <expected> <functional> <limits> <map> <memory>
  <optional> <span> <string> <string_view> <tuple> <unordered_map> <utility> <variant> <vector>
  <fmt/format.h>
  "${CMAKE_CURRENT_LIST_DIR}/../vosk-core/src/error.hpp"
  "${CMAKE_CURRENT_LIST_DIR}/../vosk-core/src/expected.hpp"
  "${CMAKE_CURRENT_LIST_DIR}/../vosk-core/src/log.hpp")
set(VOSK_PCH_ENGINE_HEADERS
  "${CMAKE_CURRENT_LIST_DIR}/../engine/core/math.hpp"
  "${CMAKE_CURRENT_LIST_DIR}/../engine/ecs/system_param.hpp"
  "${CMAKE_CURRENT_LIST_DIR}/../engine/ecs/system.hpp"
  "${CMAKE_CURRENT_LIST_DIR}/../engine/app/app.hpp"
  "${CMAKE_CURRENT_LIST_DIR}/../engine/app/events.hpp"
  "${CMAKE_CURRENT_LIST_DIR}/../engine/transform/transform.hpp")

# vosk_precompile_headers(<target> headers…): the common headers plus the target's own (VOSK_PCH=OFF
# or the AFL build: none).
function(vosk_precompile_headers target)
  if(NOT VOSK_PCH OR VOSK_AFL)
    return()
  endif()
  target_precompile_headers(${target} PRIVATE ${VOSK_PCH_HEADERS} ${ARGN})
  # ccache's preprocessor mode (its fallback on a direct-mode miss) needs this to hash the header.
  if(CCACHE_PROGRAM)
    target_compile_options(${target} PRIVATE -fpch-preprocess)
  endif()
endfunction()

# vosk_unity_build(<target> [BATCH n] [MAX_BATCH n] [SKIP files…]): with a batch size above 1
# (BATCH, else VOSK_UNITY_BATCH, which the CI and release presets set; at most MAX_BATCH), the
# target's units are compiled several at a time, each batch as one unit. The units of a target parse
# most of the same headers and instantiate the same framework templates; a batch does it once.
#
# A batch never spans two folders: the files of one folder fill its batches in name order, so a
# file added or removed re-deals only its own folder's batches, and files in a batch share a scope
# only with files of their own folder (names in anonymous namespaces, file-level statics, a `using
# namespace` or a macro must be unique within the folder; a clash shows as a redefinition, an
# ambiguity or a -Wshadow error in a "unity_<folder>_N_cxx.cxx"). With SPAN_SUBFOLDERS the folder is
# the file's first folder below `tests/` (the whole tree of tests/ui/ is one folder): the client's
# small test folders made batches of two or three files, and five of them in one batch took 40 %
# less CPU time than apart. Names must then be unique within that tree.
#
# Rules rather than lists decide the rest, from each file's text:
# - a file longer than VOSK_UNITY_LINES lines counts as two files, one longer than twice that as
#   three (a long file is a long unit: tests that start a whole client, drive a connection or draw);
#   a file that alone fills a batch is a unit of its own;
# - coroutine code stays alone (`co_await`, `co_return`, `co_yield`, `asio::awaitable`: GCC warns
#   of coroutine frames holding file-local types outside their main file), and so do files that
#   include Xlib (`<X11/`), whose macros (None, Bool, Status) would reach the files after them.
# SKIP names further files that stay alone.
set(VOSK_UNITY_LINES 300 CACHE STRING "Lines above which a file counts as two in a unity batch")
# A batch of the client's tests takes up to 4 GB to compile with the sanitizers; one job per core
# on a machine of many cores and little memory would run out of it. The compile steps of batched
# targets share a pool of as many jobs as there are 4 GB of memory; on two cores it never binds.
cmake_host_system_information(RESULT vosk_memory_mib QUERY TOTAL_PHYSICAL_MEMORY)
math(EXPR vosk_batch_jobs "${vosk_memory_mib} / 4096")
if(vosk_batch_jobs LESS 1)
  set(vosk_batch_jobs 1)
endif()
set_property(GLOBAL APPEND PROPERTY JOB_POOLS vosk_unity_batches=${vosk_batch_jobs})
function(vosk_unity_build target)
  cmake_parse_arguments(ARG "SPAN_SUBFOLDERS" "BATCH;MAX_BATCH" "SKIP" ${ARGN})
  if("${ARG_BATCH}" STREQUAL "")
    set(ARG_BATCH ${VOSK_UNITY_BATCH})
  endif()
  if(NOT "${ARG_MAX_BATCH}" STREQUAL "" AND ARG_BATCH GREATER ARG_MAX_BATCH)
    set(ARG_BATCH ${ARG_MAX_BATCH})
  endif()
  if(NOT ARG_BATCH GREATER 1 OR VOSK_AFL)
    return()
  endif()
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(skipped)
  foreach(file IN LISTS ARG_SKIP)
    cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY "${source_dir}" NORMALIZE OUTPUT_VARIABLE file)
    list(APPEND skipped "${file}")
  endforeach()
  math(EXPR long_lines "${VOSK_UNITY_LINES} * 2")
  get_target_property(sources ${target} SOURCES)
  set(files)
  foreach(file IN LISTS sources)
    cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY "${source_dir}" NORMALIZE OUTPUT_VARIABLE file)
    if(file MATCHES "\\.cpp$")
      list(APPEND files "${file}")
    endif()
  endforeach()
  list(SORT files)
  set(folder "")
  foreach(file IN LISTS files)
    file(STRINGS "${file}" lines)
    list(LENGTH lines line_count)
    set(alone "${lines}")
    list(FILTER alone INCLUDE REGEX "co_await|co_return|co_yield|asio::awaitable|#[ \t]*include[ \t]*<X11/")
    if(file IN_LIST skipped OR alone)
      set_source_files_properties("${file}" TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      continue()
    endif()
    set(weight 1)
    if(line_count GREATER long_lines)
      set(weight 3)
    elseif(line_count GREATER VOSK_UNITY_LINES)
      set(weight 2)
    endif()
    if(weight GREATER_EQUAL ARG_BATCH)
      set_source_files_properties("${file}" TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      continue()
    endif()
    cmake_path(GET file PARENT_PATH file_folder)
    if(ARG_SPAN_SUBFOLDERS AND file_folder MATCHES "^(.*/tests/[^/]+)/")
      set(file_folder "${CMAKE_MATCH_1}")
    endif()
    if(NOT file_folder STREQUAL folder)
      set(folder "${file_folder}")
      cmake_path(RELATIVE_PATH file_folder BASE_DIRECTORY "${source_dir}" OUTPUT_VARIABLE name)
      string(MAKE_C_IDENTIFIER "${name}" name)
      set(index 0)
      set(filled 0)
    endif()
    math(EXPR filled "${filled} + ${weight}")
    if(filled GREATER ARG_BATCH)
      math(EXPR index "${index} + 1")
      set(filled ${weight})
    endif()
    set_source_files_properties("${file}" TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP "${name}_${index}")
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP JOB_POOL_COMPILE vosk_unity_batches)
endfunction()

function(_vosk_glob_sources out dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${dir}/*.cpp")
  list(FILTER sources EXCLUDE REGEX "/tests/")
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# vosk_add_executable(<name> SOURCES files… [DEPS targets…])
# One of our programs (the client, tools, test, benchmark and fuzz programs): built with our
# warnings, linking DEPS privately.
function(vosk_add_executable name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  target_compile_options(${name} PRIVATE ${VOSK_WARNINGS})
endfunction()

# vosk_add_library(<name> [DEPS targets…] [PRIVATE_DEPS targets…] [SOURCES files…])
# Without SOURCES, every .cpp below the calling folder except its tests/ is compiled. A folder
# without .cpp files gives an INTERFACE library. Includes are written from the repository root.
function(vosk_add_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS;SOURCES" ${ARGN})
  if("SOURCES" IN_LIST ARGN)
    set(sources ${ARG_SOURCES})
  else()
    _vosk_glob_sources(sources "${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}" "${PROJECT_BINARY_DIR}/generated")
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
    target_compile_options(${name} PRIVATE ${VOSK_WARNINGS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${PROJECT_SOURCE_DIR}" "${PROJECT_BINARY_DIR}/generated")
    target_link_libraries(${name} INTERFACE ${ARG_DEPS} ${ARG_PRIVATE_DEPS})
  endif()
endfunction()

# vosk_add_tests(<library> [DEPS targets…] [LABELS labels…] [EXCLUDE_SUITES suites…] [PCH headers…]
#                [UNITY_BATCH n])
# One test executable, <library>_tests, from tests/*.cpp of the calling folder, and one CTest entry
# per test suite (cmake/test_suites.cmake). An executable of 40 files or more precompiles
# GoogleTest, the common headers (vosk_precompile_headers) and the PCH headers given. The files
# compile in unity batches (vosk_unity_build) of UNITY_BATCH, else VOSK_UNITY_TEST_BATCH, else
# VOSK_UNITY_BATCH units (0: one unit per file), by vosk_unity_build's rules, a batch spanning the
# subfolders of its first folder below tests/ (SPAN_SUBFOLDERS). Every entry runs through test-env.sh
# (cmake/test-env.sh.in), which gives it a fresh HOME and XDG folders, the headless platform
# settings and the build's shader cache. EXCLUDE_SUITES run under entries of their own.
function(vosk_add_tests library)
  if(NOT BUILD_TESTING)
    return()
  endif()
  cmake_parse_arguments(ARG "" "UNITY_BATCH" "DEPS;LABELS;EXCLUDE_SUITES;PCH" ${ARGN})
  if("${ARG_UNITY_BATCH}" STREQUAL "")
    set(ARG_UNITY_BATCH ${VOSK_UNITY_TEST_BATCH})
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp")
  if(NOT sources)
    return()
  endif()
  set(target ${library}_tests)
  vosk_add_executable(${target} SOURCES ${sources} DEPS ${library} ${ARG_DEPS} GTest::gtest_main GTest::gmock)
  # Every test unit parses GoogleTest; a test executable of many units parses it once. Below about
  # ten batches the header costs as much to make as its units save (test programs of 10 to 27
  # files: 1 s faster to 4 s slower in all), so only the programs of 40 files or more have one.
  list(LENGTH sources count)
  if(count GREATER_EQUAL 40)
    vosk_precompile_headers(${target} <gtest/gtest.h> ${ARG_PCH})
  endif()
  vosk_unity_build(${target} BATCH ${ARG_UNITY_BATCH} SPAN_SUBFOLDERS)
  vosk_discover_test_suites(${target}
    PREFIX "${library}."
    LABELS ${library} ${ARG_LABELS}
    TIMEOUT 300
    EXCLUDE_SUITES ${ARG_EXCLUDE_SUITES})
endfunction()

# vosk_add_benchmark(<library> [DEPS targets…] [UNITY_MAX_BATCH n])
# bench/<library>_bench.cpp, a Google Benchmark program; a large library may spread its cases over
# bench/<library>_bench_<topic>.cpp files, which join the same program. Built everywhere, timed by
# hand only (Release build). The files compile in batches of VOSK_UNITY_TEST_BATCH, at most
# UNITY_MAX_BATCH.
function(vosk_add_benchmark library)
  cmake_parse_arguments(ARG "" "UNITY_MAX_BATCH" "DEPS" ${ARGN})
  if(NOT TARGET benchmark::benchmark)
    return()
  endif()
  set(target ${library}_bench)
  file(GLOB sources CONFIGURE_DEPENDS
    "${PROJECT_SOURCE_DIR}/bench/${library}_bench.cpp"
    "${PROJECT_SOURCE_DIR}/bench/${library}_bench_*.cpp")
  if(NOT sources)
    message(WARNING "${library}: bench/${library}_bench.cpp does not exist yet")
    return()
  endif()
  vosk_add_executable(${target} SOURCES ${sources} DEPS ${library} ${ARG_DEPS} benchmark::benchmark_main)
  # The sanitizer build only compiles the benchmark programs (they are timed in the release build),
  # so their own units skip the instrumentation, a third of their compile time; they still link
  # the instrumented libraries and the sanitizers' runtime, and run.
  if(VOSK_SANITIZE)
    target_compile_options(${target} PRIVATE -fno-sanitize=all)
  endif()
  # A benchmark file costs about what a test file does (fixtures, tables of cases): the tests' batch size.
  vosk_unity_build(${target} BATCH ${VOSK_UNITY_TEST_BATCH} MAX_BATCH ${ARG_UNITY_MAX_BATCH})
endfunction()

# vosk_add_fuzz_target(<name> DEPS targets…)
# fuzz/<name>_fuzz.cpp defines LLVMFuzzerTestOneInput and vosk_fuzz_seeds(). DEPS are the libraries
# the target reads with (and the fixture writers its seeds come from). The normal build links the
# replay main and registers a test that runs the target over its seeds and their damaged copies;
# -DVOSK_AFL=ON links AFL++'s driver instead.
function(vosk_add_fuzz_target name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  set(target ${name}_fuzz)
  vosk_add_executable(${target} SOURCES "${PROJECT_SOURCE_DIR}/fuzz/${name}_fuzz.cpp" DEPS ${ARG_DEPS})
  if(VOSK_AFL)
    target_link_libraries(${target} PRIVATE vosk_afl_shared_map "${AFL_DRIVER}" "${AFL_GCC_RT}")
  else()
    target_link_libraries(${target} PRIVATE vosk_fuzz_replay)
    if(BUILD_TESTING)
      add_test(NAME ${target}.seeds COMMAND "${VOSK_TEST_ENV_SCRIPT}" $<TARGET_FILE:${target}>)
      set_tests_properties(${target}.seeds PROPERTIES LABELS "fuzz" TIMEOUT 600)
    endif()
  endif()
endfunction()
