# WebAssembly through Debian's emscripten, the programs run under node. Wraps the toolchain file
# that emcmake uses. Its own emulator is node with a flag that node 20 refuses, and the loader of
# this emscripten hands node 20's fetch a file path, which fails: the emulator is set here first.
find_program(QUENLOR_NODE NAMES node nodejs REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${QUENLOR_NODE} --no-experimental-fetch)
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
# C++ exceptions are off unless asked for, at compile and link time alike, and the core's errors
# are exceptions. WebAssembly's own exceptions make the page's script smaller and an edit no
# slower than emscripten's JavaScript form of them, which scripts/bench-web measures beside them
# (QUENLOR_WASM_EXCEPTIONS=js); every browser of the last years and node 17 on run them.
set(QUENLOR_WASM_EXCEPTIONS wasm CACHE STRING "How C++ exceptions are thrown: wasm, or js (emscripten's emulation)")
if(QUENLOR_WASM_EXCEPTIONS STREQUAL "js")
  set(exceptions -fexceptions)
else()
  set(exceptions -fwasm-exceptions)
endif()
set(CMAKE_CXX_FLAGS_INIT ${exceptions})
set(CMAKE_EXE_LINKER_FLAGS_INIT "${exceptions} -sALLOW_MEMORY_GROWTH=1")
