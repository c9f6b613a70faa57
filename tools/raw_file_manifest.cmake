# The raw call check's manifest (tools/check_raw_files.py --objects BUILD): for each subsystem library and the
# zere program, the objects it is built from, its sources and what it links, read from the targets themselves
# once every CMake file has run, so a source added in any CMake file is seen. Written to
# BUILD/raw_file_manifest.txt, one "kind value" a line after each "target NAME".

# zere_raw_file_links(target out): the "link" and "target" lines of what `target` links: imported and interface
# targets (zere_common, PkgConfig::SDL2, Threads::Threads) are opened up to the libraries and options they
# bring; another built target is named, as it has its own entry.
function(zere_raw_file_links target out)
  set(pending ${target})
  set(seen)
  set(lines)
  while(pending)
    list(POP_FRONT pending item)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
    if(item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen "${item}")
    if(NOT TARGET "${item}")
      list(APPEND lines "link ${item}")
      continue()
    endif()
    get_target_property(type ${item} TYPE)
    get_target_property(imported ${item} IMPORTED)
    if(NOT item STREQUAL target AND NOT imported AND NOT type STREQUAL "INTERFACE_LIBRARY")
      list(APPEND lines "target-link ${item}")
      continue()
    endif()
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES LINK_OPTIONS INTERFACE_LINK_OPTIONS)
      get_target_property(more ${item} ${property})
      if(more)
        list(APPEND pending ${more})
      endif()
    endforeach()
    get_target_property(interface_sources ${item} INTERFACE_SOURCES)
    if(interface_sources)
      list(TRANSFORM interface_sources PREPEND "source ")
      list(APPEND lines ${interface_sources})
    endif()
  endwhile()
  set(${out} ${lines} PARENT_SCOPE)
endfunction()

# Runs at the end of the top folder, where ZERE_SUBSYSTEMS (cmake/layers.txt) names the libraries.
function(zere_raw_file_manifest)
  set(lines)
  list(TRANSFORM ZERE_SUBSYSTEMS PREPEND zere_ OUTPUT_VARIABLE targets)
  foreach(target IN ITEMS zere ${targets})
    get_target_property(dir ${target} SOURCE_DIR)
    zere_raw_file_links(${target} links)
    list(APPEND lines "target ${target}" "dir ${dir}" ${links}
      "source $<JOIN:$<TARGET_PROPERTY:${target},SOURCES>,\nsource >"
      "object $<JOIN:$<TARGET_OBJECTS:${target}>,\nobject >")
  endforeach()
  list(JOIN lines "\n" content)
  file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/raw_file_manifest.txt CONTENT "${content}\n")
endfunction()

cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL zere_raw_file_manifest)
