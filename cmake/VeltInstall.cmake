# What `cmake --install` puts beside the libraries for consumers: velt.pc for
# pkg-config (Libs.private names the C++ runtime and the system libraries
# that libvelt.a needs, so `pkg-config --static` links it from C) and the
# CMake package velt (find_package(velt CONFIG) gives velt::velt and
# velt::velt_static) with its version file. Both name the folder where the
# dictionaries are installed.
include(CMakePackageConfigHelpers)

set(VELT_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/velt)
set(VELT_DICTIONARY_SUBDIR ${CMAKE_INSTALL_DATADIR}/velt)

install(EXPORT veltTargets NAMESPACE velt:: FILE veltTargets.cmake
        DESTINATION ${VELT_CMAKE_DIR})
configure_package_config_file(
  ${PROJECT_SOURCE_DIR}/cmake/veltConfig.cmake.in
  ${CMAKE_BINARY_DIR}/packaging/veltConfig.cmake
  INSTALL_DESTINATION ${VELT_CMAKE_DIR}
  PATH_VARS VELT_DICTIONARY_SUBDIR CMAKE_INSTALL_INCLUDEDIR)
write_basic_package_version_file(
  ${CMAKE_BINARY_DIR}/packaging/veltConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/packaging/veltConfig.cmake
              ${CMAKE_BINARY_DIR}/packaging/veltConfigVersion.cmake
        DESTINATION ${VELT_CMAKE_DIR})

# pkg-config paths relative to ${prefix}, so that a relocated tree works
# (absolute install dirs are kept as they are).
foreach(kind LIBDIR INCLUDEDIR DATADIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${kind}}")
    set(VELT_PC_${kind} "${CMAKE_INSTALL_${kind}}")
  else()
    set(VELT_PC_${kind} "\${prefix}/${CMAKE_INSTALL_${kind}}")
  endif()
endforeach()
# libvelt.a is C++: a C link needs the C++ runtime and the libraries the
# engine calls (threads for the lock, rt for shared memory, m).
set(VELT_PC_LIBS_PRIVATE "-lstdc++ -lm -lpthread -lrt")
# The prefix is written at install time, so that `cmake --install --prefix`
# and DESTDIR staging give a velt.pc that names where the files went.
set(velt_pc_prefix "@velt_pc_prefix@")
configure_file(${PROJECT_SOURCE_DIR}/cmake/velt.pc.in
               ${CMAKE_BINARY_DIR}/packaging/velt.pc.in @ONLY)
install(CODE "
  set(velt_pc_prefix \"\${CMAKE_INSTALL_PREFIX}\")
  configure_file(\"${CMAKE_BINARY_DIR}/packaging/velt.pc.in\"
                 \"${CMAKE_BINARY_DIR}/packaging/velt.pc\" @ONLY)")
install(FILES ${CMAKE_BINARY_DIR}/packaging/velt.pc
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
