# The Debian package: files where Debian keeps them (/usr/bin, compressed manual pages, the
# documentation with its copyright and changelog), dependencies from dpkg-shlibdeps, and the
# lintian overrides with their reasons. Timestamps come from SOURCE_DATE_EPOCH
# (scripts/package.sh sets it to the commit's time).
find_program(TALDEVON_GZIP gzip REQUIRED)

# Debian's hardening asks for a global offset table made read-only once the program has started:
# relro, which the toolchain gives already, with every symbol bound at the start; and for the C
# library's checked copies and reads where the compiler knows the buffer's size (it needs the
# optimisation a Release build has).
target_link_options(taldevon_flags INTERFACE -Wl,-z,relro,-z,now)
target_compile_definitions(taldevon_flags INTERFACE _FORTIFY_SOURCE=2)

# The changelog names the version it releases; a version raised in one place only would give a
# package whose changelog says another.
file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/debian/changelog TALDEVON_CHANGELOG_TOP LIMIT_COUNT 1)
if(NOT TALDEVON_CHANGELOG_TOP MATCHES "^taldevon \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/debian/changelog starts with '${TALDEVON_CHANGELOG_TOP}', "
    "not an entry for ${PROJECT_VERSION}: add one")
endif()

# gzip -n: no name and no time in the header, so that the bytes follow the contents alone.
function(taldevon_gzip Source Name)
  set(Copy ${CMAKE_CURRENT_BINARY_DIR}/gz/${Name})
  add_custom_command(OUTPUT ${Copy}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/gz
    COMMAND ${CMAKE_COMMAND} -E copy ${Source} ${Copy}
    COMMAND ${TALDEVON_GZIP} -9nf ${Copy}
    DEPENDS ${Source} VERBATIM)
  set(TALDEVON_GZIPPED ${TALDEVON_GZIPPED} ${Copy}.gz PARENT_SCOPE)
endfunction()

set(TALDEVON_GZIPPED)
taldevon_gzip(${TALDEVON_HOST_TEXT}/taldevon.1 taldevon.1)
taldevon_gzip(${TALDEVON_HOST_TEXT}/taldevon-explain.1 taldevon-explain.1)
taldevon_gzip(${TALDEVON_HOST_TEXT}/README.md README.md)
# A package whose version has no Debian revision is native: its changelog is changelog.gz.
taldevon_gzip(${CMAKE_CURRENT_SOURCE_DIR}/debian/changelog changelog)
add_custom_target(taldevon_gzipped ALL DEPENDS ${TALDEVON_GZIPPED})

set(Doc ${CMAKE_INSTALL_DATADIR}/doc/taldevon)
set(TALDEVON_PROGRAM_DIR ${CMAKE_INSTALL_BINDIR})
install(TARGETS taldevon taldevon-explain RUNTIME DESTINATION ${TALDEVON_PROGRAM_DIR})
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/gz/taldevon.1.gz
  ${CMAKE_CURRENT_BINARY_DIR}/gz/taldevon-explain.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/gz/README.md.gz ${CMAKE_CURRENT_BINARY_DIR}/gz/changelog.gz
  ${CMAKE_CURRENT_SOURCE_DIR}/debian/copyright DESTINATION ${Doc})
install(FILES ${PROJECT_SOURCE_DIR}/completion/taldevon-explain.bash
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME taldevon-explain)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/debian/lintian-overrides
  DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME taldevon)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# The programs are used from the command line, by any architecture's packages alike: Multi-Arch
# foreign. CPack writes no such field of its own, so it follows the priority, on a line of its
# own (scripts/test-package.sh reads it back).
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional\nMulti-Arch: foreign")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# Lines of at most 80 characters, as Debian's terminals show them; CPack indents each.
set(CPACK_PACKAGE_DESCRIPTION [=[taldevon, started with no arguments in a folder that holds Taldevon.DAT (a
rectangle count, then one rectangle per line as two opposite corners),
computes the exact area covered by at least one of the rectangles, modulo
2^32, and writes it to Taldevon.SOL. A malformed number or a failed file
operation stops it with a one-line report whose address names the check that
stopped it.

taldevon-explain reads a rectangle file as the job does and says what the job
would make of it and why: diagnostics in the form compilers use, JSON, or an
SVG picture of the rectangles.]=])

include(CPack)
