# Registry seam: Win32 registry calls, or an in-memory registry with failure injection.
list(APPEND platform_win32 registry_win32.cpp)
list(APPEND platform_host registry_host.cpp)
