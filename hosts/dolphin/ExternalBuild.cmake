# Tondra's plug-in for Dolphin, built from the main build as a project of its own
# (hosts/dolphin/CMakeLists.txt): Dolphin's plug-ins are Qt 5 and KDE Frameworks 5, the rest of
# Tondra is Qt 6, and one CMake project cannot hold both Qt's targets. It is on where KF5's KIO
# development files are found (Debian's libkf5kio-dev); the rest builds without them.
#
# Products: <build>/hosts/dolphin/plugins/kf5/kfileitemaction/tondrafileitemaction.so (the
# plug-in, never sanitized: it loads into Dolphin) and <build>/hosts/dolphin/probe/kio-menu-probe
# (the tests' stand-in for Dolphin's context menu).
find_path(TONDRA_KF5KIO_CONFIG_DIR NAMES KF5KIOConfig.cmake
    PATHS ${CMAKE_PREFIX_PATH} ${CMAKE_SYSTEM_PREFIX_PATH}
    PATH_SUFFIXES lib/${CMAKE_LIBRARY_ARCHITECTURE}/cmake/KF5KIO lib/cmake/KF5KIO
    NO_DEFAULT_PATH)
if(TONDRA_KF5KIO_CONFIG_DIR)
    set(kio_found ON)
else()
    set(kio_found OFF)
endif()
option(TONDRA_DOLPHIN_PLUGIN "Build the plug-in that shows Tondra's menu in Dolphin (Qt 5, KF5 KIO)"
       ${kio_found})

if(TONDRA_DOLPHIN_PLUGIN)
    include(ExternalProject)
    set(TONDRA_DOLPHIN_BUILD_DIR ${CMAKE_BINARY_DIR}/hosts/dolphin)
    ExternalProject_Add(TondraDolphinPlugin
        SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}
        BINARY_DIR ${TONDRA_DOLPHIN_BUILD_DIR}
        CMAKE_GENERATOR ${CMAKE_GENERATOR}
        CMAKE_ARGS -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
                   -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}
                   -DCMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER}
                   -DTONDRA_DOLPHIN_TESTS=ON
        # The plug-in's own sources are not known here: its build runs every time, and does
        # nothing when nothing changed.
        BUILD_ALWAYS ON
        INSTALL_COMMAND ""
        BUILD_BYPRODUCTS
            ${TONDRA_DOLPHIN_BUILD_DIR}/plugins/kf5/kfileitemaction/tondrafileitemaction.so
            ${TONDRA_DOLPHIN_BUILD_DIR}/probe/kio-menu-probe)
endif()
