# How the build makes the resource root (GX_GENERATED_ASSETS_DIR) from the readable sources in
# assets/. Every rule has its own outputs, so a rebuild with nothing changed does nothing and a
# changed source remakes only what comes from it. Each target made here joins gx_resources.
#
# File lookup searches "Published-iOS-eng" (devices not in Japanese), then "Published-iOS", then
# the root; inside each, the resolution directories "resources-iphonehd568", "resources-iphonehd"
# (scale 2) or "resources-iphone" (scale 1), then the folder itself. Resources that hold no text
# live at the root; those with text come in a Japanese and an English variant.

# A build given GX_RESOURCE_BUILD reads the resources of that build tree of the same checkout, so
# the sanitizer build does not make every resource a second time with its slow, sanitized tools (the
# tools themselves are still built there, and their tests run there). It defines the same rules,
# which check the sources' names here too, but no target of it depends on their outputs, so none of
# them is written into its build; each resource target instead waits for gx_resources_made, which
# has the other tree bring its resources up to date, so an edited source is never read stale.
if(GX_RESOURCE_BUILD)
  file(REAL_PATH ${GX_RESOURCE_BUILD} gx_resource_build)
  file(REAL_PATH ${CMAKE_BINARY_DIR} gx_this_build)
  if(gx_resource_build STREQUAL gx_this_build)
    message(FATAL_ERROR "GX_RESOURCE_BUILD names this build tree; it names another one, which makes the resources")
  endif()
  if(NOT EXISTS ${GX_RESOURCE_BUILD}/CMakeCache.txt)
    message(FATAL_ERROR "GX_RESOURCE_BUILD: ${GX_RESOURCE_BUILD} is no configured build tree; configure it "
      "first (./test --sanitize configures build/)")
  endif()
  load_cache(${GX_RESOURCE_BUILD} READ_WITH_PREFIX gx_resource_build_ CMAKE_HOME_DIRECTORY GX_RESOURCE_BUILD)
  file(REAL_PATH ${gx_resource_build_CMAKE_HOME_DIRECTORY} gx_resource_build_source)
  file(REAL_PATH ${PROJECT_SOURCE_DIR} gx_this_source)
  if(NOT gx_resource_build_source STREQUAL gx_this_source)
    message(FATAL_ERROR "GX_RESOURCE_BUILD: ${GX_RESOURCE_BUILD} builds ${gx_resource_build_CMAKE_HOME_DIRECTORY}, "
      "not this checkout, so its resources are not made from these sources")
  endif()
  if(gx_resource_build_GX_RESOURCE_BUILD)
    message(FATAL_ERROR "GX_RESOURCE_BUILD: ${GX_RESOURCE_BUILD} makes no resources of its own")
  endif()
  add_custom_target(gx_resources_made
    COMMAND ${CMAKE_COMMAND} --build ${GX_RESOURCE_BUILD} --target gx_resources
    COMMENT "Bringing the resources of ${GX_RESOURCE_BUILD} up to date"
    USES_TERMINAL
    VERBATIM)
endif()

# gx_add_resource_target(<target> <outputs>...)
# The target that makes a group of resources, joined to gx_resources; in a build that reads another
# tree's resources, a target that waits for that tree's.
function(gx_add_resource_target target)
  if(GX_RESOURCE_BUILD)
    add_custom_target(${target} ALL)
    add_dependencies(${target} gx_resources_made)
  else()
    add_custom_target(${target} ALL DEPENDS ${ARGN})
  endif()
  add_dependencies(gx_resources ${target})
endfunction()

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

# The rule that copies a resource used as it is to its place in the root, folder and all.
function(gx_copy_file source output comment)
  get_filename_component(output_directory ${output} DIRECTORY)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${output_directory}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${output}
    DEPENDS ${source}
    COMMENT "${comment}"
    VERBATIM)
endfunction()

# gx_copy_resources(<target> FILES <source files relative to assets/...>)
# Copies resources that are used as they are (the master data) to the same place in the root.
function(gx_copy_resources target)
  cmake_parse_arguments(ARG "" "" "FILES" ${ARGN})
  set(outputs)
  foreach(file IN LISTS ARG_FILES)
    set(output ${GX_GENERATED_ASSETS_DIR}/${file})
    gx_copy_file(${PROJECT_SOURCE_DIR}/assets/${file} ${output} "Copying ${file}")
    list(APPEND outputs ${output})
  endforeach()
  gx_add_resource_target(${target} ${outputs})
endfunction()

# gx_copy_pages(<target> <source folder>)
# The game's own web pages, used as they are: <name>.ja.html and <name>.en.html become
# "<name>.html" in that language's folder, where the lookup by name finds the page in the device's
# language; a style sheet <name>.css goes to the root, which every page links as "../<name>.css".
# The pages' pictures are the game's own, linked where the build draws them.
function(gx_copy_pages target directory)
  file(GLOB sources CONFIGURE_DEPENDS ${directory}/*.html ${directory}/*.css)
  set(outputs)
  foreach(source IN LISTS sources)
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${source})
    get_filename_component(file ${source} NAME)
    if(file MATCHES "^([a-z0-9-]+)\\.(ja|en)\\.html$")
      gx_language_folder("${CMAKE_MATCH_2}" folder)
      set(output ${GX_GENERATED_ASSETS_DIR}/${folder}${CMAKE_MATCH_1}.html)
    elseif(file MATCHES "^([a-z0-9-]+)\\.css$")
      set(output ${GX_GENERATED_ASSETS_DIR}/${file})
    else()
      message(FATAL_ERROR "${relative}: a page is named <name>.ja.html or <name>.en.html, a style sheet <name>.css")
    endif()
    gx_claim_output(${output} ${relative})
    gx_copy_file(${source} ${output} "Copying the page ${relative}")
    list(APPEND outputs ${output})
  endforeach()
  gx_add_resource_target(${target} ${outputs})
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
  gx_add_resource_target(${target} ${outputs})
endfunction()

# gx_pack_sheet(<target> <sheet> <width in points> <picture>...)
# Packs pictures that gx_render_pictures draws (named without ".png"; none of them in a language
# folder) whole and upright into one sprite sheet per scale, "<sheet>.png" and "<sheet>.plist" in
# "resources-iphone" and "resources-iphonehd", the sheet as wide as the given points at its scale.
# A screen whose scene file takes its pictures from the sheet draws them from one texture, so the
# quad batcher joins their draws into one.
function(gx_pack_sheet target sheet width)
  set(outputs)
  set(resolutions resources-iphone resources-iphonehd)
  set(zooms 1 2)
  foreach(resolution zoom IN ZIP_LISTS resolutions zooms)
    set(folder ${GX_GENERATED_ASSETS_DIR}/${resolution})
    set(pictures)
    foreach(name IN LISTS ARGN)
      list(APPEND pictures ${folder}/${name}.png)
    endforeach()
    math(EXPR pixels "${width} * ${zoom}")
    set(png ${folder}/${sheet}.png)
    set(plist ${folder}/${sheet}.plist)
    gx_claim_output(${png} "the sheet ${sheet}")
    gx_claim_output(${plist} "the sheet ${sheet}")
    add_custom_command(OUTPUT ${png} ${plist}
      COMMAND gx_sheetgen --png ${png} --plist ${plist} --width ${pixels} ${pictures}
      DEPENDS ${pictures} gx_sheetgen
      COMMENT "Packing the sheet ${sheet} at scale ${zoom}"
      VERBATIM)
    list(APPEND outputs ${png} ${plist})
  endforeach()
  gx_add_resource_target(${target} ${outputs})
  add_dependencies(${target} gx_pictures)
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
  gx_add_resource_target(${target} ${outputs})
endfunction()

# gx_synthesise_sounds(<target> <source folder>)
# Every JSON recipe below the folder is a sound synthesised by gx-soundgen: <name>.json becomes
# "<name>.ogg" at the root, where the game finds its music and effects by name plus the master
# data's extension (".ogg"). Subfolders only group the sources: names are unique.
function(gx_synthesise_sounds target directory)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${directory}/*.json)
  set(outputs)
  foreach(source IN LISTS sources)
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${source})
    get_filename_component(file ${source} NAME)
    if(NOT file MATCHES "^([a-z0-9-]+)\\.json$")
      message(FATAL_ERROR "${relative}: a sound recipe is named <name>.json (lower case, digits, hyphens)")
    endif()
    set(output ${GX_GENERATED_ASSETS_DIR}/${CMAKE_MATCH_1}.ogg)
    gx_claim_output(${output} ${relative})
    add_custom_command(OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${GX_GENERATED_ASSETS_DIR}
      COMMAND gx_soundgen_tool ${source} ${output}
      DEPENDS ${source} gx_soundgen_tool
      COMMENT "Synthesising ${relative}"
      VERBATIM)
    list(APPEND outputs ${output})
  endforeach()
  gx_add_resource_target(${target} ${outputs})
endfunction()

# gx_make_movie(<target> <description> <movie file name>)
# A movie drawn by gx-moviegen from its JSON description: every SVG beside the description is one
# of its pictures, drawn at the description's "scale" into the build tree (the game never loads
# them on their own), and every JSON beside it (the description, its sound recipe) is a source of
# the movie. The movie goes to the root, where the game finds it by name.
function(gx_make_movie target description movie)
  get_filename_component(directory ${description} DIRECTORY)
  file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${description})
  # The scale is read here so the pictures are drawn at the size the movie draws them.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${description})
  file(READ ${description} text)
  string(JSON scale ERROR_VARIABLE json_error GET ${text} scale)
  if(json_error)
    set(scale 2)
  endif()
  if(NOT scale MATCHES "^[1-4]$")
    message(FATAL_ERROR "${relative}: \"scale\" is a whole number from 1 to 4")
  endif()
  file(GLOB svgs CONFIGURE_DEPENDS ${directory}/*.svg)
  file(GLOB sources CONFIGURE_DEPENDS ${directory}/*.json)
  set(pictures_directory ${CMAKE_BINARY_DIR}/movies/${target})
  set(pictures)
  foreach(svg IN LISTS svgs)
    file(RELATIVE_PATH svg_relative ${PROJECT_SOURCE_DIR} ${svg})
    get_filename_component(file ${svg} NAME)
    if(NOT file MATCHES "^([a-z0-9-]+)\\.svg$")
      message(FATAL_ERROR "${svg_relative}: a movie picture is named <name>.svg (lower case, digits, hyphens)")
    endif()
    set(picture ${pictures_directory}/${CMAKE_MATCH_1}.png)
    add_custom_command(OUTPUT ${picture}
      COMMAND gx_picturegen ${svg} ${scale} ${picture}
      DEPENDS ${svg} gx_picturegen
      COMMENT "Drawing the movie picture ${svg_relative} at scale ${scale}"
      VERBATIM)
    list(APPEND pictures ${picture})
  endforeach()
  set(output ${GX_GENERATED_ASSETS_DIR}/${movie})
  gx_claim_output(${output} ${relative})
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${GX_GENERATED_ASSETS_DIR}
    COMMAND gx_moviegen_tool ${description} ${pictures_directory} ${output}
    DEPENDS ${sources} ${pictures} gx_moviegen_tool
    COMMENT "Drawing and encoding the movie ${movie}"
    VERBATIM)
  gx_add_resource_target(${target} ${output})
endfunction()
