# Library-loading seam.
list(APPEND platform_win32 libraries_win32.cpp)
list(APPEND platform_host libraries_host.cpp)
