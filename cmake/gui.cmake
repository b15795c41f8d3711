# The window: Qt 6 Widgets over the core library.
find_package(Qt6 REQUIRED COMPONENTS Widgets Test)
set(CMAKE_AUTOMOC ON)

file(GLOB REZ_GUI_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/app/gui/*.cpp ${CMAKE_SOURCE_DIR}/src/app/gui/*.h)
add_library(rezgui STATIC ${REZ_GUI_SOURCES})
target_link_libraries(rezgui PUBLIC rezcore Qt6::Widgets)

add_executable(rezadavede ${CMAKE_SOURCE_DIR}/src/app/main.cpp ${CMAKE_SOURCE_DIR}/src/app/importadores.cpp)
target_compile_definitions(rezadavede PRIVATE REZ_CON_VENTANA=1)
target_link_libraries(rezadavede PRIVATE rezgui)

include(GNUInstallDirs)
install(TARGETS rezadavede RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/rezadavede.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/rezadavede.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
