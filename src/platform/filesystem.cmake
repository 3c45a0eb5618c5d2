# File-system and special-folder seams.
list(APPEND platform_win32 filesystem_win32.cpp shell_folders_win32.cpp)
list(APPEND platform_host filesystem_host.cpp shell_folders_host.cpp)
