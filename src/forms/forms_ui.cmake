# Windows, controls, pictures and the message loop of the form library.
list(APPEND forms_common
  bitmap.cpp canvas.cpp region.cpp picture.cpp control.cpp form_common.cpp application_common.cpp
  timer.cpp win_control.cpp image.cpp panel.cpp label.cpp png_image.cpp)
list(APPEND forms_win32
  form_win32.cpp application_win32.cpp text_engine_win32.cpp png_resource_win32.cpp)
list(APPEND forms_host
  form_host.cpp application_host.cpp text_engine_host.cpp png_resource_host.cpp)
list(APPEND forms_libs stb)
if(WIN32)
  list(APPEND forms_libs comctl32 gdi32 user32 msimg32)
endif()
