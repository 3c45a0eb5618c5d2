# Start-up sequence of setup.exe. The portable part (sequence, command-line split) is a library of
# its own so that native tests drive it through a fake system seam.
add_library(setup_startup STATIC startup.cpp command_line.cpp)
target_link_libraries(setup_startup PUBLIC setup_platform)
target_include_directories(setup_startup PUBLIC ${PROJECT_SOURCE_DIR}/src)

if(NOT WIN32)
  return()
endif()

target_sources(setup_startup PRIVATE startup_system_win32.cpp)

# The entry and the application hand-over, compiled once for every setup executable.
add_library(setup_entry OBJECT main_win32.cpp application_entry_win32.cpp)
target_link_libraries(setup_entry PUBLIC setup_startup setup_package setup_session setup_forms setup_platform)

set_property(GLOBAL PROPERTY SETUP_STARTUP_DIR ${CMAKE_CURRENT_LIST_DIR})

# add_setup_executable(<name> PACKAGE <package file> [DEPENDS <targets...>]): a setup executable
# that carries <package file> as its resource RESFILE of type FILE, with the setup's manifest.
# Any package becomes a setup this way; the package may be the output of a custom command of
# one of the DEPENDS targets.
function(add_setup_executable name)
  cmake_parse_arguments(S "" "PACKAGE" "DEPENDS" ${ARGN})
  get_property(startup_dir GLOBAL PROPERTY SETUP_STARTUP_DIR)
  set(SETUP_RC_MANIFEST ${startup_dir}/setup.manifest)
  set(SETUP_RC_PACKAGE ${S_PACKAGE})
  if(SETUP_RC_PACKAGE MATCHES "[\"\\\\]")
    message(FATAL_ERROR "add_setup_executable: the package path may hold neither '\"' nor '\\': ${S_PACKAGE}")
  endif()
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${name}_resources.rc)
  configure_file(${startup_dir}/setup.rc.in ${rc} @ONLY)
  # windres reads both files; CMake does not see them through the .rc on its own.
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${S_PACKAGE};${SETUP_RC_MANIFEST}")
  add_executable(${name} WIN32 ${rc} $<TARGET_OBJECTS:setup_entry>)
  target_link_libraries(${name} PRIVATE setup_startup setup_package setup_session setup_forms setup_platform)
  if(TARGET setup_assets)
    target_link_libraries(${name} PRIVATE setup_assets)
  endif()
  if(S_DEPENDS)
    add_dependencies(${name} ${S_DEPENDS})
  endif()
endfunction()

# setup.exe carries SETUP_PACKAGE, or by default the example product's package.
if(SETUP_PACKAGE)
  get_filename_component(setup_package_file ${SETUP_PACKAGE} ABSOLUTE BASE_DIR ${PROJECT_BINARY_DIR})
  add_setup_executable(setup PACKAGE ${setup_package_file})
elseif(TARGET example_package)
  add_setup_executable(setup PACKAGE ${PROJECT_BINARY_DIR}/examples/ostravin.pkg DEPENDS example_package)
else()
  message(WARNING "setup: no package (SETUP_PACKAGE is empty and there is no example_package target); "
                  "setup.exe is not built")
endif()
