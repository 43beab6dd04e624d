# WebAssembly through Debian's emscripten, the programs run under node. Wraps the toolchain file
# that emcmake uses. Its own emulator is node with a flag that node 20 refuses, and the loader of
# this emscripten hands node 20's fetch a file path, which fails: the emulator is set here first.
find_program(QUENLOR_NODE NAMES node nodejs REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${QUENLOR_NODE} --no-experimental-fetch)
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
# C++ exceptions are off unless asked for, at compile and link time alike: the core's errors are
# exceptions. The mode is chosen in ui/web/README.md.
set(CMAKE_CXX_FLAGS_INIT "-fwasm-exceptions")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fwasm-exceptions -sALLOW_MEMORY_GROWTH=1")
