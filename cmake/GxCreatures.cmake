# How the build makes the creatures and their effects from the readable sources in
# assets/creatures/ (see assets/creatures/README.md), into the resource root:
#
# - sheets/*.svg: the parts sheets (one per kind, and the shared effects sheet), drawn like every
#   picture at scale 1 and 2 into "resources-iphone" and "resources-iphonehd".
# - kinds/<image>.json x motions/<motion>.json: gx-creaturegen poses the kind's parts by the
#   template into a gx-fabagen description (in the build tree, creatures/), and gx-fabagen writes
#   "<image>_<motion>.faba" at the root.
# - effects/<name>.json: the same without a kind, "<name>.faba".
# - animations.json: further animation names made from a kind and a motion, or from an effect
#   (the title screen's viewer of animations).
# - Each kind's thumbnail ("thumbnail" of the kind, its master-data "image" name) and secret
#   silhouette ("secret"), painted by gx-creaturegen from frame 0 of motions/impassive.json and the
#   rendered sheets at both scales.
# - The atlas of sheets.json ("pomvi-creatures.png"), the rendered sheets it places copied into one
#   picture at both scales; the animations draw from it, so a screen of creatures draws from one
#   texture.
#
# Every output has its own rule and depends on exactly the sources it is made from, so a rebuild
# with nothing changed does nothing and a changed template remakes only its animations. Ninja makes
# the folders of the outputs; each animation costs two short processes.

# The value of a top-level text member of a JSON file, or "" when it has none.
function(gx_json_text file key out)
  file(READ ${file} text)
  string(JSON value ERROR_VARIABLE missing GET "${text}" ${key})
  if(missing)
    set(value "")
  endif()
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

# One animation: the generator's description from the sources, then gx-fabagen.
#   gx_creature_animation(<list-var> <name> <command: motion|effect> <sources...>)
function(gx_creature_animation list_var name command)
  set(description ${CMAKE_BINARY_DIR}/creatures/${name}.json)
  set(animation ${GX_GENERATED_ASSETS_DIR}/${name}.faba)
  gx_claim_output(${animation} "${ARGN}")
  add_custom_command(OUTPUT ${animation}
    BYPRODUCTS ${description}
    COMMAND gx_creaturegen_tool ${command} ${ARGN} ${description}
    COMMAND gx_fabagen_tool ${description} ${animation}
    DEPENDS ${ARGN} gx_creaturegen_tool gx_fabagen_tool
    COMMENT "Animating ${name}"
    VERBATIM)
  set(${list_var} ${${list_var}} ${animation} PARENT_SCOPE)
endfunction()

# One still picture of a kind, painted from the sheets rendered at the zoom of the resolution.
#   gx_creature_still(<list-var> <name> <resolution> <zoom> <kind sheet> <layout> <rig> <kind>
#     <template> [--secret])
function(gx_creature_still list_var name resolution zoom sheet layout rig kind template)
  set(folder ${GX_GENERATED_ASSETS_DIR}/${resolution})
  set(output ${folder}/${name}.png)
  gx_claim_output(${output} ${kind})
  add_custom_command(OUTPUT ${output}
    COMMAND gx_creaturegen_tool still ${layout} ${rig} ${kind} ${template} ${folder} ${zoom} ${output} ${ARGN}
    DEPENDS ${layout} ${rig} ${kind} ${template} ${folder}/${sheet} ${folder}/pomvi-effects.png gx_creaturegen_tool
    COMMENT "Painting ${name} at scale ${zoom}"
    VERBATIM)
  set(${list_var} ${${list_var}} ${output} PARENT_SCOPE)
endfunction()

# The layout's atlas at each scale, from the sheets rendered at that scale.
#   gx_creature_atlas(<list-var> <layout>)
function(gx_creature_atlas list_var layout)
  file(READ ${layout} text)
  string(JSON atlas_image ERROR_VARIABLE no_atlas GET "${text}" atlas image)
  if(no_atlas)
    return()
  endif()
  string(JSON count LENGTH "${text}" atlas places)
  set(pictures)
  set(index 0)
  while(index LESS count)
    string(JSON picture MEMBER "${text}" atlas places ${index})
    list(APPEND pictures ${picture})
    math(EXPR index "${index} + 1")
  endwhile()
  set(outputs ${${list_var}})
  foreach(variant "resources-iphone:1" "resources-iphonehd:2")
    string(REPLACE ":" ";" parts ${variant})
    list(GET parts 0 resolution)
    list(GET parts 1 zoom)
    set(folder ${GX_GENERATED_ASSETS_DIR}/${resolution})
    set(output ${folder}/${atlas_image})
    gx_claim_output(${output} ${layout})
    list(TRANSFORM pictures PREPEND ${folder}/ OUTPUT_VARIABLE sheets)
    add_custom_command(OUTPUT ${output}
      COMMAND gx_creaturegen_tool atlas ${layout} ${folder} ${zoom} ${output}
      DEPENDS ${layout} ${sheets} gx_creaturegen_tool
      COMMENT "Gathering the creature sheets at scale ${zoom}"
      VERBATIM)
    list(APPEND outputs ${output})
  endforeach()
  set(${list_var} ${outputs} PARENT_SCOPE)
endfunction()

# gx_make_creatures(<target> <source folder>)
function(gx_make_creatures target directory)
  gx_render_pictures(${target}_sheets ${directory}/sheets)
  set(layout ${directory}/sheets.json)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${layout})
  set(rig ${directory}/rig.json)
  set(still_template ${directory}/motions/impassive.json)
  file(GLOB kinds CONFIGURE_DEPENDS ${directory}/kinds/*.json)
  file(GLOB motions CONFIGURE_DEPENDS ${directory}/motions/*.json)
  file(GLOB effects CONFIGURE_DEPENDS ${directory}/effects/*.json)
  set(outputs)
  gx_creature_atlas(outputs ${layout})
  foreach(kind IN LISTS kinds)
    get_filename_component(image ${kind} NAME_WE)
    foreach(motion IN LISTS motions)
      get_filename_component(motion_name ${motion} NAME_WE)
      gx_creature_animation(outputs ${image}_${motion_name} motion ${layout} ${rig} ${kind} ${motion})
    endforeach()
    # The kind's thumbnail and secret silhouette at each scale.
    gx_json_text(${kind} sheet sheet)
    gx_json_text(${kind} thumbnail thumbnail)
    gx_json_text(${kind} secret secret)
    if(NOT sheet OR NOT thumbnail OR NOT secret)
      message(FATAL_ERROR "${kind}: a kind names its \"sheet\", \"thumbnail\" and \"secret\" pictures")
    endif()
    foreach(variant "resources-iphone:1" "resources-iphonehd:2")
      string(REPLACE ":" ";" parts ${variant})
      list(GET parts 0 resolution)
      list(GET parts 1 zoom)
      gx_creature_still(outputs ${thumbnail} ${resolution} ${zoom} ${sheet} ${layout} ${rig} ${kind} ${still_template})
      gx_creature_still(outputs ${secret} ${resolution} ${zoom} ${sheet} ${layout} ${rig} ${kind} ${still_template}
        --secret)
    endforeach()
  endforeach()
  foreach(effect IN LISTS effects)
    get_filename_component(name ${effect} NAME_WE)
    gx_creature_animation(outputs ${name} effect ${layout} ${effect})
  endforeach()
  # Further names: {"<name>": {"kind": "<image>", "motion": "<motion>"} or {"effect": "<effect>"}}.
  set(aliases ${directory}/animations.json)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${aliases})
  file(READ ${aliases} text)
  string(JSON count LENGTH "${text}")
  set(index 0)
  while(index LESS count)
    string(JSON name MEMBER "${text}" ${index})
    string(JSON source_kind ERROR_VARIABLE no_kind GET "${text}" ${name} kind)
    string(JSON source_motion ERROR_VARIABLE no_motion GET "${text}" ${name} motion)
    string(JSON source_effect ERROR_VARIABLE no_effect GET "${text}" ${name} effect)
    if(NOT no_kind AND NOT no_motion)
      gx_creature_animation(outputs ${name} motion ${layout} ${rig} ${directory}/kinds/${source_kind}.json
        ${directory}/motions/${source_motion}.json)
    elseif(NOT no_effect)
      gx_creature_animation(outputs ${name} effect ${layout} ${directory}/effects/${source_effect}.json)
    else()
      message(FATAL_ERROR "${aliases}: ${name} names a \"kind\" and a \"motion\", or an \"effect\"")
    endif()
    math(EXPR index "${index} + 1")
  endwhile()
  gx_add_resource_target(${target} ${outputs})
  add_dependencies(${target} ${target}_sheets)
endfunction()
