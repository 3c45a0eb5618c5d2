# Process-start seam.
list(APPEND platform_win32 processes_win32.cpp)
list(APPEND platform_host processes_host.cpp)
