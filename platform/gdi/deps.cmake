# Text through FreeType with fonts found by fontconfig; PNG files through libpng.
find_package(Freetype REQUIRED)
find_package(Fontconfig REQUIRED)
find_package(PNG REQUIRED)
target_link_libraries(platform PRIVATE Freetype::Freetype Fontconfig::Fontconfig PNG::PNG)
