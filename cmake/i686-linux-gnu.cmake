# 32-bit x86 Linux: doubles in x87 registers, no 128-bit integer type. Linked statically and run
# under qemu-i386, which emulates the x87 unit with its precision control: this machine's kernel
# runs no 32-bit programs itself.
set(cross_triple i686-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-i386)
