# ccache as the compiler launcher when it is installed (scripts/install-deps installs it; a build
# without it works the same, only slower the second time). A second build of the same sources
# at the same place — a build folder cleaned, the same CI clone again — takes every unchanged
# object from the cache. One cache serves all build folders (build/, build-asan/,
# build-release/, build-fuzz/); 5 GB holds them all (about 1 GB). The precompiled headers need the
# pch_defines and time_macros sloppiness, or ccache would compile every file that uses one; the
# file times are left out, as the generated headers are written anew at every configuration.
# A launcher given on the command line (-DCMAKE_CXX_COMPILER_LAUNCHER=...) wins.
if(NOT CMAKE_CXX_COMPILER_LAUNCHER)
    find_program(KK_CCACHE ccache)
    find_program(KK_ENV env)
    if(KK_CCACHE AND KK_ENV)
        set(CMAKE_CXX_COMPILER_LAUNCHER
            ${KK_ENV}
            CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
            CCACHE_MAXSIZE=5G
            ${KK_CCACHE})
        message(STATUS "Compiler cache: ${KK_CCACHE}")
    endif()
endif()
