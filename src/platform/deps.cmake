# The platform layer is the only library that sees SDL, OpenGL, OpenAL and the media libraries.
target_link_libraries(zere_platform PRIVATE PkgConfig::SDL2 PkgConfig::X11 PkgConfig::PNG PkgConfig::JPEG PkgConfig::TIFF
  PkgConfig::ZLIB PkgConfig::FREETYPE PkgConfig::FONTCONFIG PkgConfig::VORBISFILE PkgConfig::OPUSFILE
  PkgConfig::THEORA PkgConfig::OPENAL)
target_include_directories(zere_platform PRIVATE ${FLUIDSYNTH_INCLUDE_DIRS})
