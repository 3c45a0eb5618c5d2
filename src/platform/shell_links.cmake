# Shell-link seam.
list(APPEND platform_win32 shell_links_win32.cpp)
list(APPEND platform_host shell_links_host.cpp)
