# The installed SDK: the headers a host includes (the platform API, the host interface and records,
# the dispatch ids and show flags, the embedding helpers) with every project header they include and nothing else,
# the CMake package Mosaro (targets Mosaro::platform and Mosaro::embed) and the pkg-config file mosaro.pc.
# Every installed path is relative to the prefix, so `cmake --install BUILD --prefix P` works for any P.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(MOSARO_HOST_HEADERS
  platform/windows.h
  control/thumb_host.h
  control/dispids.h
  control/show_flags.h
  model/host_records.h)
file(GLOB MOSARO_EMBED_HEADERS RELATIVE ${PROJECT_SOURCE_DIR} CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/host/embed/*.h)
list(APPEND MOSARO_HOST_HEADERS ${MOSARO_EMBED_HEADERS})

# The headers `roots` include, directly or through others: each `#include "..."` that names a file of the project.
function(mosaro_header_closure out)
  set(todo ${ARGN})
  set(seen "")
  while(todo)
    list(POP_FRONT todo header)
    if(header IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${header})
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${header})
    file(STRINGS ${PROJECT_SOURCE_DIR}/${header} includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([^\"]+)\".*" "\\1" included "${line}")
      if(EXISTS ${PROJECT_SOURCE_DIR}/${included})
        list(APPEND todo ${included})
      endif()
    endforeach()
  endwhile()
  list(SORT seen)
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

mosaro_header_closure(MOSARO_INSTALLED_HEADERS ${MOSARO_HOST_HEADERS})
foreach(header ${MOSARO_INSTALLED_HEADERS})
  get_filename_component(folder ${header} DIRECTORY)
  install(FILES ${PROJECT_SOURCE_DIR}/${header} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/mosaro/${folder})
endforeach()
# The list the installed-header test compiles one by one.
string(REPLACE ";" "\n" headers_text "${MOSARO_INSTALLED_HEADERS}")
file(WRITE ${PROJECT_BINARY_DIR}/mosaro-installed-headers.txt "${headers_text}\n")

set(MOSARO_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Mosaro)
set(MOSARO_MODULE_DIR ${CMAKE_INSTALL_LIBDIR}/mosaro)
install(EXPORT MosaroTargets NAMESPACE Mosaro:: DESTINATION ${MOSARO_CMAKE_DIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/MosaroConfig.cmake.in
  ${PROJECT_BINARY_DIR}/package/MosaroConfig.cmake
  INSTALL_DESTINATION ${MOSARO_CMAKE_DIR}
  PATH_VARS MOSARO_MODULE_DIR CMAKE_INSTALL_INCLUDEDIR)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/package/MosaroConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/package/MosaroConfig.cmake ${PROJECT_BINARY_DIR}/package/MosaroConfigVersion.cmake
  DESTINATION ${MOSARO_CMAKE_DIR})

# The .pc file names the prefix relative to its own folder, <prefix>/<libdir>/pkgconfig.
file(RELATIVE_PATH MOSARO_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
configure_file(${PROJECT_SOURCE_DIR}/cmake/mosaro.pc.in ${PROJECT_BINARY_DIR}/package/mosaro.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/package/mosaro.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
