# Shared build settings and the helpers every area uses.

set(QUILL_WARNINGS -Wall -Wextra -Wshadow -Wno-missing-field-initializers)

if(QUILL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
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

# quill_area_library(<name> [PUBLIC_LIBS ...] [PRIVATE_LIBS ...] [EXCLUDE regex...] [SYSTEM_INCLUDES dir...])
# One static library per area from every .cpp below the area's folder.
# The repository root is the include root, so includes read "util/Logger.h".
function(quill_area_library name)
  cmake_parse_arguments(A "" "" "PUBLIC_LIBS;PRIVATE_LIBS;EXCLUDE;SYSTEM_INCLUDES" ${ARGN})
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
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${QUILL_WARNINGS})
  target_link_libraries(${name} PUBLIC ${A_PUBLIC_LIBS} PRIVATE ${A_PRIVATE_LIBS})
  if(A_SYSTEM_INCLUDES)
    target_include_directories(${name} SYSTEM PRIVATE ${A_SYSTEM_INCLUDES})
  endif()
endfunction()

# quill_area_tests(<area> LIBS ... [SUBDIR_LIBS <sub>=<lib>[,<lib>...] ...]): GoogleTest programs
# for tests/<area>/. The files directly in the folder make <area>_tests; each subfolder <sub>
# makes <area>_<sub>_tests, so a half-done test in one subfolder does not stop the others from
# building. A subfolder named in SUBDIR_LIBS links only its own libraries instead of LIBS, which
# shows that what it tests builds and runs without the rest of the area.

function(quill_test_program target)
  cmake_parse_arguments(A "" "" "LIBS;SOURCES" ${ARGN})
  add_executable(${target} ${A_SOURCES})
  target_compile_options(${target} PRIVATE ${QUILL_WARNINGS})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${target} PRIVATE ${A_LIBS} quill_test_common GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${target} PRIVATE
    QUILL_SOURCE_DIR="${PROJECT_SOURCE_DIR}" QUILL_BINARY_DIR="${PROJECT_BINARY_DIR}")
  set(tsan_env)
  if(QUILL_TSAN)
    set(tsan_env ENVIRONMENT_MODIFICATION "TSAN_OPTIONS=set:suppressions=${PROJECT_SOURCE_DIR}/tools/tsan.supp")
  endif()
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ENVIRONMENT "QUILL_SOURCE_DIR=${PROJECT_SOURCE_DIR}" ${tsan_env})
endfunction()

function(quill_area_tests area)
  cmake_parse_arguments(A "" "" "LIBS;SUBDIR_LIBS" ${ARGN})
  file(GLOB top CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(top)
    quill_test_program(${area}_tests SOURCES ${top} LIBS ${A_LIBS})
  endif()
  file(GLOB subs RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(sub IN LISTS subs)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${sub})
      file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp)
      if(srcs)
        set(libs ${A_LIBS})
        foreach(pair IN LISTS A_SUBDIR_LIBS)
          if(pair MATCHES "^${sub}=(.*)$")
            string(REPLACE "," ";" libs "${CMAKE_MATCH_1}")
          endif()
        endforeach()
        quill_test_program(${area}_${sub}_tests SOURCES ${srcs} LIBS ${libs})
      endif()
    endif()
  endforeach()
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
endfunction()
