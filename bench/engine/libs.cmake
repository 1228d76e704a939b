# Extra library of bench_engine: the dynamic tree that the broadphase is measured against.
find_library(BOX2D_LIBRARY box2d REQUIRED)
list(APPEND libs ${BOX2D_LIBRARY})
