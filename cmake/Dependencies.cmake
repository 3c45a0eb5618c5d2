# Third-party code comes from Debian's packages, compiled into our build; nothing is copied.

# LZMA SDK (Debian lzma-dev): C sources under /usr/include/lzma.
set(LZMA_SDK_DIR /usr/include/lzma CACHE PATH "LZMA SDK sources (Debian lzma-dev)")
if(NOT EXISTS ${LZMA_SDK_DIR}/LzmaDec.c)
  message(FATAL_ERROR "LZMA SDK sources not found in ${LZMA_SDK_DIR}: run scripts/bootstrap.sh")
endif()

add_library(lzma_dec STATIC ${LZMA_SDK_DIR}/LzmaDec.c)
target_include_directories(lzma_dec SYSTEM PUBLIC ${LZMA_SDK_DIR})
set_target_properties(lzma_dec PROPERTIES POSITION_INDEPENDENT_CODE ON)

# The encoder is only for packtool: tools/lzma_encoder builds it.

# stb_image (Debian libstb-dev); STB_IMAGE_IMPLEMENTATION lives in exactly one source of ours.
add_library(stb INTERFACE)
target_include_directories(stb SYSTEM INTERFACE /usr/include/stb)

if(NOT WIN32)
  find_package(GTest REQUIRED)
  find_package(Threads REQUIRED)
endif()
