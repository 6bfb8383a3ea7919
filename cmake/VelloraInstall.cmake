# Installing the two editions, and one Debian package that holds both.
#
# The programs read their pictures by paths relative to the working directory
# (./bin/..., ./images/...), and main() makes the program's own folder the
# working directory, so each program stays beside its pictures, in a folder
# of its own:
#
#   <prefix>/lib/vellora/vellora_en, vellora_ru, bin/, images/
#   <prefix>/bin/vellora_en, vellora_ru       links to ../lib/vellora/...
#   <prefix>/share/applications/vellora-en.desktop, vellora-ru.desktop
#   <prefix>/share/icons/hicolor/<N>x<N>/apps/vellora.png
#
#   cmake --install build --prefix /opt/vellora [--strip]
#   cmake --build build --target package      # build/vellora_<version>-1_<arch>.deb
#
# tests/package/cleanroot.sh installs that package on a bare Debian 12 root
# and starts both editions from their desktop entries.

include(GNUInstallDirs)

set(VELLORA_INSTALL_APPDIR "lib/vellora" CACHE STRING
    "The programs' own folder, with their pictures, relative to the install prefix")

# --- the icon, drawn at build time like the pictures
set(vellora_icon_sizes 16 24 32 48 64 128 256)
set(vellora_icon_root "${CMAKE_BINARY_DIR}/icons")
set(vellora_icon_files "")
foreach(size IN LISTS vellora_icon_sizes)
    list(APPEND vellora_icon_files "${vellora_icon_root}/hicolor/${size}x${size}/apps/vellora.png")
endforeach()

add_executable(vellora_icongen "${PROJECT_SOURCE_DIR}/packaging/icongen.cpp")
target_link_libraries(vellora_icongen PRIVATE Qt5::Gui)
vellora_defaults(vellora_icongen)

add_custom_command(
    OUTPUT ${vellora_icon_files}
    COMMAND vellora_icongen "${vellora_icon_root}" ${vellora_icon_sizes}
    DEPENDS vellora_icongen
    COMMENT "Drawing the program's icon"
    VERBATIM)
add_custom_target(vellora_icons ALL DEPENDS ${vellora_icon_files})

# --- install rules
# the pictures' decoder in the programs' folder, where they start it
install(TARGETS vellora_en vellora_ru vellora_decode RUNTIME DESTINATION "${VELLORA_INSTALL_APPDIR}")

# the pictures that tools/picturegen.cpp draws, each in the same folder below
# the program's folder as below the build folder
foreach(picture IN LISTS VELLORA_PICTURES)
    get_filename_component(folder "${picture}" DIRECTORY)
    install(FILES "${CMAKE_BINARY_DIR}/${picture}" DESTINATION "${VELLORA_INSTALL_APPDIR}/${folder}")
endforeach()

foreach(size IN LISTS vellora_icon_sizes)
    install(FILES "${vellora_icon_root}/hicolor/${size}x${size}/apps/vellora.png"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps")
endforeach()

# the links in bin/ and the desktop entries name the installed files, so they
# are written at install time, when the prefix is known
install(CODE "
    set(VELLORA_PACKAGING_DIR \"${PROJECT_SOURCE_DIR}/packaging\")
    set(VELLORA_STAGE_DIR \"${CMAKE_BINARY_DIR}/packaging-stage\")
    set(VELLORA_APPDIR \"${VELLORA_INSTALL_APPDIR}\")
    set(VELLORA_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
    set(VELLORA_APPLICATIONSDIR \"${CMAKE_INSTALL_DATADIR}/applications\")
    include(\"${PROJECT_SOURCE_DIR}/packaging/install-entries.cmake\")
")

# --- the Debian package
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vellora)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Vellora team")
set(CPACK_PACKAGE_CONTACT "Vellora team")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "lecture demonstration of filtering in the frequency domain")
# one line per line of the control file; an empty line parts paragraphs
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Vellora shows a lecture hall how filtering in the frequency domain\n"
    "works. Each screen shows a signal, its Fourier spectrum with a filter\n"
    "laid over it, and the signal that the filter lets through, recomputed\n"
    "as the controls move: a pulse on a carrier, a Gaussian beam, and a\n"
    "picture.\n"
    "\n"
    "The package holds both editions of the program, English (vellora_en)\n"
    "and Russian (vellora_ru), each with its own menu entry.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Vellora team")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)

# The package installs under /usr. The install step runs with DESTDIR and
# the final prefix, so that the desktop entries name /usr, not the staging
# folder.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_SET_DESTDIR ON)

# The fonts, Qt's Russian texts (for the Russian edition's dialogs) and the
# image plugins that the picture decoder reads with are loaded at run time
# and found by no library scan. The libraries are found by
# dpkg-shlibdeps (package dpkg-dev) where it is installed; without it, they
# are listed here as Debian 12 names them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-liberation, fonts-dejavu-core, qttranslations5-l10n, qt5-image-formats-plugins, kimageformat-plugins")
find_program(VELLORA_DPKG_SHLIBDEPS dpkg-shlibdeps)
mark_as_advanced(VELLORA_DPKG_SHLIBDEPS)
if(VELLORA_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
    message(STATUS "dpkg-shlibdeps not found (package dpkg-dev): the package lists its libraries by name")
    string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS
        ", libc6 (>= 2.34), libgcc-s1 (>= 3.0), libstdc++6 (>= 12)"
        ", libqt5concurrent5 (>= 5.6.0~rc), libqt5core5a (>= 5.15.1)"
        ", libqt5gui5 (>= 5.3.0) | libqt5gui5-gles (>= 5.3.0), libqt5svg5 (>= 5.6.0~beta)"
        ", libqt5widgets5 (>= 5.15.1), libqwt-qt5-6 (>= 6.1.2)")
endif()

if(VELLORA_INSTRUMENTED)
    message(STATUS "Sanitizers on: an install or package of this tree holds instrumented programs")
endif()

include(CPack)
