# Bundles are real folders in the build tree, laid out as on Mac OS X:
#   Name.ext/Contents/{Info.plist, MacOS/<executable>, Resources/...}

# Where the bundles of this build live.
set(TONDRA_PLUGINS_DIR ${CMAKE_BINARY_DIR}/PlugIns)
set(TONDRA_PLUGIN_BUNDLE ${TONDRA_PLUGINS_DIR}/TondraCM.plugin)
set(TONDRA_AGENT_BUNDLE ${TONDRA_PLUGIN_BUNDLE}/Contents/Resources/TondraAgent.app)
set(TONDRA_FINDER_BUNDLE ${CMAKE_BINARY_DIR}/Finder.app)

# tondra_bundle(TARGET target BUNDLE dir INFO_PLIST template [RESOURCES item...])
# Puts the target's binary in dir/Contents/MacOS, configures the Info.plist template with the
# target's output name as @BUNDLE_EXECUTABLE@ (and the project's @PROJECT_VERSION@), and keeps a
# copy of each resource item (a file or a folder such as English.lproj) under its own name in
# dir/Contents/Resources, brought up to date whenever the target is built.
function(tondra_bundle)
    cmake_parse_arguments(ARG "" "TARGET;BUNDLE;INFO_PLIST" "RESOURCES" ${ARGN})
    get_target_property(output_name ${ARG_TARGET} OUTPUT_NAME)
    if(NOT output_name)
        set(output_name ${ARG_TARGET})
    endif()
    set_target_properties(${ARG_TARGET} PROPERTIES
        OUTPUT_NAME ${output_name}
        PREFIX ""
        SUFFIX ""
        RUNTIME_OUTPUT_DIRECTORY ${ARG_BUNDLE}/Contents/MacOS
        LIBRARY_OUTPUT_DIRECTORY ${ARG_BUNDLE}/Contents/MacOS)
    set(BUNDLE_EXECUTABLE ${output_name})
    configure_file(${ARG_INFO_PLIST} ${ARG_BUNDLE}/Contents/Info.plist @ONLY)

    set(copies)
    foreach(item IN LISTS ARG_RESOURCES)
        get_filename_component(item_name ${item} NAME)
        get_filename_component(item_parent ${item} DIRECTORY)
        if(IS_DIRECTORY ${item})
            file(GLOB_RECURSE files CONFIGURE_DEPENDS LIST_DIRECTORIES false ${item}/*)
        else()
            set(files ${item})
        endif()
        foreach(file IN LISTS files)
            file(RELATIVE_PATH relative ${item_parent} ${file})
            set(copy ${ARG_BUNDLE}/Contents/Resources/${relative})
            add_custom_command(OUTPUT ${copy}
                COMMAND ${CMAKE_COMMAND} -E copy_if_different ${file} ${copy}
                DEPENDS ${file}
                VERBATIM)
            list(APPEND copies ${copy})
        endforeach()
    endforeach()
    if(copies)
        add_custom_target(${ARG_TARGET}Resources DEPENDS ${copies})
        add_dependencies(${ARG_TARGET} ${ARG_TARGET}Resources)
    endif()
endfunction()

# tondra_add_gtest(name [QT_MAIN] SOURCES sources... LIBS libs... [RESOURCE_LOCK lock])
# One GoogleTest executable, registered with CTest test by test. QT_MAIN: a main that creates
# the Qt application object first, for tests whose code shows windows. Tests that hold the
# same RESOURCE_LOCK never run at the same time (the "finder" lock: tests that run a process
# with the Finder's identity, which other processes find by that identity).
function(tondra_add_gtest name)
    cmake_parse_arguments(ARG "QT_MAIN" "RESOURCE_LOCK" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
    # Header-only helpers every test may use (a scratch folder, byte files).
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
    if(ARG_QT_MAIN)
        # Qt comes with the libraries of the code under test.
        target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/qt/QtTestMain.cpp)
    else()
        target_link_libraries(${name} PRIVATE GTest::gtest_main)
    endif()
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    set(properties ENVIRONMENT "TONDRA_BUILD_DIR=${CMAKE_BINARY_DIR}")
    if(ARG_RESOURCE_LOCK)
        list(APPEND properties RESOURCE_LOCK ${ARG_RESOURCE_LOCK})
    endif()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES ${properties})
endfunction()
