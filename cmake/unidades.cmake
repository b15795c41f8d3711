# systemd user units for unattended imports: the service template (a kind's batch and save run),
# its timer, the notice a failed run starts, and the helper that writes each operator's path
# units and folders.
include(GNUInstallDirs)

set(REZ_UNIDADES_FUENTE ${CMAKE_SOURCE_DIR}/packaging/systemd)

# The service as the tests check and run it, starting the program just built.
set(REZ_PROGRAMA ${CMAKE_BINARY_DIR}/rezadavede)
configure_file(${REZ_UNIDADES_FUENTE}/rezadavede@.service.in ${CMAKE_BINARY_DIR}/systemd/rezadavede@.service @ONLY)
configure_file(${REZ_UNIDADES_FUENTE}/rezadavede-aviso@.service.in ${CMAKE_BINARY_DIR}/systemd/rezadavede-aviso@.service
               @ONLY)
configure_file(${REZ_UNIDADES_FUENTE}/rezadavede@.timer ${CMAKE_BINARY_DIR}/systemd/rezadavede@.timer COPYONLY)

# Installed, it starts the installed program: the prefix is known only when installing (the
# Debian package installs under /usr whatever the build was configured with).
install(CODE "
  set(REZ_PROGRAMA \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/rezadavede\")
  configure_file(\"${REZ_UNIDADES_FUENTE}/rezadavede@.service.in\"
                 \"${CMAKE_BINARY_DIR}/systemd-instalado/rezadavede@.service\" @ONLY)
  configure_file(\"${REZ_UNIDADES_FUENTE}/rezadavede-aviso@.service.in\"
                 \"${CMAKE_BINARY_DIR}/systemd-instalado/rezadavede-aviso@.service\" @ONLY)
  file(INSTALL \"${CMAKE_BINARY_DIR}/systemd-instalado/rezadavede@.service\"
               \"${CMAKE_BINARY_DIR}/systemd-instalado/rezadavede-aviso@.service\"
       DESTINATION \"\${CMAKE_INSTALL_PREFIX}/lib/systemd/user\")
")
install(FILES ${REZ_UNIDADES_FUENTE}/rezadavede@.timer DESTINATION lib/systemd/user)
install(PROGRAMS ${CMAKE_SOURCE_DIR}/packaging/rezadavede-unidades DESTINATION ${CMAKE_INSTALL_BINDIR})
