# The install flow and the main window. Included by src/ui/CMakeLists.txt.
#
# setup_ui_flow: the window-free decisions of the install flow (portable, unit-tested natively).
add_library(setup_ui_flow STATIC ${CMAKE_CURRENT_LIST_DIR}/install_flow.cpp)
target_link_libraries(setup_ui_flow PUBLIC setup_platform)
target_include_directories(setup_ui_flow PUBLIC ${PROJECT_SOURCE_DIR}/src)

# setup_ui_main: TMainForm and its services; host builds run it headless in tests.
set(main_form_sources
  ${CMAKE_CURRENT_LIST_DIR}/main_form.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main_form_layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main_form_services.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main_form_wait.cpp)
if(WIN32)
  list(APPEND main_form_sources ${CMAKE_CURRENT_LIST_DIR}/main_form_shell_win32.cpp)
else()
  list(APPEND main_form_sources ${CMAKE_CURRENT_LIST_DIR}/main_form_shell_host.cpp)
endif()
add_library(setup_ui_main STATIC ${main_form_sources})
target_link_libraries(setup_ui_main PUBLIC
  setup_ui_flow setup_ui_controls setup_actions setup_package setup_state setup_forms setup_platform)
target_include_directories(setup_ui_main PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_compile_definitions(setup_ui_main PRIVATE "SETUP_AGREEMENT_URL=\"${SETUP_AGREEMENT_URL}\"")
if(WIN32)
  target_link_libraries(setup_ui_main PUBLIC shell32 ole32)
endif()

# Once every module is defined: the environment check, the picture names, and the setup
# executables' start-up, which creates the main window (RunApplication).
function(setup_ui_main_link_late)
  foreach(lib setup_envcheck setup_asset_names)
    if(TARGET ${lib})
      target_link_libraries(setup_ui_main PUBLIC ${lib})
    endif()
  endforeach()
  if(WIN32 AND TARGET setup_startup)
    target_link_libraries(setup_startup PUBLIC setup_ui_main)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL setup_ui_main_link_late)
