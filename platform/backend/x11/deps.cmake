# The X11 backend: Xlib, MIT-SHM from Xext, ARGB cursors from Xcursor.
find_package(X11 REQUIRED)
if(NOT X11_Xext_FOUND OR NOT X11_Xcursor_FOUND)
  message(FATAL_ERROR "the X11 backend needs libxext-dev and libxcursor-dev")
endif()
target_link_libraries(platform PRIVATE X11::X11 X11::Xext X11::Xcursor)
