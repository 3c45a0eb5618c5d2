# Thread class with calls synchronised with the main thread.
list(APPEND forms_common thread_common.cpp)
list(APPEND forms_win32 thread_win32.cpp)
list(APPEND forms_host thread_host.cpp)
if(NOT WIN32)
  list(APPEND forms_libs Threads::Threads)
endif()
