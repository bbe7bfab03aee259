# The 32-bit Windows build: the DLL that 32-bit clients load.
set(TARNIK_MINGW_PROCESSOR i686)
set(TARNIK_WINE_LIBDIR /usr/lib/i386-linux-gnu/wine/i386-windows)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
