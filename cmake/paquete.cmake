# The Debian package: `cpack -G DEB` in the build folder writes rezadavede_<version>_<arch>.deb.
# It holds what `cmake --install` installs: program, menu entry, icon, systemd units, example
# settings, and the embedded default's schema, samples and setup command.
include(GNUInstallDirs)

# Packaging takes the program as built: build it first (`cmake --build build --target
# rezadavede`). Without this, cpack rebuilds every target of the tree, tests and benchmark included.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

install(FILES ${CMAKE_SOURCE_DIR}/packaging/IMPORTACION.INI ${CMAKE_SOURCE_DIR}/packaging/rezadavede.ini
        DESTINATION ${CMAKE_INSTALL_DATADIR}/rezadavede/ejemplo)

# The embedded default from the package alone: the courier schema, its reference data and the
# sample files, and the setup itself as a command (the same script the source tree runs, which
# finds them beside its own folder).
install(FILES ${CMAKE_SOURCE_DIR}/db/courier_schema.sql ${CMAKE_SOURCE_DIR}/db/reference_data.sql
        DESTINATION ${CMAKE_INSTALL_DATADIR}/rezadavede/db)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/samples/ DESTINATION ${CMAKE_INSTALL_DATADIR}/rezadavede/samples)
install(PROGRAMS ${CMAKE_SOURCE_DIR}/scripts/setup-default.sh DESTINATION ${CMAKE_INSTALL_BINDIR}
        RENAME rezadavede-preparar)

set(CPACK_PACKAGE_NAME rezadavede)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Rezadavede")
set(CPACK_PACKAGE_CONTACT "Oficina de aduana <aduana@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Importador de guías para la oficina de aduana de una agencia courier")
set(CPACK_PACKAGE_DESCRIPTION
    "Lee los archivos de envíos JRX, YUMO, viajes, pre-alertas y eShop y graba manifiestos y guías en la base Courier por ODBC.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries come from the program itself; what it only opens at run time is named here:
# the ODBC driver manager's tools, the window's platform plugins, and the database drivers.
# The library of the files' SHA-256 is named too: no file is read without it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "unixodbc, qt6-qpa-plugins, libnettle8")
# rezadavede-preparar creates the embedded database with sqlite3.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libsqliteodbc, odbc-postgresql, sqlite3")
include(CPack)

# Builds the package and looks inside it; cheap enough for every test run.
if(REZ_BUILD_TESTS AND TARGET rezgui)
  add_test(NAME paquete.deb COMMAND bash ${CMAKE_SOURCE_DIR}/packaging/prueba-paquete.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(paquete.deb PROPERTIES TIMEOUT 600)
endif()
