# bench_brennicswf_display also reads stb_rect_pack (the placement peer) from Debian's libstb,
# and the demo's SWF files, which the art kit makes.
find_library(STB_LIBRARY stb REQUIRED)
list(APPEND libs ${STB_LIBRARY})
