# Checks GLSL programs with glslangValidator at build time and embeds them in the binary, each in
# the two languages the OpenGL device compiles: every FILE becomes
# `inline constexpr gfx::GlslSource k<Name>Glsl` in a generated header <OUT_HEADER>, where <Name>
# is the file name in CamelCase with its stage (vert/frag) appended, e.g. wang.frag ->
# kWangFragGlsl; its `core` text is the desktop one (GLSL 3.30 core), its `es` text the same
# program for OpenGL ES 3.0 and WebGL2 (GLSL ES 3.00, made by make_glsl_es.cmake). A line
# `#include "name.glsl"` takes in that file from the same folder first (expand_glsl_includes.cmake),
# or one that wt_program_slots made before; what is checked and embedded is the expanded text, in
# both languages.
#
# wt_program_slots(<target> <table>) makes, from a table of a program's constants and samplers
# (write_program_slots.cmake), the GLSL declarations <stem>_vertex.glsl and <stem>_pixel.glsl that
# the target's GLSL includes, and the C++ header <stem>.h of their slot names, for <stem>.table.

function(wt_program_slots target table)
  get_filename_component(source ${table} ABSOLUTE)
  get_filename_component(stem ${table} NAME_WE)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/glsl_generated)
  set(header ${CMAKE_CURRENT_BINARY_DIR}/generated/${stem}.h)
  set(script ${PROJECT_SOURCE_DIR}/cmake/write_program_slots.cmake)
  add_custom_command(
    OUTPUT ${dir}/${stem}_vertex.glsl ${dir}/${stem}_pixel.glsl ${header}
    COMMAND ${CMAKE_COMMAND} -DIN=${source} -DSTAGE=vertex -DGLSL=${dir}/${stem}_vertex.glsl -P ${script}
    COMMAND ${CMAKE_COMMAND} -DIN=${source} -DSTAGE=pixel -DGLSL=${dir}/${stem}_pixel.glsl -DHEADER=${header} -P ${script}
    DEPENDS ${source} ${script}
    COMMENT "Making the slots of ${stem}.table"
    VERBATIM)
  target_sources(${target} PRIVATE ${header})
  set(WT_GENERATED_GLSL ${WT_GENERATED_GLSL} ${dir}/${stem}_vertex.glsl ${dir}/${stem}_pixel.glsl PARENT_SCOPE)
  set(WT_GENERATED_GLSL_DIR ${dir} PARENT_SCOPE)
endfunction()

function(wt_embed_glsl target out_header)
  set(outputs)
  set(stamps)
  set(esOutputs)
  foreach(src IN LISTS ARGN)
    get_filename_component(source ${src} ABSOLUTE)
    get_filename_component(dir ${source} DIRECTORY)
    get_filename_component(name ${src} NAME)
    file(GLOB includes ${dir}/*.glsl)
    list(APPEND includes ${WT_GENERATED_GLSL})
    set(abs ${CMAKE_CURRENT_BINARY_DIR}/glsl_expanded/${name})
    set(es ${CMAKE_CURRENT_BINARY_DIR}/glsl_expanded/es/${name})
    set(stamp ${CMAKE_CURRENT_BINARY_DIR}/glsl_checked/${name}.ok)
    add_custom_command(
      OUTPUT ${abs}
      COMMAND ${CMAKE_COMMAND} -DIN=${source} -DOUT=${abs} -DMORE=${WT_GENERATED_GLSL_DIR}
              -P ${PROJECT_SOURCE_DIR}/cmake/expand_glsl_includes.cmake
      DEPENDS ${source} ${includes} ${PROJECT_SOURCE_DIR}/cmake/expand_glsl_includes.cmake
      COMMENT "Expanding GLSL ${name}"
      VERBATIM)
    add_custom_command(
      OUTPUT ${es}
      COMMAND ${CMAKE_COMMAND} -DIN=${abs} -DOUT=${es} -P ${PROJECT_SOURCE_DIR}/cmake/make_glsl_es.cmake
      DEPENDS ${abs} ${PROJECT_SOURCE_DIR}/cmake/make_glsl_es.cmake
      COMMENT "Making GLSL ES ${name}"
      VERBATIM)
    add_custom_command(
      OUTPUT ${stamp}
      COMMAND ${GLSLANG_VALIDATOR} ${abs}
      COMMAND ${GLSLANG_VALIDATOR} ${es}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/glsl_checked
      COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
      DEPENDS ${abs} ${es}
      COMMENT "Checking GLSL ${name} (desktop and ES)"
      VERBATIM)
    list(APPEND stamps ${stamp})
    list(APPEND outputs ${abs})
    list(APPEND esOutputs ${es})
  endforeach()
  set(header ${CMAKE_CURRENT_BINARY_DIR}/generated/${out_header})
  add_custom_command(
    OUTPUT ${header}
    COMMAND ${CMAKE_COMMAND} -DOUT=${header} "-DFILES=${outputs}"
            -P ${PROJECT_SOURCE_DIR}/cmake/write_glsl_header.cmake
    DEPENDS ${outputs} ${esOutputs} ${stamps} ${PROJECT_SOURCE_DIR}/cmake/write_glsl_header.cmake
    COMMENT "Embedding GLSL into ${out_header}"
    VERBATIM)
  target_sources(${target} PRIVATE ${header})
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_BINARY_DIR}/generated)
endfunction()
