# Extra library of bench_engine: the dynamic tree that the broadphase is measured against.
find_library(BOX2D_LIBRARY box2d REQUIRED)
list(APPEND libs ${BOX2D_LIBRARY})
# The canvas stroke is measured against the polygon clipper alone.
find_package(PkgConfig REQUIRED)
pkg_check_modules(POLYCLIPPING REQUIRED IMPORTED_TARGET polyclipping)
list(APPEND libs PkgConfig::POLYCLIPPING)
