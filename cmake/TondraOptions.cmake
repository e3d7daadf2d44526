# Project-wide compiler settings: warnings are errors, and test builds run under
# AddressSanitizer and UndefinedBehaviorSanitizer.
option(TONDRA_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" ON)

# Four-character codes are written as multi-character literals ('fsrf'), as Mac OS X code does;
# GCC gives them the platform's value (first character in the most significant byte).
add_compile_options(-Wall -Wextra -Werror -Wno-multichar)

if(TONDRA_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                        -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)

# The platform's frameworks are shared libraries, as on Mac OS X: a host and the plug-ins it
# loads then share one Core Foundation, one Apple Event Manager and one set of registries.
set(CMAKE_SHARED_LINKER_FLAGS "${CMAKE_SHARED_LINKER_FLAGS} -Wl,--no-undefined")
