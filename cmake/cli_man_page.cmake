# Writes the manual page of tavrin-cli: the hand-written page with the program's own --help text
# put in at @CLI_HELP@, so that the synopsis is always the program's.
#   cmake -DCLI=path/to/tavrin-cli -DIN=page.1.in -DOUT=page.1 -DVERSION=x.y.z -DDATE=yyyy-mm-dd -P cli_man_page.cmake
execute_process(COMMAND "${CLI}" --help OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${CLI} --help failed (${rc}): ${err}")
endif()
set(help "${out}${err}")
string(REGEX REPLACE "\n+$" "" help "${help}")
# Text for roff: backslashes and minus signs escaped, no line starting with a control character.
string(REPLACE "\\" "\\e" help "${help}")
string(REPLACE "-" "\\-" help "${help}")
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
file(READ "${IN}" page)
string(REPLACE "@CLI_HELP@" "${help}" page "${page}")
string(REPLACE "@PROJECT_VERSION@" "${VERSION}" page "${page}")
string(REPLACE "@TAVRIN_RELEASE_DATE@" "${DATE}" page "${page}")
file(WRITE "${OUT}.tmp" "${page}")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
