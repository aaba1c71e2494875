# Installing and packaging: `cmake --install BUILD [--prefix P]` puts the
# program, its manual page and its documents where GNUInstallDirs says;
# `cpack -G DEB` in a build directory makes quelby_VERSION_ARCH.deb.
include(GNUInstallDirs)

install(TARGETS quelby RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/doc/quelby.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The project's licence goes with the documents once the project has one.
foreach(licence LICENSE LICENSE.md LICENSE.txt COPYING)
  if(EXISTS ${CMAKE_SOURCE_DIR}/${licence})
    install(FILES ${CMAKE_SOURCE_DIR}/${licence} DESTINATION ${CMAKE_INSTALL_DOCDIR})
  endif()
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quelby)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen archive shell for the terminal")
set(CPACK_PACKAGE_CONTACT "QUELBY developers <quelby@invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Depends: what the program links, found by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The archivers are recommended, not required: each type works with its own
# tools, so a user may leave out jlha-utils and the Java runtime it brings
# (adding to LZH archives then says the program is not found).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "zip, unzip, 7zip, arj, arc, lhasa, unar, jlha-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cups-bsd | lpr")
# The long description; CPack puts the summary before it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Two panels side by side: the files of the current directory and the
members of the selected archive (ZIP, LZH, ARC, PAK, SDN, ZOO, ARJ and
self-extracting files of these), read straight from its catalogue. A menu
bar runs the installed archivers to extract, add, move, delete, remark and
list; there are file commands, a file search, a shell key and a viewer for
files of any size. quelby --list prints a catalogue without the screen.")
include(CPack)

if(QUELBY_TESTS)
  # The install tree of this build, in a temporary prefix: the program, the
  # manual page (checked by groff for warnings) and the documents.
  add_test(NAME install_layout
           COMMAND ${CMAKE_SOURCE_DIR}/tests/install/install_test.sh ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
  # The Debian package of a release build of its own (build/.../package).
  add_test(NAME debian_package
           COMMAND ${CMAKE_SOURCE_DIR}/tests/install/package_test.sh ${CMAKE_SOURCE_DIR}
                   ${CMAKE_BINARY_DIR}/package)
  set_tests_properties(debian_package PROPERTIES TIMEOUT 600)
endif()
