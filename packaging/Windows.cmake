# The Windows zip: one folder to unpack and run from, with the two programs, README.txt and the
# manual pages as plain text, all with CR LF line ends so that any Windows editor shows lines.
find_program(TALDEVON_GROFF groff REQUIRED)

set(Text ${CMAKE_CURRENT_BINARY_DIR}/text)
set(TALDEVON_TEXTS)
foreach(Page taldevon taldevon-explain)
  add_custom_command(OUTPUT ${Text}/${Page}.txt
    COMMAND ${CMAKE_COMMAND} -DGROFF=${TALDEVON_GROFF} -DINPUT=${PROJECT_SOURCE_DIR}/man/${Page}.1
      -DOUTPUT=${Text}/${Page}.txt -P ${CMAKE_CURRENT_SOURCE_DIR}/WindowsText.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/man/${Page}.1 ${CMAKE_CURRENT_SOURCE_DIR}/WindowsText.cmake
    VERBATIM)
  list(APPEND TALDEVON_TEXTS ${Text}/${Page}.txt)
endforeach()
add_custom_command(OUTPUT ${Text}/README.txt
  COMMAND ${CMAKE_COMMAND} -DINPUT=${PROJECT_SOURCE_DIR}/README.md -DOUTPUT=${Text}/README.txt
    -P ${CMAKE_CURRENT_SOURCE_DIR}/WindowsText.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/README.md ${CMAKE_CURRENT_SOURCE_DIR}/WindowsText.cmake VERBATIM)
list(APPEND TALDEVON_TEXTS ${Text}/README.txt)
add_custom_target(taldevon_texts ALL DEPENDS ${TALDEVON_TEXTS})

set(TALDEVON_PROGRAM_DIR .)
install(TARGETS taldevon taldevon-explain RUNTIME DESTINATION ${TALDEVON_PROGRAM_DIR})
install(FILES ${TALDEVON_TEXTS} DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME taldevon-${PROJECT_VERSION}-windows-x86_64)
