# The Debian package of the suite (cpack --preset package, from a build installed under /usr).
# Its dependencies come from the shared libraries the programs use, plus the Qt platform plugins,
# which are loaded at run time and so escape that scan.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME radiosuite)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${SUITE_DEBIAN_RELEASE})
set(CPACK_PACKAGE_CONTACT "Radio suite maintainers <maintainers@radiosuite.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Radio astronomy suite: spectrograph, Jupiter planner, SDR bridge")
set(CPACK_PACKAGE_DESCRIPTION
    "Desktop programs for amateur radio astronomers who record Jupiter's decametric
emission and solar radio bursts: the spectrograph (receiver sweeps as waterfall
charts, .sps data files), the Jupiter observation planner dorvane, the rtl_tcp
bridge ondrel, the publisher velisto (a session-bus service), the updater, and
libvostra, an astronomy library for outside programs, with its C and C++
headers.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "dbus-user-session | dbus-x11, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "rtl-sdr")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
# Programs and libraries without their symbol tables; libvostra's shlibs file for the packages
# of outside programs built against it.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
# The loader's cache is refreshed by dpkg's ldconfig trigger. CPack would add a postinst and a
# postrm that call ldconfig for a library under /usr/lib unless scripts of those names are given:
# the two names below name no file (CPack warns that they are missing), so the package has no
# maintainer script at all.
set(suite_package_dir ${CMAKE_BINARY_DIR}/debian-control)
file(WRITE ${suite_package_dir}/triggers "activate-noawait ldconfig\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${suite_package_dir}/triggers ${suite_package_dir}/none/postinst
                                       ${suite_package_dir}/none/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
