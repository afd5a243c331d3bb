# The package a host builds against: the CMake package DevOdi2 (target DevOdi2::DevOdi2), the
# pkg-config module devodi2 and the Debian package (cpack -G DEB). Included after every library and
# program declared its install rules (cmake/DevOdi2Install.cmake).

include(CMakePackageConfigHelpers)

get_property(DEVODI2_HOST_LIBRARIES GLOBAL PROPERTY DEVODI2_HOST_LIBRARIES)
set(DEVODI2_HOST_TARGETS "")
set(DEVODI2_PKGCONFIG_LIBS "")
foreach(library IN LISTS DEVODI2_HOST_LIBRARIES)
    list(APPEND DEVODI2_HOST_TARGETS DevOdi2::lib${library})
    string(APPEND DEVODI2_PKGCONFIG_LIBS " -l${library}")
endforeach()
# The dialogs need a QApplication, and include/devodi2/hostmessage.h needs Qt: a host gets Qt too.
if(DEVODI2_BUILD_DIALOGS)
    set(DEVODI2_QT_DEPENDENCY "find_dependency(Qt6 COMPONENTS Widgets)")
    list(APPEND DEVODI2_HOST_TARGETS Qt6::Widgets)
    set(DEVODI2_PKGCONFIG_REQUIRES "Qt6Widgets")
endif()

install(EXPORT DevOdi2Targets NAMESPACE DevOdi2:: DESTINATION ${DEVODI2_INSTALL_CMAKEDIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/DevOdi2Config.cmake.in ${CMAKE_CURRENT_BINARY_DIR}/DevOdi2Config.cmake
    INSTALL_DESTINATION ${DEVODI2_INSTALL_CMAKEDIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/DevOdi2ConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/DevOdi2Config.cmake ${CMAKE_CURRENT_BINARY_DIR}/DevOdi2ConfigVersion.cmake
    DESTINATION ${DEVODI2_INSTALL_CMAKEDIR})

# The module finds its prefix from where it lies, so the installed tree can move.
file(RELATIVE_PATH DEVODI2_PKGCONFIG_TO_PREFIX /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
string(REGEX REPLACE "/$" "" DEVODI2_PKGCONFIG_TO_PREFIX "${DEVODI2_PKGCONFIG_TO_PREFIX}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/devodi2.pc.in ${CMAKE_CURRENT_BINARY_DIR}/devodi2.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/devodi2.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# cpack -G DEB in the build tree: one package with the libraries, the catalogs, the programs and what
# a host builds against, and beside it devodi2-dbgsym (a .ddeb) with their debug information, as
# Debian splits it. The dependencies come from dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME devodi2)
set(CPACK_PACKAGE_VENDOR "DevOdi2")
set(CPACK_PACKAGE_CONTACT "DevOdi2 <dev@devodi2.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Tag lists of PLC tag exports (L5X, L5K, CSV) for an HMI screen designer")
set(CPACK_PACKAGE_DESCRIPTION
    "libDevOdi2 keeps the tag lists a screen designer imports from PLC tag exports, with the Qt dialogs that manage them, the command-line tool tagctl and the reference host taghost.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
# Our own libraries lie in the package itself; dpkg-shlibdeps looks for them there.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_LIBRARY_OUTPUT_DIRECTORY})
set(CPACK_GENERATOR DEB)
include(CPack)
