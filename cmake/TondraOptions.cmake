# Project-wide compiler settings: warnings are errors, and test builds run under
# AddressSanitizer and UndefinedBehaviorSanitizer.
option(TONDRA_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" ON)

# Four-character codes are written as multi-character literals ('fsrf'), as Mac OS X code does;
# GCC gives them the platform's value (first character in the most significant byte).
add_compile_options(-Wall -Wextra -Werror -Wno-multichar)

# Developers who have ccache get rebuilds shared between work trees; a machine without it builds
# as before.
find_program(TONDRA_CCACHE ccache)
if(TONDRA_CCACHE)
    set(CMAKE_C_COMPILER_LAUNCHER ${TONDRA_CCACHE})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${TONDRA_CCACHE})
endif()

if(TONDRA_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                        -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

# The fuzzers of tests/fuzz (scripts/fuzz.sh builds them in a tree of their own). libFuzzer comes
# with clang; every library is compiled with its coverage instrumentation, so that the fuzzers
# see the paths taken inside the frameworks they drive.
option(TONDRA_FUZZ "Build the libFuzzer harnesses (clang only)" OFF)
if(TONDRA_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "TONDRA_FUZZ needs clang: configure with CC=clang CXX=clang++")
    endif()
    if(NOT TONDRA_SANITIZE)
        message(FATAL_ERROR "TONDRA_FUZZ needs TONDRA_SANITIZE: a fuzzer finds what the "
                            "sanitizers report")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)

# The platform's frameworks are shared libraries, as on Mac OS X: a host and the plug-ins it
# loads then share one Core Foundation, one Apple Event Manager and one set of registries.
# Clang links the sanitizer and fuzzer runtimes into programs only, and the libraries of a fuzz
# build call into them, so there a library may leave those symbols to the program.
if(NOT TONDRA_FUZZ)
    set(CMAKE_SHARED_LINKER_FLAGS "${CMAKE_SHARED_LINKER_FLAGS} -Wl,--no-undefined")
endif()

# GCC 12 reports -Wrestrict and -Warray-bounds errors inside the standard library's own string
# and vector copies once it inlines them in optimised builds (GCC bugs 105329 and 107852), in
# code that is correct; in those builds they stay warnings. Sanitised debug builds still catch
# real overlaps and overruns.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    add_compile_options($<$<NOT:$<CONFIG:Debug>>:-Wno-error=restrict>
                        $<$<NOT:$<CONFIG:Debug>>:-Wno-error=array-bounds>)
endif()
