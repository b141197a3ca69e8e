# Script mode: writes a header with the bytes of FILE as `inline constexpr unsigned char NAME[]`.
file(READ ${FILE} hex HEX)
string(LENGTH "${hex}" length)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
file(WRITE ${OUT} "// Generated at build time from ${FILE}; do not edit.\n#pragma once\ninline constexpr unsigned char ${NAME}[] = {${bytes}};\n")
