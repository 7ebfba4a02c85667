# Header-only libraries of the host, for the emscripten build: its find_package searches only
# emscripten's system root, and the host's /usr/include as a whole would shadow emscripten's C
# library. A folder of the build holds links to just these libraries' headers.
set(WADLIB_HOST_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
foreach(lib CLI fmt)
  if(NOT EXISTS ${WADLIB_HOST_HEADERS}/${lib})
    file(MAKE_DIRECTORY ${WADLIB_HOST_HEADERS})
    file(CREATE_LINK /usr/include/${lib} ${WADLIB_HOST_HEADERS}/${lib} SYMBOLIC)
  endif()
endforeach()
