# Script mode helper of embed_glsl.cmake: writes the GLSL ES 3.00 form (OpenGL ES 3.0, WebGL2) of
# the expanded desktop program IN to OUT. The languages differ here only in the header: the
# `#version 330 core` line goes, and `#version 300 es` opens the text (browsers take nothing before
# it, not even a comment) with the precisions the programs' arithmetic needs (32-bit floats and
# integers, as on the desktop, and full-precision texture reads). A `#line 1` keeps the line
# numbers of compiler messages those of the expanded file.
file(READ ${IN} body)
string(REGEX MATCHALL "#version 330 core\n" versions "${body}")
list(LENGTH versions count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "${IN}: expected one line `#version 330 core`, found ${count}")
endif()
# The version line becomes an empty one, so the lines below it keep their numbers.
string(REPLACE "#version 330 core\n" "\n" body "${body}")
set(header "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n#line 1\n")
file(WRITE ${OUT} "${header}${body}")
