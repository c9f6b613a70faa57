# Helpers that make the subsystem libraries, the test programs and the benchmarks from their folders, so adding
# a source file needs no edit of any CMake file.

add_library(zere_common INTERFACE)
target_include_directories(zere_common INTERFACE ${PROJECT_SOURCE_DIR}/src)
target_compile_options(zere_common INTERFACE -Wall -Wextra $<$<COMPILE_LANGUAGE:CXX>:-Wno-missing-field-initializers>
  -finput-charset=UTF-8 -fexec-charset=UTF-8)
target_compile_definitions(zere_common INTERFACE ZERE_VERSION_STRING="${PROJECT_VERSION}"
  ZERE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
target_link_libraries(zere_common INTERFACE Threads::Threads ${CMAKE_DL_LIBS})

# zere_subsystem(name): a static library of every .cpp below src/<name>.
function(zere_subsystem name)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${name}/*.cpp
    ${PROJECT_SOURCE_DIR}/src/${name}/*.c)
  if(NOT sources)
    set(sources ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(zere_${name} STATIC ${sources})
  target_link_libraries(zere_${name} PUBLIC zere_common)
  set(extra ${PROJECT_SOURCE_DIR}/src/${name}/deps.cmake)
  if(EXISTS ${extra})
    include(${extra})
  endif()
endfunction()

# zere_all: every subsystem library as one link group (they call each other both ways).
function(zere_link_group)
  set(libs)
  foreach(sub IN LISTS ZERE_SUBSYSTEMS)
    list(APPEND libs zere_${sub})
  endforeach()
  list(JOIN libs "," joined)
  add_library(zere_all INTERFACE)
  target_link_libraries(zere_all INTERFACE "$<LINK_GROUP:RESCAN,${joined}>" zere_common)
endfunction()
