# velmora.6.gz from the program's own --help text (run as: cmake -DBINARY=... -DVERSION=...
# -DSUMMARY=... -DDESCRIPTION=... -DOUT=... -P ManPage.cmake), so the page never drifts from it.
execute_process(COMMAND ${BINARY} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR help STREQUAL "")
  message(FATAL_ERROR "${BINARY} --help failed (${status})")
endif()
# roff: a backslash is written \e, a minus \-, and a line may not start with a control character.
function(roff_escape text var)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  set(${var} "${text}" PARENT_SCOPE)
endfunction()
roff_escape("${help}" help)
roff_escape("${SUMMARY}" summary)
roff_escape("${DESCRIPTION}" description)
file(WRITE ${OUT}.tmp ".TH VELMORA 6 \"\" \"velmora ${VERSION}\" \"Games\"
.SH NAME
velmora \\- ${summary}
.SH SYNOPSIS
.nf
${help}.fi
.SH DESCRIPTION
${description}
.PP
Without options the game opens its window. The player's progress lives in the data folder
(\\fI~/.local/share/Velmora/Velmora/\\fR unless \\fB\\-\\-data\\-dir\\fR names another).
")
execute_process(COMMAND gzip -9n -c ${OUT}.tmp OUTPUT_FILE ${OUT} RESULT_VARIABLE status)
file(REMOVE ${OUT}.tmp)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip failed (${status})")
endif()
