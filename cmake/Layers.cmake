# One static library per layer of src/, each seeing only its own headers and those of the
# layers it links. With a single `src` include root every library would see every header;
# instead each layer has an include root of its own in the build tree,
#   build/include/<layer>/<folder> -> src/<folder>
# added PUBLIC to that layer, so a header is found only by code that links its layer (or a
# layer that links it PUBLIC). `#include "menu/MenuScene.h"` in src/game finds nothing.
#
# frostel_layer(<layer> FOLDER <folder under src> [GLOB <pattern>] [FLAT]
#               [ONLY <names>...] [EXCEPT <names>...]
#               [PUBLIC <layers>...] [PRIVATE <layers>...])
#   Makes the target frostel_<layer> from the folder's *.cpp (or GLOB, e.g. "*/*.cpp").
#   ONLY / EXCEPT keep or drop files by name without extension, for a folder that holds
#   two layers; its headers are then linked one by one into each layer's root.
#   FLAT: the folder's own files only, its headers linked one by one, for a folder that
#   holds another layer in a folder inside it (src/platform/jni).
#   PUBLIC: layers its headers include; PRIVATE: layers only its sources use. Every layer
#   but the engine links the engine PUBLIC.
#   A folder with no sources yet (or none at all) gives a header-only (INTERFACE) target
#   that passes its PUBLIC layers on, so everything above links it the same way today and
#   once its sources arrive.
set(FROSTEL_INCLUDE_ROOT ${CMAKE_BINARY_DIR}/include)

function(frostel_layer layer)
  cmake_parse_arguments(L "FLAT" "FOLDER;GLOB" "ONLY;EXCEPT;PUBLIC;PRIVATE" ${ARGN})
  if(NOT L_FOLDER)
    message(FATAL_ERROR "frostel_layer(${layer}): FOLDER is required")
  endif()
  if(NOT L_GLOB)
    set(L_GLOB "*.cpp")
  endif()
  set(dir ${CMAKE_SOURCE_DIR}/src/${L_FOLDER})
  set(root ${FROSTEL_INCLUDE_ROOT}/${layer})

  file(GLOB sources CONFIGURE_DEPENDS ${dir}/${L_GLOB})
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${dir}/*.h)
  set(split FALSE)
  if(L_ONLY OR L_EXCEPT OR L_FLAT)
    set(split TRUE)
    # Only the folder's own headers, not those of folders inside it.
    file(GLOB headers CONFIGURE_DEPENDS ${dir}/*.h)
    foreach(list sources headers)
      set(kept "")
      foreach(file ${${list}})
        get_filename_component(stem ${file} NAME_WE)
        if(L_ONLY)
          list(FIND L_ONLY ${stem} found)
          if(found EQUAL -1)
            continue()
          endif()
        endif()
        list(FIND L_EXCEPT ${stem} dropped)
        if(NOT dropped EQUAL -1)
          continue()
        endif()
        list(APPEND kept ${file})
      endforeach()
      set(${list} ${kept})
    endforeach()
  endif()

  # The include root, made anew at each configure so removed headers go too.
  file(REMOVE_RECURSE ${root})
  get_filename_component(parent ${root}/${L_FOLDER} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(split)
    file(MAKE_DIRECTORY ${root}/${L_FOLDER})
    foreach(header ${headers})
      get_filename_component(name ${header} NAME)
      file(CREATE_LINK ${header} ${root}/${L_FOLDER}/${name} SYMBOLIC)
    endforeach()
  else()
    # Made even before the folder exists: headers that appear later are found at once.
    file(CREATE_LINK ${dir} ${root}/${L_FOLDER} SYMBOLIC)
  endif()

  if(sources)
    add_library(frostel_${layer} STATIC ${sources})
    set(public PUBLIC)
  else()
    add_library(frostel_${layer} INTERFACE)
    set(public INTERFACE)
    set(L_PRIVATE "")
  endif()
  target_include_directories(frostel_${layer} ${public} ${root})
  if(NOT layer STREQUAL "engine")
    target_link_libraries(frostel_${layer} ${public} frostel_engine)
  endif()
  foreach(dep ${L_PUBLIC})
    target_link_libraries(frostel_${layer} ${public} frostel_${dep})
  endforeach()
  foreach(dep ${L_PRIVATE})
    target_link_libraries(frostel_${layer} PRIVATE frostel_${dep})
  endforeach()

  # What the layering test checks the real compile commands against.
  set(relative "")
  foreach(header ${headers})
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/src ${header})
    list(APPEND relative ${rel})
  endforeach()
  set_property(GLOBAL APPEND PROPERTY FROSTEL_LAYERS ${layer})
  set_property(GLOBAL PROPERTY FROSTEL_LAYER_${layer}_PUBLIC ${L_PUBLIC})
  set_property(GLOBAL PROPERTY FROSTEL_LAYER_${layer}_PRIVATE ${L_PRIVATE})
  set_property(GLOBAL PROPERTY FROSTEL_LAYER_${layer}_SOURCES ${sources})
  set_property(GLOBAL PROPERTY FROSTEL_LAYER_${layer}_HEADERS ${relative})
endfunction()

# The layers a layer's own sources see: itself, the engine, what it links, and what those
# pass on PUBLIC.
function(_frostel_passed_on layer out)
  get_property(public GLOBAL PROPERTY FROSTEL_LAYER_${layer}_PUBLIC)
  set(seen ${layer})
  foreach(dep ${public})
    _frostel_passed_on(${dep} more)
    list(APPEND seen ${more})
  endforeach()
  list(REMOVE_DUPLICATES seen)
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Writes build/layers.cmake: every layer with its sources, headers and the layers it must
# see, for tests/layering.
function(frostel_write_layer_table)
  get_property(layers GLOBAL PROPERTY FROSTEL_LAYERS)
  set(text "# Written by cmake/Layers.cmake at configure time.\nset(LAYERS ${layers})\n")
  foreach(layer ${layers})
    get_property(public GLOBAL PROPERTY FROSTEL_LAYER_${layer}_PUBLIC)
    get_property(private GLOBAL PROPERTY FROSTEL_LAYER_${layer}_PRIVATE)
    get_property(sources GLOBAL PROPERTY FROSTEL_LAYER_${layer}_SOURCES)
    get_property(headers GLOBAL PROPERTY FROSTEL_LAYER_${layer}_HEADERS)
    set(sees ${layer} engine)
    foreach(dep ${public} ${private})
      _frostel_passed_on(${dep} more)
      list(APPEND sees ${more})
    endforeach()
    list(REMOVE_DUPLICATES sees)
    string(APPEND text "set(LAYER_${layer}_SOURCES \"${sources}\")\n")
    string(APPEND text "set(LAYER_${layer}_HEADERS \"${headers}\")\n")
    string(APPEND text "set(LAYER_${layer}_SEES \"${sees}\")\n")
  endforeach()
  file(WRITE ${CMAKE_BINARY_DIR}/layers.cmake "${text}")
endfunction()
