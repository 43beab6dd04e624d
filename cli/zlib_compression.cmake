# The platform's raw deflate through zlib, a library of its own: the batch program links it, and
# so do the zip archive's tests and its fuzz target, whose build has no cli/ (hence included from
# there too). Where programs link statically (the Windows build) zlib's static library is taken,
# so that no zlib1.dll has to stand beside the program.
if(WIN32)
  set(ZLIB_USE_STATIC_LIBS ON)
endif()
find_package(ZLIB REQUIRED)
add_library(zlib_compression STATIC
  ${CMAKE_CURRENT_LIST_DIR}/zlib_compression.cpp ${CMAKE_CURRENT_LIST_DIR}/zlib_compression.h
)
target_link_libraries(zlib_compression PUBLIC tables PRIVATE ZLIB::ZLIB quenlor_warnings)
