# Archive walk, target paths and the extraction worker.
target_sources(setup_package PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/archive.cpp
  ${CMAKE_CURRENT_LIST_DIR}/target_path.cpp
  ${CMAKE_CURRENT_LIST_DIR}/decode_thread.cpp)
