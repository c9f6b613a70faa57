# The raw call check's manifest (tools/check_raw_files.py --objects BUILD): for each subsystem library and the
# zere program, the objects it is built from, its sources, what it links and the built targets cmake/layers.txt
# lets it link, read from the targets themselves once every CMake file has run, so a source or a link added in
# any CMake file is seen. Written to BUILD/raw_file_manifest.txt, one "kind value" a line after each "target
# NAME".

# zere_raw_file_links(target out): the "link" and "target-link" lines of what `target` links, with its link
# options and flags ("link-flags": a text of words): imported and interface targets (zere_common,
# PkgConfig::SDL2, Threads::Threads) are opened up to the libraries and options they bring; another built target
# is named, as it has its own entry. The marks CMake keeps around what another folder links ("::@(...)") are
# passed over.
function(zere_raw_file_links target out)
  set(pending ${target})
  set(seen)
  set(lines)
  while(pending)
    list(POP_FRONT pending item)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
    if(item IN_LIST seen OR item MATCHES "^::@")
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
    if(item STREQUAL target)
      string(TOUPPER "${CMAKE_BUILD_TYPE}" config)
      foreach(property LINK_FLAGS LINK_FLAGS_${config} STATIC_LIBRARY_FLAGS STATIC_LIBRARY_FLAGS_${config})
        get_target_property(flags ${item} ${property})
        if(flags)
          string(REPLACE ";" " " flags "${flags}")
          list(APPEND lines "link-flags ${flags}")
        endif()
      endforeach()
      get_target_property(more ${item} STATIC_LIBRARY_OPTIONS)
      if(more)
        list(APPEND pending ${more})
      endif()
    endif()
    get_target_property(interface_sources ${item} INTERFACE_SOURCES)
    if(interface_sources)
      list(TRANSFORM interface_sources PREPEND "source ")
      list(APPEND lines ${interface_sources})
    endif()
  endwhile()
  set(${out} ${lines} PARENT_SCOPE)
endfunction()

# Runs at the end of the top folder, where ZERE_SUBSYSTEMS (cmake/layers.txt) names the libraries and
# ZERE_DEPS_<name> those each builds on ("may-link" lines; app is the zere program).
function(zere_raw_file_manifest)
  set(lines)
  list(TRANSFORM ZERE_SUBSYSTEMS PREPEND zere_ OUTPUT_VARIABLE targets)
  foreach(target IN ITEMS zere ${targets})
    get_target_property(dir ${target} SOURCE_DIR)
    zere_raw_file_links(${target} links)
    string(REGEX REPLACE "^zere(_|$)" "" layer ${target})
    if(NOT layer)
      set(layer app)
    endif()
    list(TRANSFORM ZERE_DEPS_${layer} PREPEND "may-link zere_" OUTPUT_VARIABLE may_link)
    list(APPEND lines "target ${target}" "dir ${dir}" ${links} ${may_link}
      "source $<JOIN:$<TARGET_PROPERTY:${target},SOURCES>,\nsource >"
      "object $<JOIN:$<TARGET_OBJECTS:${target}>,\nobject >")
  endforeach()
  list(JOIN lines "\n" content)
  file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/raw_file_manifest.txt CONTENT "${content}\n")
endfunction()

cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL zere_raw_file_manifest)
