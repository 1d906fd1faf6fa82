# The Debian package of the suite (cpack --preset package, from a build installed under /usr).
# Its dependencies come from the shared libraries the programs use, plus the Qt platform plugins,
# which are loaded at run time and so escape that scan.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME radiosuite)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Radio suite maintainers <maintainers@radiosuite.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Radio astronomy suite: spectrograph, Jupiter planner, SDR bridge")
set(CPACK_PACKAGE_DESCRIPTION
    "Desktop programs for amateur radio astronomers who record Jupiter's decametric emission and solar radio
bursts: the spectrograph (receiver sweeps as waterfall charts, .sps data files), the Jupiter observation
planner dorvane, the rtl_tcp bridge ondrel, the publisher velisto (a session-bus service), the updater,
and libvostra, an astronomy library for outside programs with its C and C++ headers.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "dbus-user-session | dbus-x11, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "rtl-sdr")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
include(CPack)
