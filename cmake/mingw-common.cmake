# Cross build of tarnik.dll and its test programs with mingw-w64; included by
# the toolchain file of each width, which sets TARNIK_MINGW_PROCESSOR first.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${TARNIK_MINGW_PROCESSOR})
set(TARNIK_MINGW_TRIPLE ${TARNIK_MINGW_PROCESSOR}-w64-mingw32)

# The -posix compilers carry std::thread and std::mutex, which GoogleTest needs.
set(CMAKE_C_COMPILER ${TARNIK_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TARNIK_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TARNIK_MINGW_TRIPLE}-windres)
set(TARNIK_WIDL ${TARNIK_MINGW_TRIPLE}-widl)
set(TARNIK_OBJDUMP ${TARNIK_MINGW_TRIPLE}-objdump)

set(CMAKE_FIND_ROOT_PATH /usr/${TARNIK_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# The runtime is linked in, so the DLL and the tests need only system DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
