# bench_audio measures the engine on FAudio against FAudio alone, so it also links FAudio and SDL.
find_package(SDL2 REQUIRED)
list(APPEND libs SDL2::SDL2)
