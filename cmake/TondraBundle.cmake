# Bundles are real folders in the build tree, laid out as on Mac OS X:
#   Name.ext/Contents/{Info.plist, MacOS/<executable>, Resources/...}

# Where the bundles of this build live.
set(TONDRA_PLUGINS_DIR ${CMAKE_BINARY_DIR}/PlugIns)
set(TONDRA_PLUGIN_BUNDLE ${TONDRA_PLUGINS_DIR}/TondraCM.plugin)
set(TONDRA_AGENT_BUNDLE ${TONDRA_PLUGIN_BUNDLE}/Contents/Resources/TondraAgent.app)
set(TONDRA_FINDER_BUNDLE ${CMAKE_BINARY_DIR}/Finder.app)

# tondra_bundle(TARGET target BUNDLE dir INFO_PLIST template [RESOURCES dir...])
# Puts the target's binary in dir/Contents/MacOS, configures the Info.plist template with the
# target's output name as ${BUNDLE_EXECUTABLE}, and copies each resource folder's contents into
# dir/Contents/Resources after every build.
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
    foreach(resource_dir IN LISTS ARG_RESOURCES)
        add_custom_command(TARGET ${ARG_TARGET} POST_BUILD
            COMMAND ${CMAKE_COMMAND} -E make_directory ${ARG_BUNDLE}/Contents/Resources
            COMMAND ${CMAKE_COMMAND} -E copy_directory ${resource_dir}
                    ${ARG_BUNDLE}/Contents/Resources
            VERBATIM)
    endforeach()
endfunction()

# tondra_add_gtest(name sources... LIBS libs...)
# One GoogleTest executable, registered with CTest test by test.
function(tondra_add_gtest name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
        PROPERTIES ENVIRONMENT "TONDRA_BUILD_DIR=${CMAKE_BINARY_DIR}")
endfunction()
