# The 64-bit Windows build: the same sources for 64-bit clients.
set(TARNIK_MINGW_PROCESSOR x86_64)
set(TARNIK_WINE_LIBDIR /usr/lib/x86_64-linux-gnu/wine/x86_64-windows)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
