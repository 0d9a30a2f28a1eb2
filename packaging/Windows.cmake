# The Windows zip: one folder to unpack and run from, with the two programs, README.txt, the
# manual pages as plain text and the copyright, the texts as the Windows programs behave and all
# with CR LF line ends so that any Windows editor shows lines. `cmake --build . --target zip`
# makes it (scripts/package.sh does), byte for byte the same wherever and whenever it is made.
find_program(TALDEVON_GROFF groff REQUIRED)

# The linker would stamp each program with the time of its link (or SOURCE_DATE_EPOCH as it was
# then), which a build folder used again for a later commit keeps: no stamp at all, as Windows
# needs none.
target_link_options(taldevon_flags INTERFACE -Wl,--no-insert-timestamp)
find_program(TALDEVON_ZIP zip REQUIRED)

set(Text ${CMAKE_CURRENT_BINARY_DIR}/text)
set(TALDEVON_TEXTS)
function(taldevon_windows_text Source Name)
  add_custom_command(OUTPUT ${Text}/${Name}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${Source} -DOUTPUT=${Text}/${Name} -DHOST=windows
      -DVERSION=${PROJECT_VERSION} -DCRLF=ON ${ARGN} -P ${CMAKE_CURRENT_SOURCE_DIR}/HostText.cmake
    DEPENDS ${Source} ${CMAKE_CURRENT_SOURCE_DIR}/HostText.cmake VERBATIM)
  set(TALDEVON_TEXTS ${TALDEVON_TEXTS} ${Text}/${Name} PARENT_SCOPE)
endfunction()
taldevon_windows_text(${TALDEVON_HOST_TEXT}/taldevon.1 taldevon.txt -DGROFF=${TALDEVON_GROFF})
taldevon_windows_text(${TALDEVON_HOST_TEXT}/taldevon-explain.1 taldevon-explain.txt
  -DGROFF=${TALDEVON_GROFF})
taldevon_windows_text(${TALDEVON_HOST_TEXT}/README.md README.txt)
taldevon_windows_text(${CMAKE_CURRENT_SOURCE_DIR}/debian/copyright COPYRIGHT.txt)
add_custom_target(taldevon_texts ALL DEPENDS ${TALDEVON_TEXTS})

set(TALDEVON_PROGRAM_DIR .)
install(TARGETS taldevon taldevon-explain RUNTIME DESTINATION ${TALDEVON_PROGRAM_DIR})
install(FILES ${TALDEVON_TEXTS} DESTINATION .)

# The install, into a folder of the zip's name, zipped.
set(Name taldevon-${PROJECT_VERSION}-windows-x86_64)
set(Stage ${CMAKE_CURRENT_BINARY_DIR}/zip)
add_custom_target(zip
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${Stage}
  COMMAND ${CMAKE_COMMAND} --install ${PROJECT_BINARY_DIR} --prefix ${Stage}/${Name}
  COMMAND ${CMAKE_COMMAND} -DZIP=${TALDEVON_ZIP} -DSTAGE=${Stage} -DNAME=${Name}
    -DOUTPUT=${PROJECT_BINARY_DIR}/${Name}.zip -DSOURCE=${PROJECT_SOURCE_DIR}
    -P ${CMAKE_CURRENT_SOURCE_DIR}/Zip.cmake
  VERBATIM)
add_dependencies(zip taldevon taldevon-explain taldevon_texts)
