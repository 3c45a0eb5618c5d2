# Writes the example product's settings file with packtool:
#   cmake -DPACKTOOL=<packtool> -DFILE=<User.dat> -DCHANNEL=.. -DVERSION=.. -DPRODUCT_ID=.. -P write_settings.cmake
# A packtool without the settings command leaves the product without a settings file (the setup
# then records blanks for the base information) instead of failing the whole build.
foreach(entry "Channel;${CHANNEL}" "MainVersion;${VERSION}" "ProductID;${PRODUCT_ID}")
  list(GET entry 0 key)
  list(GET entry 1 value)
  execute_process(COMMAND ${PACKTOOL} settings set ${FILE} BaseInfo ${key} ${value}
                  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(WARNING "example product: packtool could not write [BaseInfo] ${key}: ${err}")
    file(REMOVE ${FILE})
    return()
  endif()
endforeach()
