# How the build makes the resource root (GX_GENERATED_ASSETS_DIR) from the readable sources in
# assets/. Every rule has its own outputs, so a rebuild with nothing changed does nothing and a
# changed source remakes only what comes from it. Each target made here joins gx_resources.
#
# File lookup searches "Published-iOS-eng" (devices not in Japanese), then "Published-iOS", then
# the root; inside each, the resolution directories "resources-iphonehd568", "resources-iphonehd"
# (scale 2) or "resources-iphone" (scale 1), then the folder itself. Resources that hold no text
# live at the root; those with text come in a Japanese and an English variant.

# The folder of a language suffix: "" (no text), "ja" or "en".
function(gx_language_folder language out)
  if(language STREQUAL "ja")
    set(${out} "Published-iOS/" PARENT_SCOPE)
  elseif(language STREQUAL "en")
    set(${out} "Published-iOS-eng/" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

# Refuses two sources that would make the same resource.
function(gx_claim_output output source)
  get_property(owner GLOBAL PROPERTY "gx_output_${output}")
  if(owner)
    message(FATAL_ERROR "${source} and ${owner} both make ${output}")
  endif()
  set_property(GLOBAL PROPERTY "gx_output_${output}" "${source}")
endfunction()

# gx_copy_resources(<target> FILES <source files relative to assets/...>)
# Copies resources that are used as they are (the master data) to the same place in the root.
function(gx_copy_resources target)
  cmake_parse_arguments(ARG "" "" "FILES" ${ARGN})
  set(outputs)
  foreach(file IN LISTS ARG_FILES)
    set(source ${PROJECT_SOURCE_DIR}/assets/${file})
    set(output ${GX_GENERATED_ASSETS_DIR}/${file})
    add_custom_command(OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -E copy ${source} ${output}
      DEPENDS ${source}
      COMMENT "Copying ${file}"
      VERBATIM)
    list(APPEND outputs ${output})
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${outputs})
  add_dependencies(gx_resources ${target})
endfunction()

# gx_render_pictures(<target> <source folder>)
# Every SVG below the folder is a picture, drawn in points (its width and height are its size on
# screen). A file <name>.svg becomes <name>.png at scale 1 in "resources-iphone" and at scale 2 in
# "resources-iphonehd"; <name>.568.svg is the full-height variant of a picture for the 640 x 1136
# screen, drawn at scale 2 into "resources-iphonehd568" only. A ".ja" or ".en" before ".svg" puts
# the picture into that language's folder. Subfolders only group the sources: names are unique.
# One run of our gx-picturegen (librsvg) draws all the pictures of one source, so the drawing
# library starts once per source; a broken source stops the build with the file and the reason.
function(gx_render_pictures target directory)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${directory}/*.svg)
  set(outputs)
  foreach(source IN LISTS sources)
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${source})
    get_filename_component(file ${source} NAME)
    if(NOT file MATCHES "^([A-Za-z0-9_-]+)(\\.568)?(\\.(ja|en))?\\.svg$")
      message(FATAL_ERROR "${relative}: a picture is named <name>[.568][.ja|.en].svg")
    endif()
    set(name ${CMAKE_MATCH_1})
    set(tall ${CMAKE_MATCH_2})
    gx_language_folder("${CMAKE_MATCH_4}" folder)
    if(tall)
      set(variants "resources-iphonehd568:2")
    else()
      set(variants "resources-iphone:1" "resources-iphonehd:2")
    endif()
    set(source_outputs)
    set(arguments)
    foreach(variant IN LISTS variants)
      string(REPLACE ":" ";" parts ${variant})
      list(GET parts 0 resolution)
      list(GET parts 1 zoom)
      set(output ${GX_GENERATED_ASSETS_DIR}/${folder}${resolution}/${name}.png)
      gx_claim_output(${output} ${relative})
      list(APPEND source_outputs ${output})
      list(APPEND arguments ${zoom} ${output})
    endforeach()
    add_custom_command(OUTPUT ${source_outputs}
      COMMAND gx_picturegen ${source} ${arguments}
      DEPENDS ${source} gx_picturegen
      COMMENT "Drawing ${relative}"
      VERBATIM)
    list(APPEND outputs ${source_outputs})
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${outputs})
  add_dependencies(gx_resources ${target})
endfunction()

# gx_compile_scene_files(<target> <source folder>)
# Every JSON description below the folder is a scene file compiled by gx-gxbigen: <Name>.json
# becomes "Published-iOS/<Name>.gxbi" (every language), <Name>.en.json the English variant in
# "Published-iOS-eng/<Name>.gxbi".
function(gx_compile_scene_files target directory)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${directory}/*.json)
  set(outputs)
  foreach(source IN LISTS sources)
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${source})
    get_filename_component(file ${source} NAME)
    if(NOT file MATCHES "^([A-Za-z0-9_-]+)(\\.en)?\\.json$")
      message(FATAL_ERROR "${relative}: a scene description is named <Name>[.en].json")
    endif()
    if(CMAKE_MATCH_2)
      set(output ${GX_GENERATED_ASSETS_DIR}/Published-iOS-eng/${CMAKE_MATCH_1}.gxbi)
    else()
      set(output ${GX_GENERATED_ASSETS_DIR}/Published-iOS/${CMAKE_MATCH_1}.gxbi)
    endif()
    gx_claim_output(${output} ${relative})
    get_filename_component(output_directory ${output} DIRECTORY)
    add_custom_command(OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${output_directory}
      COMMAND gx_gxbigen_tool ${source} ${output}
      DEPENDS ${source} gx_gxbigen_tool
      COMMENT "Compiling the scene file ${relative}"
      VERBATIM)
    list(APPEND outputs ${output})
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${outputs})
  add_dependencies(gx_resources ${target})
endfunction()
