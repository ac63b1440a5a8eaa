# quarvel_add_library(<name> <sources...>)
# A static library for one folder. A folder that has no translation unit yet still gets an
# empty library, so the targets above it can link against it from the start.
function(quarvel_add_library name)
  set(all ${ARGN})
  set(units ${ARGN})
  list(FILTER units INCLUDE REGEX "\\.(cpp|c)$")
  if(NOT units)
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${stub} "// ${name} has no sources yet.\n")
    list(APPEND all ${stub})
  endif()
  add_library(${name} STATIC ${all})
endfunction()
