# Script mode helper of embed_glsl.cmake: copies IN to OUT with every line `#include "name"`
# replaced by the text of that file, looked up next to IN, then in MORE (the build's own, if
# given; one level: included files include nothing), so that several programs share one function
# or one set of declarations without a GLSL include extension.
file(READ ${IN} body)
get_filename_component(dir ${IN} DIRECTORY)
string(REGEX MATCHALL "#include \"[^\"]+\"" includes "${body}")
foreach(line IN LISTS includes)
  string(REGEX REPLACE "#include \"([^\"]+)\"" "\\1" name "${line}")
  set(path ${dir}/${name})
  if(NOT EXISTS ${path} AND MORE)
    set(path ${MORE}/${name})
  endif()
  if(NOT EXISTS ${path})
    message(FATAL_ERROR "${IN}: included file ${name} not found next to it")
  endif()
  file(READ ${path} included)
  string(REPLACE "${line}" "${included}" body "${body}")
endforeach()
file(WRITE ${OUT} "${body}")
