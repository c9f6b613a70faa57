# Helpers that make the subsystem libraries, the test programs and the benchmarks from their folders, so adding
# a source file needs no edit of any CMake file.

add_library(zere_common INTERFACE)
target_include_directories(zere_common INTERFACE ${PROJECT_SOURCE_DIR}/src)
target_compile_options(zere_common INTERFACE -Wall -Wextra $<$<COMPILE_LANGUAGE:CXX>:-Wno-missing-field-initializers>
  -finput-charset=UTF-8 -fexec-charset=UTF-8)
# g++ 12 raises -Warray-bounds inside the standard library's headers (string and algorithm code inlined into
# ours): the compiler's known false reports, so the warning is off for g++ 12 in every configuration. With it
# off, the same reports come back as -Wstringop-overread and -Wstringop-overflow (a copy "from a region of size
# 0" in a vector's insert), so those are off there too.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(zere_common INTERFACE -Wno-array-bounds -Wno-stringop-overread -Wno-stringop-overflow)
endif()
if(ZERE_WARNINGS_AS_ERRORS)
  target_compile_options(zere_common INTERFACE -Werror)
endif()
target_compile_definitions(zere_common INTERFACE ZERE_VERSION_STRING="${PROJECT_VERSION}"
  ZERE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
target_link_libraries(zere_common INTERFACE Threads::Threads ${CMAKE_DL_LIBS})

# zere_read_layers(): reads cmake/layers.txt into ZERE_SUBSYSTEMS (bottom up, without app) and
# ZERE_DEPS_<name> (the libraries each builds on).
macro(zere_read_layers)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/layers.txt)
  file(STRINGS ${PROJECT_SOURCE_DIR}/cmake/layers.txt layer_lines)
  set(ZERE_SUBSYSTEMS)
  foreach(layer_line IN LISTS layer_lines)
    string(REGEX REPLACE "#.*" "" layer_line "${layer_line}")
    if(layer_line MATCHES "^([a-z_]+):(.*)$")
      set(layer_name ${CMAKE_MATCH_1})
      separate_arguments(ZERE_DEPS_${layer_name} UNIX_COMMAND "${CMAKE_MATCH_2}")
      if(NOT layer_name STREQUAL "app")
        list(APPEND ZERE_SUBSYSTEMS ${layer_name})
      endif()
    endif()
  endforeach()
endmacro()

# zere_subsystem(name): a static library of every .cpp below src/<name>, linked with the libraries it builds on.
function(zere_subsystem name)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${name}/*.cpp
    ${PROJECT_SOURCE_DIR}/src/${name}/*.c)
  if(NOT sources)
    set(sources ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(zere_${name} STATIC ${sources})
  list(TRANSFORM ZERE_DEPS_${name} PREPEND zere_ OUTPUT_VARIABLE deps)
  target_link_libraries(zere_${name} PUBLIC zere_common ${deps})
  set(extra ${PROJECT_SOURCE_DIR}/src/${name}/deps.cmake)
  if(EXISTS ${extra})
    include(${extra})
  endif()
endfunction()

# zere_link_used(target scope files...): links `target` with every subsystem library whose headers the files
# include (tests, tools and benchmarks link what they use).
function(zere_link_used target scope)
  # An edit that includes another library re-runs the configuration, which links it.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ARGN})
  set(used)
  foreach(file IN LISTS ARGN)
    file(STRINGS ${file} includes REGEX "^#include \"[a-z_]+/")
    foreach(line IN LISTS includes)
      if(line MATCHES "^#include \"([a-z_]+)/" AND CMAKE_MATCH_1 IN_LIST ZERE_SUBSYSTEMS)
        list(APPEND used zere_${CMAKE_MATCH_1})
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES used)
  target_link_libraries(${target} ${scope} ${used} zere_common)
endfunction()
