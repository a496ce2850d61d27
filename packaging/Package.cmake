# The Debian package (make deb): what cmake --install puts under /usr, with the run-time
# dependencies that dpkg-shlibdeps reads off the executable.
set(SLICEWRIGHT_MAINTAINER "Quillmoor Software <slicewright@quillmoor.com>"
    CACHE STRING "Maintainer of the Debian package: name <address>")

# Debian's documentation folder: the copyright and the package's own changelog.
set(docdir ${CMAKE_INSTALL_DATADIR}/doc/slicewright)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright DESTINATION ${docdir})
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
    COMMAND ${GZIP} -9 -n -c ${CMAKE_BINARY_DIR}/packaging/changelog
        > ${CMAKE_BINARY_DIR}/packaging/changelog.gz
    DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog VERBATIM)
add_custom_target(package_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz DESTINATION ${docdir})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME slicewright)
set(CPACK_PACKAGE_VENDOR "Quillmoor Software")
set(CPACK_PACKAGE_CONTACT "${SLICEWRIGHT_MAINTAINER}")
set(CPACK_PACKAGE_HOMEPAGE_URL "${SLICEWRIGHT_HOMEPAGE}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "loop slicer for drum loops and samplers")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# The package and CPack's staging folder go into the build tree wherever cpack is started.
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded when a file needs the decoder, so not among the libraries the executables name.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsndfile1")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The extended description below the summary line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Slicewright opens a 16-bit WAV or AIFF loop, finds its slice points once
and lets one sensitivity slider choose how many are active. The slices
can be corrected with mouse and keys, auditioned, edited and processed,
and exported as WAV or AIFF files, a MIDI timing template, SoundFont 2,
DLS, GigaSampler, Pinnacle and SFZ banks and Hydrogen drumkits, or sent
to a hardware sampler over MIDI Sample Dump Standard. Every command also
runs headless from the command line.")
include(CPack)
