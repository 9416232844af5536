# cmake -DBUILD=<the browser's build folder> -DPREFIX=<prefix> -DVALIDATE=<desktop-file-validate> -P desktop_install.cmake:
# installs the browser's desktop files into a fresh prefix and checks them: the .desktop entry is valid
# and offers folders and pictures without taking the default, and the icon is there at every theme size
# as a PNG of that size.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX} RESULT_VARIABLE failed OUTPUT_QUIET)
if(failed)
  message(FATAL_ERROR "cmake --install ${BUILD} --prefix ${PREFIX} failed: ${failed}")
endif()

set(entry ${PREFIX}/share/applications/mosaro-browse.desktop)
if(NOT EXISTS ${entry})
  message(FATAL_ERROR "no ${entry}")
endif()
execute_process(COMMAND ${VALIDATE} ${entry} RESULT_VARIABLE invalid OUTPUT_VARIABLE said ERROR_VARIABLE said)
if(invalid OR NOT said STREQUAL "")
  message(FATAL_ERROR "desktop-file-validate ${entry}: ${invalid}\n${said}")
endif()
file(READ ${entry} text)
foreach(wanted "\nType=Application\n" "\nExec=mosaro-browse %F\n" "\nIcon=mosaro-browse\n" "inode/directory;" "image/jpeg;"
    "image/png;" "image/heic;" "image/x-canon-cr2;")
  string(FIND "${text}" "${wanted}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${entry} lacks ${wanted}")
  endif()
endforeach()
# Offering is all it does: no default handler is chosen anywhere.
file(GLOB_RECURSE defaults ${PREFIX}/*mimeapps.list ${PREFIX}/*defaults.list)
if(defaults)
  message(FATAL_ERROR "the install chooses default handlers: ${defaults}")
endif()

foreach(size 16 22 24 32 48 64 128 256)
  set(icon ${PREFIX}/share/icons/hicolor/${size}x${size}/apps/mosaro-browse.png)
  if(NOT EXISTS ${icon})
    message(FATAL_ERROR "no ${icon}")
  endif()
  # The PNG signature, then the IHDR chunk with the width and height as 32-bit big-endian numbers.
  file(READ ${icon} head LIMIT 24 HEX)
  string(SUBSTRING "${head}" 0 16 signature)
  string(SUBSTRING "${head}" 32 8 width)
  string(SUBSTRING "${head}" 40 8 height)
  math(EXPR width "0x${width}")
  math(EXPR height "0x${height}")
  if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT width EQUAL size OR NOT height EQUAL size)
    message(FATAL_ERROR "${icon} is no ${size}x${size} PNG (${signature}, ${width}x${height})")
  endif()
endforeach()
