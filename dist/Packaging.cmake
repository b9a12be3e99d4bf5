# The Debian package, built by `make package` through CPack. The package's dependencies are
# computed from the installed binaries (dpkg-shlibdeps); what the binaries load only at run time
# is named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kronkugel)
set(CPACK_PACKAGE_VENDOR Velmar)
set(CPACK_PACKAGE_CONTACT "Velmar <kronkugel@velmar.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Tip generator for the Kronkugel lottery")
# Lines of at most 80 characters, as Debian's policy wants the extended description.
set(CPACK_PACKAGE_DESCRIPTION
    "Kronkugel keeps a local database of past draws of the Kronkugel lottery\n\
(five numbers of 1 to 69 and a bonus ball of 1 to 26), shows their statistics\n\
as bar charts and computes up to twelve tip rows under many statistical\n\
conditions. It checks rows against past draws, back-tests its options, builds\n\
systems with a verified guarantee, prints and saves rows and hands them to\n\
online sellers, in nine languages. kronkugel-cli runs every feature from the\n\
command line; kronkugel-service is a local stand-in for the maker's draw\n\
service.")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The first Debian revision of the upstream version: a package of its own, not a native one, so
# its change log is changelog.Debian.gz.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
# The section of the desktop entry's category (Utility).
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://kronkugel.velmar.example/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt Print Support (libqt6printsupport6, the print preview and the PDF output) comes from the
# binaries like every linked library: kronkugel links it, dpkg-shlibdeps names it.
# Loaded as plugins, so no binary names them: the platform plugins a window needs to show
# (libqt6gui6 only recommends them) and Qt SQL's SQLite driver for the ticket archive.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6sql6-sqlite")
# Fonts for every language of the interface, and Qt's own texts in those languages.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "fonts-dejavu-core, fonts-wqy-microhei, fonts-lohit-deva, qt6-translations-l10n")
include(CPack)
