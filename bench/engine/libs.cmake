# Extra library of bench_engine: the dynamic tree that the broadphase is measured against.
find_library(BOX2D_LIBRARY box2d REQUIRED)
list(APPEND libs ${BOX2D_LIBRARY})
# The canvas stroke is measured against the polygon clipper alone.
find_package(PkgConfig REQUIRED)
pkg_check_modules(POLYCLIPPING REQUIRED IMPORTED_TARGET polyclipping)
list(APPEND libs PkgConfig::POLYCLIPPING)
# The launch benchmark starts the game and a bare SDL2 + GL program that does a first frame's
# least work, side by side.
find_package(SDL2 REQUIRED)
find_package(OpenGL REQUIRED)
add_executable(bench_bare_first_frame ${CMAKE_CURRENT_SOURCE_DIR}/engine/bare_first_frame.c)
target_link_libraries(bench_bare_first_frame PRIVATE SDL2::SDL2 OpenGL::GL stb)
# Both are started with a preloaded probe that marks their first buffer swap and the peak
# memory at it.
add_library(bench_first_swap_probe MODULE ${CMAKE_CURRENT_SOURCE_DIR}/engine/first_swap_probe.c)
target_link_libraries(bench_first_swap_probe PRIVATE ${CMAKE_DL_LIBS})
add_dependencies(bench_engine Quillmoor bench_bare_first_frame bench_first_swap_probe)
target_compile_definitions(bench_engine PRIVATE QUILL_GAME_PROGRAM="$<TARGET_FILE:Quillmoor>"
                                                QUILL_BARE_PROGRAM="$<TARGET_FILE:bench_bare_first_frame>"
                                                QUILL_FIRST_SWAP_PROBE="$<TARGET_FILE:bench_first_swap_probe>")
