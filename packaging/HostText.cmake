# Writes a manual page or the README as one host's programs behave: the Linux text and the
# Windows text come from the one source, where what differs between the hosts stands in blocks
# marked for one of them, each block ending at a `host: end` line:
#   .\" host: windows         in a manual page       <!-- host: windows -->   in Markdown
# Blocks for HOST are kept, those for the other host left out, the marker lines dropped, and
# @VERSION@ becomes VERSION. With GROFF, a manual page is then set as plain ASCII text, without
# the overstriking that shows bold on a terminal and not hyphenated; with CRLF, lines end in CR LF.
#   cmake -DINPUT=FILE -DOUTPUT=FILE -DHOST=linux|windows -DVERSION=V [-DGROFF=groff] [-DCRLF=ON]
#     -P HostText.cmake
cmake_minimum_required(VERSION 3.20)
if(NOT HOST MATCHES "^(linux|windows)$")
  message(FATAL_ERROR "HOST must be linux or windows, not '${HOST}'")
endif()

file(READ ${INPUT} Rest)
# A line feed before the first line lets every marker be found as a whole line.
string(PREPEND Rest "\n")
set(Text "")
set(Open "")
set(MarkerPattern "\n(\\.\\\\\" |<!-- )host: ([a-z]*)( -->)?\n")
while(Rest MATCHES "${MarkerPattern}")
  set(Marker "${CMAKE_MATCH_0}")
  set(Kind "${CMAKE_MATCH_2}")
  string(FIND "${Rest}" "${Marker}" At)
  string(SUBSTRING "${Rest}" 0 ${At} Before)
  string(LENGTH "${Marker}" Length)
  # The marker's own line feed stays with what follows, where it starts the next line.
  math(EXPR After "${At} + ${Length} - 1")
  string(SUBSTRING "${Rest}" ${After} -1 Rest)
  if(Open STREQUAL "" OR Open STREQUAL HOST)
    string(APPEND Text "${Before}")
  endif()
  if(Kind STREQUAL "end" AND NOT Open STREQUAL "")
    set(Open "")
  elseif(Kind MATCHES "^(linux|windows)$" AND Open STREQUAL "")
    set(Open ${Kind})
  else()
    message(FATAL_ERROR "${INPUT}: a 'host: ${Kind}' marker inside a block for '${Open}', or one "
      "that ends no block, or names no host (linux, windows or end)")
  endif()
endwhile()
if(NOT Open STREQUAL "")
  message(FATAL_ERROR "${INPUT}: the block for ${Open} has no 'host: end'")
endif()
string(APPEND Text "${Rest}")
string(SUBSTRING "${Text}" 1 -1 Text)
string(REPLACE "@VERSION@" "${VERSION}" Text "${Text}")

if(GROFF)
  set(Page ${OUTPUT}.page)
  file(WRITE ${Page} "${Text}")
  execute_process(COMMAND ${GROFF} -man -Tascii -P-cbou -rHY=0 ${Page}
    OUTPUT_VARIABLE Text RESULT_VARIABLE Status)
  file(REMOVE ${Page})
  if(NOT Status EQUAL 0)
    message(FATAL_ERROR "${GROFF} could not set ${INPUT}: ${Status}")
  endif()
endif()
if(CRLF)
  string(REPLACE "\r\n" "\n" Text "${Text}")
  string(REPLACE "\n" "\r\n" Text "${Text}")
endif()
file(WRITE ${OUTPUT} "${Text}")
