# 32-bit x86 Linux: doubles in x87 registers, no 128-bit integer type. Linked statically, so the
# programs run directly on an x86-64 kernel without 32-bit system libraries.
set(cross_triple i686-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
