# What `make install` puts where, and the Debian package CPack makes of it.
# Installing builds nothing by itself (the Makefile's install and package
# targets build what they install first), so a package made while the tests
# run never relinks a program under them.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(DUZUVA_SHARE ${CMAKE_INSTALL_DATADIR}/duzuva)
set(DUZUVA_DOC ${CMAKE_INSTALL_DATADIR}/doc/duzuva)

install(TARGETS duzuva duzuva-batch RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The driver pack, with the demo game's driver beside the real games'.
install(DIRECTORY drivers/ DESTINATION ${DUZUVA_SHARE}/drivers FILES_MATCHING PATTERN "*.ini")
install(FILES demo/drivers/demo.ini DESTINATION ${DUZUVA_SHARE}/drivers)
install(DIRECTORY demo/txt/ DESTINATION ${DUZUVA_SHARE}/txt)
# The demo game's ROM files, copied into a new user's roms/demo at the first start.
install(DIRECTORY demo/demo/ DESTINATION ${DUZUVA_SHARE}/demo)

# Manual pages and the Debian changelog are installed compressed, as the
# packaging rules ask; -n keeps the time out of the files.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(DUZUVA_GZ_DIR ${CMAKE_CURRENT_BINARY_DIR}/compressed)
set(DUZUVA_GZ_FILES)
foreach(source man/duzuva.1 man/duzuva-batch.1 packaging/changelog)
  get_filename_component(name ${source} NAME)
  set(output ${DUZUVA_GZ_DIR}/${name}.gz)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${DUZUVA_GZ_DIR}
    COMMAND ${GZIP_PROGRAM} -9n -c ${CMAKE_CURRENT_SOURCE_DIR}/${source} > ${output}
    DEPENDS ${source} VERBATIM)
  list(APPEND DUZUVA_GZ_FILES ${output})
endforeach()
add_custom_target(compressed_docs ALL DEPENDS ${DUZUVA_GZ_FILES})
install(FILES ${DUZUVA_GZ_DIR}/duzuva.1.gz ${DUZUVA_GZ_DIR}/duzuva-batch.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${DUZUVA_GZ_DIR}/changelog.gz DESTINATION ${DUZUVA_DOC} RENAME changelog.gz)
# The licence text is the Debian copyright file.
install(FILES README.md packaging/copyright DESTINATION ${DUZUVA_DOC})

install(FILES packaging/duzuva.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 16 32 48 128 256)
  install(FILES packaging/icons/duzuva-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME duzuva.png)
endforeach()

# `make package`: a .deb whose Depends come from the shared libraries the
# programs really link (dpkg-shlibdeps).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME duzuva)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The Duzuva developers <developers@duzuva.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for the tile and sprite graphics of arcade ROMs")
# The extended description; CPack puts the summary above it and indents it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Duzuva decodes the graphics ROM images of arcade games into banks of
sprites as a small text driver file per game describes them, lets you
paint, flip, turn and recolour them, and writes the ROM files back
bit-exact after a one-time backup. It makes and applies IPS and BPS
patches and moves graphics in and out through PCX and PNG pictures and
C source. Driver files for many real games come with it; no ROM data
does.

duzuva-batch does the same work on whole banks from the command line.")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://duzuva.example.org/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
