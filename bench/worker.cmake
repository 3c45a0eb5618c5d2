# The extraction worker on a large package (bench/worker_bench.sh).
if(NOT WIN32)
  add_executable(bench_worker ${CMAKE_CURRENT_LIST_DIR}/worker_bench.cpp)
  target_link_libraries(bench_worker PRIVATE setup_package setup_session setup_forms setup_platform)
endif()
