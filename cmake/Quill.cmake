# Shared build settings and the helpers every area uses.

set(QUILL_WARNINGS -Wall -Wextra -Wshadow -Wno-missing-field-initializers)

if(QUILL_SANITIZE)
  # GCC leaves a float cast out of range out of "undefined" (clang's fuzzers check it): a mod's
  # number of 1e11 turned into an int is as undefined as an int that overflows.
  add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined,float-cast-overflow)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
endif()
if(QUILL_TSAN)
  add_compile_options(-fsanitize=thread)
  add_link_options(-fsanitize=thread)
endif()
if(QUILL_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "QUILL_FUZZ needs clang: configure with CXX=clang++ CC=clang")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
# The component class table sorts its names at compile time; clang's default budget for constant
# evaluation runs out on that sort when it is compiled in a batch with the other sources.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  add_compile_options(-fconstexpr-steps=16777216)
endif()

# The linker. lld (tools/packages.txt installs it) links the big sanitized test programs in a third of
# the time the default linker takes: a 177 MB test program took 6-7 s instead of 18-20 s. Without it
# the default linker is used.
option(QUILL_LLD "Link with lld when the compiler can use it" ON)
if(QUILL_LLD)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld QUILL_HAVE_LLD)
  if(QUILL_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

# Unity batches: each library and test program compiles its .cpp files ten or so at a time in one
# compiler run, so the headers they share are parsed once per batch instead of once per file.
option(QUILL_UNITY "Compile the sources of libraries and test programs in batches" ON)
# Every batch parses the headers its files share again and makes again the inline code and
# templates they use, so fewer, larger batches cost less in all; a change to one file recompiles
# its whole batch, which is what larger batches cost. Libraries in batches of twenty took 9 % less
# than in batches of ten (game_rules and what it links: 289 against 317 CPU s).
set(QUILL_UNITY_BATCH 20 CACHE STRING "Most .cpp files in one batch")
# Test objects compile unoptimised (below), so a batch's cost is mostly the code it generates for what
# the headers define inline: the standard library's and GoogleTest's templates, made again in every
# batch that uses them. Batches of twenty took about a fifth less than batches of ten (the rules'
# test program: 164 against 211 CPU s), and two of the rules' batches of seventeen files compiled
# as one took 9 % less again (99 against 109 CPU s). Thirty keeps the largest batch near a minute
# and a half of one core.
set(QUILL_TEST_UNITY_BATCH 30 CACHE STRING "Most .cpp files in one batch of a test program")

# quill_unity(<target> <list var> [BATCH n] [APART regex...]): replaces the .cpp files in <list var> by generated batch files
# that include them. Batches are filled across the target's folders, in path order: cut per folder
# they held under four files on average, and every batch parsed the common headers (the standard
# library, GoogleTest) again for little code. Changing a file recompiles only its own batch; adding
# or removing one re-cuts the batches after it in the same target. A batch includes its files by
# their path from the repository root (an include root of every target), so a batch file reads the
# same in every checkout and a compiler cache that keys on relative paths reuses its object in
# another clone. A file whose SKIP_UNITY_BUILD_INCLUSION property is set before the target is made
# compiles alone, and the files matching a regex given after APART are batched only among
# themselves (a layer that may include what the rest of the target must not, checked per object).
# Files in one batch share a translation unit: file-local helpers need names of
# their own, not a common word that another file of the target also uses.
function(quill_unity target var)
  cmake_parse_arguments(U "" "BATCH" "APART" ${ARGN})
  if(NOT QUILL_UNITY)
    return()
  endif()
  if(NOT U_BATCH)
    set(U_BATCH ${QUILL_UNITY_BATCH})
  endif()
  set(out)
  set(groups rest)
  set(files_rest)
  foreach(src IN LISTS ${var})
    get_source_file_property(skip ${src} SKIP_UNITY_BUILD_INCLUSION)
    if(NOT src MATCHES "\\.cpp$" OR skip)
      list(APPEND out ${src})
      continue()
    endif()
    set(group rest)
    set(g 0)
    foreach(apart IN LISTS U_APART)
      if(src MATCHES "${apart}")
        set(group apart${g})
        break()
      endif()
      math(EXPR g "${g} + 1")
    endforeach()
    list(APPEND groups ${group})
    list(APPEND files_${group} ${src})
  endforeach()
  list(REMOVE_DUPLICATES groups)
  set(n 0)
  foreach(group IN LISTS groups)
    set(files ${files_${group}})
    list(SORT files)
    list(LENGTH files count)
    if(count LESS 2)
      list(APPEND out ${files})
      continue()
    endif()
    # Even batches: eleven files at ten per batch make six and five, not ten and one.
    math(EXPR batches "(${count} + ${U_BATCH} - 1) / ${U_BATCH}")
    math(EXPR size "(${count} + ${batches} - 1) / ${batches}")
    set(i 0)
    set(content "")
    foreach(src IN LISTS files)
      file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${src})
      string(APPEND content "#include \"${rel}\"\n")
      math(EXPR i "${i} + 1")
      math(EXPR left "${i} % ${size}")
      if(left EQUAL 0 OR i EQUAL count)
        set(batch ${CMAKE_CURRENT_BINARY_DIR}/unity/${target}_${n}.cpp)
        file(CONFIGURE OUTPUT ${batch} CONTENT "${content}" @ONLY)
        list(APPEND out ${batch})
        math(EXPR n "${n} + 1")
        set(content "")
      endif()
    endforeach()
  endforeach()
  set(${var} ${out} PARENT_SCOPE)
endfunction()

# Optimisation of the checking (Debug) build, per kind of object. The build's own level (CI asks
# for -O1) stays for what the build type does not set here. With both sanitizers on, code
# generation is most of a compile: a batch of tests spends a quarter of its time parsing and the
# rest optimising GoogleTest's expanded assertions, which run once. Test objects therefore compile
# unoptimised, at half the cost. Libraries compile at -Og: a third less than -O1, and the code the
# tests run keeps -O1's small-function inlining, so the test run stays about as fast. The
# sanitizers and every warning stay on for both.
set(QUILL_DEBUG_TEST_OPT -O0 CACHE STRING "Optimisation of test objects in a Debug build")
set(QUILL_DEBUG_LIBRARY_OPT -Og CACHE STRING "Optimisation of library objects in a Debug build")

# quill_debug_opt(<target> TEST|LIBRARY)
function(quill_debug_opt target kind)
  target_compile_options(${target} PRIVATE "$<$<CONFIG:Debug>:${QUILL_DEBUG_${kind}_OPT}>")
endfunction()

# The game's code is compiled one function to a section, so that the link can gather the functions
# a start runs before its first frame into one stretch of the program (quill_launch_order below).
# The kernel maps a program's code in whole cached blocks of the file, up to a megabyte each: spread
# over the program, the few hundred kB that run before the first frame kept 3.9 MB of it resident.
# Sanitized and fuzzing builds are never measured that way and keep one section to a file.
set(QUILL_LIBRARY_SECTIONS)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT (QUILL_SANITIZE OR QUILL_TSAN OR QUILL_FUZZ))
  set(QUILL_LIBRARY_SECTIONS -ffunction-sections)
endif()

# quill_area_library(<name> [PUBLIC_LIBS ...] [PRIVATE_LIBS ...] [EXCLUDE regex...] [APART regex...]
#                    [SYSTEM_INCLUDES dir...])
# One static library per area from every .cpp below the area's folder.
# The repository root is the include root, so includes read "util/diagnostics/Logger.h".
function(quill_area_library name)
  cmake_parse_arguments(A "" "" "PUBLIC_LIBS;PRIVATE_LIBS;EXCLUDE;APART;SYSTEM_INCLUDES" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  foreach(ex IN LISTS A_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${ex}")
  endforeach()
  if(NOT srcs)
    # An area with no sources yet is an interface library, so others can already link it.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${A_PUBLIC_LIBS})
    return()
  endif()
  quill_unity(${name} srcs APART ${A_APART})
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${QUILL_WARNINGS} ${QUILL_LIBRARY_SECTIONS})
  quill_debug_opt(${name} LIBRARY)
  target_link_libraries(${name} PUBLIC ${A_PUBLIC_LIBS} PRIVATE ${A_PRIVATE_LIBS})
  if(A_SYSTEM_INCLUDES)
    target_include_directories(${name} SYSTEM PRIVATE ${A_SYSTEM_INCLUDES})
  endif()
endfunction()

# quill_area_tests(<area> LIBS ... [SUBDIR_LIBS <sub>=<lib>[,<lib>...] ...]): GoogleTest programs
# for tests/<area>/. The files directly in the folder and in every subfolder make one program,
# <area>_tests: one link of the area's big static libraries instead of one per folder. The
# subfolders make one object library, <area>_parts_tests, compiled in batches across them (most
# subfolders hold one to four files, too few to fill a batch); the include folders and libraries
# that some of them need are given to it. A subfolder named in SUBDIR_LIBS is a program of its own,
# <area>_<sub>_tests, that links only its own libraries instead of LIBS, which shows that what it
# tests builds and runs without the rest of the area.
#
# CTest runs each test program in a few shards (GoogleTest's GTEST_TOTAL_SHARDS), one process
# each, so that a program starts, and makes its GL context, once per shard; a failing shard's
# output ends with the names of the tests that failed. Tests therefore share their process with
# others: one that leaves state behind is a fault to mend. QUILL_TEST_SHARDS=OFF gives every test a
# process of its own, to tell such a leak from a fault of the test itself. A shard prints only its
# failures (GoogleTest's GTEST_BRIEF): a failing shard's output is then short enough that a log
# which keeps only its head and tail still holds the failure's message.
option(QUILL_TEST_SHARDS "Run each test program in a few processes instead of one per test" ON)
# Nine: the game's program tests (each a minute or more of a drawn game) then spread over about as
# many shards as a machine of ours has cores. They run all at once, so each shard's time is that of
# the whole drawn suite over the cores (12 minutes for the slowest on 15 cores); the test command
# gives a CTest entry thirty.
set(QUILL_TEST_FILES_PER_SHARD 9 CACHE STRING "Test source files per CTest shard of a test program")

# Compile settings of every test object: test programs and the subfolder object libraries.
# No precompiled header: on top of the unity batches it does not pay. With the CI flags a batch
# spends about 3.6 CPU s parsing gtest and gmock and still 2.8 s loading them as a precompiled
# header (116 MB with -g1), while making that header takes 12 s for each of the 55 test targets.
#
# A guard object written `Guard g(uint64_t(seed));` declares a function and guards nothing: a seeded
# test then runs unseeded and fails now and then. That parse is an error in tests, not a warning.
function(quill_test_settings target)
  target_compile_options(${target} PRIVATE ${QUILL_WARNINGS} -Werror=vexing-parse
    -include ${PROJECT_SOURCE_DIR}/tests/common/TestPaths.h)
  quill_debug_opt(${target} TEST)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${target} PRIVATE GTest::gtest GTest::gmock)
endfunction()

# CTest starts the entries it expects to take longest first, so that the cores stay busy to the
# end of the run; it learns the times from the build folder's last run, which a fresh build lacks
# (it would then start them in the order they are declared, the longest game tests near the end).
# tests/test-costs.txt gives the times instead: "<entry> <seconds>" lines, written by
# tools/measure-tests.sh. A missing or stale line changes only the order in which entries start.
set(quill_test_costs_file ${PROJECT_SOURCE_DIR}/tests/test-costs.txt)
if(EXISTS ${quill_test_costs_file})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${quill_test_costs_file})
  file(STRINGS ${quill_test_costs_file} quill_test_cost_lines)
  foreach(line IN LISTS quill_test_cost_lines)
    if(line MATCHES "^([^ #]+) +([0-9.]+)$")
      set(QUILL_TEST_COST_${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
    endif()
  endforeach()
endif()
function(quill_test_cost name)
  if(DEFINED QUILL_TEST_COST_${name})
    set_tests_properties(${name} PROPERTIES COST ${QUILL_TEST_COST_${name}})
  endif()
endfunction()

# Test programs and the helper programs tests start are linked at a fixed address. The
# sanitizers' checks carry millions of pointers (to source locations, type descriptions, globals);
# in a position-independent program the loader relocates every one of them, and copies each page
# it writes, at every start: 0.3 CPU s of each start of a rules test program, and every shard, death
# test and helper process is a start. Not for the Qt programs, whose library wants
# position-independent callers.
# The game program keeps its position independence, but its relative relocations (about half a
# million: the tables of names and the classes' tables of functions) are packed into a bitmap of
# a few hundred kB instead of 12 MB of entries the loader reads at every start, and which stayed
# resident beside the first frame. lld 14 packs them without the version mark the C library's
# loader asks of such a program, so the default linker links it; the sanitized builds keep lld.
function(quill_packed_relocations target)
  if(QUILL_SANITIZE OR QUILL_TSAN OR QUILL_FUZZ OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    return()
  endif()
  include(CheckLinkerFlag)
  check_linker_flag(CXX "-fuse-ld=bfd;LINKER:-z,pack-relative-relocs" QUILL_HAVE_PACKED_RELOCATIONS)
  if(QUILL_HAVE_PACKED_RELOCATIONS)
    target_link_options(${target} PRIVATE -fuse-ld=bfd LINKER:-z,pack-relative-relocs)
  endif()
endfunction()

# The functions a start runs before its first frame, gathered ahead of the rest of the program's
# code by a linker script that tools/launch-order.py writes (with every function in a section of
# its own, QUILL_LIBRARY_SECTIONS). The script adds one output section before the usual code and
# leaves the rest of the default layout as it is.
function(quill_launch_order target script)
  if(NOT QUILL_LIBRARY_SECTIONS OR NOT EXISTS ${script})
    return()
  endif()
  target_link_options(${target} PRIVATE "LINKER:-T,${script}")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${script})
endfunction()

function(quill_test_executable target)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_link_options(${target} PRIVATE -no-pie)
  endif()
endfunction()

function(quill_test_program target)
  cmake_parse_arguments(A "" "FILES" "LIBS;SOURCES;OBJECTS" ${ARGN})
  quill_unity(${target} A_SOURCES BATCH ${QUILL_TEST_UNITY_BATCH})
  add_executable(${target} ${A_SOURCES})
  quill_test_executable(${target})
  quill_test_settings(${target})
  target_link_libraries(${target} PRIVATE ${A_OBJECTS} ${A_LIBS} quill_test_common quill_test_paths GTest::gtest_main)
  set(env "QUILL_SOURCE_DIR=${PROJECT_SOURCE_DIR}" "QUILL_BINARY_DIR=${PROJECT_BINARY_DIR}")
  if(QUILL_TSAN)
    list(APPEND env "TSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tools/tsan.supp")
  endif()
  if(NOT QUILL_TEST_SHARDS)
    set(tsan_env)
    if(QUILL_TSAN)
      set(tsan_env ENVIRONMENT_MODIFICATION "TSAN_OPTIONS=set:suppressions=${PROJECT_SOURCE_DIR}/tools/tsan.supp")
    endif()
    # Listing a whole area's tests under the sanitizers outlasts the default five seconds on a busy
    # machine.
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      PROPERTIES ENVIRONMENT "QUILL_SOURCE_DIR=${PROJECT_SOURCE_DIR}" ${tsan_env})
    return()
  endif()
  math(EXPR shards "(${A_FILES} + ${QUILL_TEST_FILES_PER_SHARD} - 1) / ${QUILL_TEST_FILES_PER_SHARD}")
  if(shards LESS 1)
    set(shards 1)
  endif()
  math(EXPR last "${shards} - 1")
  foreach(i RANGE ${last})
    set(name ${target})
    if(shards GREATER 1)
      set(name ${target}.${i})
    endif()
    add_test(NAME ${name} COMMAND ${target} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT
      "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${i};GTEST_BRIEF=1;${env}")
    quill_test_cost(${name})
  endforeach()
endfunction()

function(quill_area_tests area)
  cmake_parse_arguments(A "" "" "LIBS;SUBDIR_LIBS" ${ARGN})
  file(GLOB top CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(LENGTH top files)
  set(objects)
  set(parts)
  file(GLOB subs RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(sub IN LISTS subs)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${sub})
      file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp)
      if(srcs)
        set(own_libs)
        foreach(pair IN LISTS A_SUBDIR_LIBS)
          if(pair MATCHES "^${sub}=(.*)$")
            string(REPLACE "," ";" own_libs "${CMAKE_MATCH_1}")
          endif()
        endforeach()
        list(LENGTH srcs count)
        if(own_libs)
          quill_test_program(${area}_${sub}_tests SOURCES ${srcs} LIBS ${own_libs} FILES ${count})
        else()
          list(APPEND parts ${srcs})
          math(EXPR files "${files} + ${count}")
        endif()
      endif()
    endif()
  endforeach()
  if(parts)
    quill_unity(${area}_parts_tests parts BATCH ${QUILL_TEST_UNITY_BATCH})
    add_library(${area}_parts_tests OBJECT ${parts})
    quill_test_settings(${area}_parts_tests)
    target_link_libraries(${area}_parts_tests PRIVATE ${A_LIBS})
    list(APPEND objects ${area}_parts_tests)
  endif()
  if(top OR objects)
    quill_test_program(${area}_tests SOURCES ${top} OBJECTS ${objects} LIBS ${A_LIBS} FILES ${files})
  endif()
endfunction()

# quill_layering_test(<name> INCLUDES <target> [EXCEPT <regex>] | PROGRAM <target>  FORBID <regex>...):
# a CTest test that fails when <target> leaves its layer: a header it was compiled with (Ninja
# builds only; objects whose path matches EXCEPT are not checked) or a library or symbol of the
# linked program matches one of the patterns.
function(quill_layering_test name)
  cmake_parse_arguments(A "" "INCLUDES;PROGRAM;EXCEPT" "FORBID" ${ARGN})
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(check ${PROJECT_SOURCE_DIR}/tools/check_layering.py)
  set(skip)
  if(A_EXCEPT)
    set(skip --except ${A_EXCEPT})
  endif()
  if(A_INCLUDES AND CMAKE_GENERATOR MATCHES "Ninja")
    add_test(NAME layering.${name} COMMAND Python3::Interpreter ${check} includes ${PROJECT_BINARY_DIR} ${A_INCLUDES} ${skip} ${A_FORBID})
  elseif(A_PROGRAM)
    add_test(NAME layering.${name} COMMAND Python3::Interpreter ${check} program $<TARGET_FILE:${A_PROGRAM}> ${A_FORBID})
  endif()
  if(TEST layering.${name})
    quill_test_cost(layering.${name})
  endif()
endfunction()
