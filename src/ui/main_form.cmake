# The install flow and the main window. Included by src/ui/CMakeLists.txt.
#
# setup_ui_flow: the window-free decisions of the install flow (portable, unit-tested natively).
add_library(setup_ui_flow STATIC ${CMAKE_CURRENT_LIST_DIR}/install_flow.cpp)
target_link_libraries(setup_ui_flow PUBLIC setup_platform)
target_include_directories(setup_ui_flow PUBLIC ${PROJECT_SOURCE_DIR}/src)
