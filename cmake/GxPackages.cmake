# Every Debian package the build uses, each found once here (tools/packages.txt installs them).
# Targets link the imported target of what they use; a package's headers alone are reached
# through its *_INCLUDE_DIRS variable.
find_package(PkgConfig REQUIRED)

function(gx_find_package name)
  pkg_check_modules(${name} REQUIRED IMPORTED_TARGET GLOBAL ${ARGN})
  # The variables of the find, for the few targets that take only the headers.
  set(${name}_INCLUDE_DIRS ${${name}_INCLUDE_DIRS} PARENT_SCOPE)
endfunction()

# window, GL and audio
gx_find_package(GX_SDL2 sdl2)
gx_find_package(GX_SDL2_MIXER SDL2_mixer)
gx_find_package(GX_GL egl glesv2)
gx_find_package(GX_VORBISFILE vorbisfile)
# images, fonts, files
gx_find_package(GX_PNG libpng)
gx_find_package(GX_JPEG libjpeg)
gx_find_package(GX_TIFF libtiff-4)
gx_find_package(GX_WEBP libwebp)
gx_find_package(GX_FREETYPE freetype2)
gx_find_package(GX_FONTCONFIG fontconfig)
gx_find_package(GX_ZLIB zlib)
gx_find_package(GX_MINIZIP minizip)
gx_find_package(GX_PLIST libplist-2.0)
# the game: its state and its creatures' bodies
gx_find_package(GX_SQLITE sqlite3)
gx_find_package(GX_BOX2D box2d)
# the desktop's movie player and downloads (loaded at run time; the tests and the movie tool link them)
gx_find_package(GX_LIBAV libavformat libavcodec libavutil libswscale libswresample)
gx_find_package(GX_CURL libcurl)
# the tools that make the resources: pictures from SVG, Ogg Vorbis sounds
gx_find_package(GX_RSVG librsvg-2.0 cairo)
gx_find_package(GX_VORBISENC vorbisenc vorbis ogg)
