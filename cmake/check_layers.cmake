# Fails when a source file includes a project header its layer may not see. Run by the build
# before anything compiles, so a wrong include across layers fails the build with a clear line.
#
#   cmake -DSOURCE_DIR=... -DSTAMP=... -P check_layers.cmake
#
# The table below is the one statement of the layering: a layer is a folder (the longest
# matching prefix wins) and the layers whose headers it may include. A header in a folder's
# private/ may be included only from that same folder (and by its tests).

set(_layers
  "platform/sdl:platform/sdl,platform"
  "platform:platform"
  "sound/encoding:sound/encoding,sound,platform"
  "sound:sound,platform"
  "library:library,sound,platform"
  "ui:ui,library,sound,platform"
  "editor:editor,ui,library,sound,platform"
  "pickers:pickers,ui,library,sound,platform"
  "shell:shell,editor,pickers,ui,library,sound/encoding,sound,platform"
  "clients:clients,ui,library,sound,platform")
# Thin mains of the programs may also reach the host's audio device.
set(_main_extra "platform/sdl")

# The layer a folder belongs to: the longest folder of the table that holds it.
function(_layer_of path outLayer outAllowed)
  set(best "")
  set(bestAllowed "")
  set(bestLength 0)
  foreach(entry ${_layers})
    string(REPLACE ":" ";" parts "${entry}")
    list(GET parts 0 folder)
    list(GET parts 1 allowed)
    string(LENGTH "${folder}" length)
    if((path STREQUAL folder OR path MATCHES "^${folder}/") AND length GREATER bestLength)
      set(best "${folder}")
      string(REPLACE "," ";" bestAllowed "${allowed}")
      set(bestLength ${length})
    endif()
  endforeach()
  set(${outLayer} "${best}" PARENT_SCOPE)
  set(${outAllowed} "${bestAllowed}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE _sources RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/*.cpp ${SOURCE_DIR}/src/*.h)
set(_problems "")
foreach(source ${_sources})
  get_filename_component(sourceDir "${source}" DIRECTORY)
  _layer_of("${sourceDir}" layer allowed)
  if(layer STREQUAL "")
    continue()
  endif()
  get_filename_component(sourceName "${source}" NAME)
  if(sourceName STREQUAL "main.cpp")
    list(APPEND allowed ${_main_extra})
  endif()
  file(STRINGS ${SOURCE_DIR}/src/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" header "${line}")
    get_filename_component(headerDir "${header}" DIRECTORY)
    if(headerDir STREQUAL "")
      continue()  # generated headers (version.h) belong to every layer
    endif()
    _layer_of("${headerDir}" target unused)
    if(target STREQUAL "")
      continue()
    endif()
    list(FIND allowed "${target}" found)
    if(found LESS 0)
      list(JOIN allowed ", " allowedText)
      list(APPEND _problems "src/${source}: includes ${header}, but ${layer} may include only ${allowedText}")
    endif()
    if(header MATCHES "^(.*)/private/")
      string(REGEX REPLACE "^(.*)/private/.*" "\\1" owner "${header}")
      if(NOT (sourceDir STREQUAL owner OR sourceDir MATCHES "^${owner}/private"))
        list(APPEND _problems "src/${source}: includes ${header}, which is private to src/${owner}")
      endif()
    endif()
  endforeach()
endforeach()

if(_problems)
  list(JOIN _problems "\n" text)
  message(FATAL_ERROR "Includes across layers:\n${text}")
endif()
file(WRITE ${STAMP} "layers checked\n")
