# Fills the example product's cache folder with small data files, several folders deep:
#   cmake -DDIR=<InstallDir>/Data/Cache -DCOUNT=<n> -P make_cache.cmake
# They give the example a realistic number of files, so the progress page is on screen for a
# few seconds (the setup pauses briefly after each file).
foreach(i RANGE 1 ${COUNT})
  math(EXPR group "${i} % 10")
  math(EXPR sub "${i} % 3")
  file(WRITE "${DIR}/g${group}/s${sub}/part_${i}.dat" "cache record ${i}\n")
endforeach()
