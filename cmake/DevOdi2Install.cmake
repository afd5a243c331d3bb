# What `cmake --install` puts where, and the functions the libraries and programs call for it.
#
# A shared library a host may link:      devodi2_install_library(TARGET HOST HEADERS a.h b.h)
# A shared library the others link:      devodi2_install_library(TARGET)
# A library also loaded by name (dlopen): devodi2_install_library(TARGET MODULE)
# A program:                             devodi2_install_program(TARGET)
#
# Every installed library gets a versioned SONAME (libX.so.MAJOR) and finds its siblings through
# $ORIGIN; a MODULE keeps its plain file name as SONAME, since dlopen finds an object already loaded
# only by that name (under AddressSanitizer, dlopen searches without the caller's run path).
# HOST libraries are exported as DevOdi2::lib<target> and linked by DevOdi2::DevOdi2 and by the
# pkg-config module devodi2 (cmake/DevOdi2Package.cmake). HEADERS are paths relative to the calling CMakeLists.txt: a header from
# include/ keeps its path below include/ (include/devodi2/devodi2.h -> <prefix>/include/devodi2/devodi2.h),
# any other keeps its path in the source tree below include/devodi2/
# (platform/vxcore/vxcore.h -> <prefix>/include/devodi2/platform/vxcore/vxcore.h). An installed header
# includes its neighbours by file name alone, so a host needs only <prefix>/include on its path
# (<devodi2/platform/vxcore/projectfile.h>).

# Libraries go into the multiarch folder (lib/x86_64-linux-gnu) as Debian's own do, whatever the
# prefix; GNUInstallDirs would choose it only for the prefix /usr.
if(CMAKE_LIBRARY_ARCHITECTURE AND NOT DEFINED CACHE{CMAKE_INSTALL_LIBDIR})
    set(CMAKE_INSTALL_LIBDIR lib/${CMAKE_LIBRARY_ARCHITECTURE} CACHE PATH "Object code libraries (lib)")
endif()
include(GNUInstallDirs)

set(DEVODI2_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/DevOdi2)
# Programs find the libraries in ../lib (or ../lib/<multiarch>) beside their bin folder.
file(RELATIVE_PATH DEVODI2_BIN_TO_LIB /${CMAKE_INSTALL_BINDIR} /${CMAKE_INSTALL_LIBDIR})

# The host libraries, in the order they are linked.
set_property(GLOBAL PROPERTY DEVODI2_HOST_LIBRARIES "")

# Everything that is installed, without the tests and benchmarks: `--target devodi2_installed`.
add_custom_target(devodi2_installed)

function(devodi2_install_headers)
    foreach(header IN LISTS ARGN)
        get_filename_component(path ${header} ABSOLUTE)
        file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${path})
        get_filename_component(folder ${relative} DIRECTORY)
        if(folder MATCHES "^include(/|$)")
            string(REGEX REPLACE "^include/?" "" folder "${folder}")
            set(destination ${CMAKE_INSTALL_INCLUDEDIR}/${folder})
        else()
            set(destination ${CMAKE_INSTALL_INCLUDEDIR}/devodi2/${folder})
        endif()
        install(FILES ${path} DESTINATION ${destination})
    endforeach()
endfunction()

function(devodi2_install_library target)
    cmake_parse_arguments(ARG "HOST;MODULE" "" "HEADERS" ${ARGN})
    set_target_properties(${target} PROPERTIES INSTALL_RPATH "\$ORIGIN")
    if(NOT ARG_MODULE)
        set_target_properties(${target} PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
    endif()
    devodi2_install_headers(${ARG_HEADERS})
    add_dependencies(devodi2_installed ${target})
    if(NOT ARG_HOST)
        install(TARGETS ${target} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
        return()
    endif()

    # In the tree the include folders are the source folders; installed it is include/.
    get_target_property(dirs ${target} INTERFACE_INCLUDE_DIRECTORIES)
    set(buildDirs "")
    foreach(dir IN LISTS dirs)
        if(dir AND NOT dir MATCHES "^\\$<")
            list(APPEND buildDirs "$<BUILD_INTERFACE:${dir}>")
        elseif(dir)
            list(APPEND buildDirs "${dir}")
        endif()
    endforeach()
    set_property(TARGET ${target} PROPERTY INTERFACE_INCLUDE_DIRECTORIES ${buildDirs}
        "$<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>")
    set_target_properties(${target} PROPERTIES EXPORT_NAME lib${target})
    install(TARGETS ${target} EXPORT DevOdi2Targets LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
    set_property(GLOBAL APPEND PROPERTY DEVODI2_HOST_LIBRARIES ${target})
endfunction()

function(devodi2_install_program target)
    set_target_properties(${target} PROPERTIES INSTALL_RPATH "\$ORIGIN/${DEVODI2_BIN_TO_LIB}")
    install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    add_dependencies(devodi2_installed ${target})
endfunction()
