# Clock seam (local time, pauses).
list(APPEND platform_win32 local_clock_win32.cpp)
list(APPEND platform_host local_clock_host.cpp)
