# Writes INPUT to OUTPUT with CR LF line ends; a manual page (GROFF given) is first set as plain
# ASCII text, without the overstriking that shows bold on a terminal and not hyphenated.
#   cmake [-DGROFF=groff] -DINPUT=FILE -DOUTPUT=FILE -P WindowsText.cmake
if(GROFF)
  execute_process(COMMAND ${GROFF} -man -Tascii -P-cbou -rHY=0 ${INPUT}
    OUTPUT_VARIABLE Content RESULT_VARIABLE Status)
  if(NOT Status EQUAL 0)
    message(FATAL_ERROR "${GROFF} could not set ${INPUT}: ${Status}")
  endif()
else()
  file(READ ${INPUT} Content)
endif()
string(REPLACE "\r\n" "\n" Content "${Content}")
string(REPLACE "\n" "\r\n" Content "${Content}")
file(WRITE ${OUTPUT} "${Content}")
