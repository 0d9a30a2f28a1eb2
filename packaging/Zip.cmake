# Zips the folder NAME in STAGE into OUTPUT so that the same files give the same bytes whoever
# zips them, wherever and whenever: the entries in the byte order of their names, each with the
# time of SOURCE_DATE_EPOCH (else the time of SOURCE's last commit) written as the time of day in
# UTC, since a zip holds local times without their zone; and no extra fields, which would hold
# the zipper's user and group. The files' modes are the install's, whatever the umask.
#   cmake -DZIP=zip -DSTAGE=DIR -DNAME=FOLDER -DOUTPUT=FILE.zip -DSOURCE=DIR -P Zip.cmake
cmake_minimum_required(VERSION 3.20)

set(Epoch "$ENV{SOURCE_DATE_EPOCH}")
if(Epoch STREQUAL "")
  execute_process(COMMAND git -C ${SOURCE} log -1 --format=%ct
    OUTPUT_VARIABLE Epoch OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE Status)
  if(NOT Status EQUAL 0 OR NOT Epoch MATCHES "^[0-9]+$")
    message(FATAL_ERROR "no SOURCE_DATE_EPOCH, and no commit in ${SOURCE} to take the time from")
  endif()
endif()

file(GLOB_RECURSE Files LIST_DIRECTORIES false RELATIVE ${STAGE} ${STAGE}/${NAME}/*)
list(SORT Files)
foreach(File ${Files})
  execute_process(COMMAND touch -d @${Epoch} ${STAGE}/${File} COMMAND_ERROR_IS_FATAL ANY)
endforeach()

set(ENV{TZ} UTC0)
file(REMOVE ${OUTPUT})
# -X: no extra fields; -D: no entries for folders, which unzip makes as the files need them.
execute_process(COMMAND ${ZIP} -q -X -D ${OUTPUT} ${Files} WORKING_DIRECTORY ${STAGE}
  COMMAND_ERROR_IS_FATAL ANY)
