# The 8 x 8 adapter font of code page 437 is taken from Debian's console fonts when the build is
# configured; no glyph data lives in the repository. console-data's cp865 8 x 8 font gives every
# glyph by position but the three where code page 865 differs from 437 (¢ ¥ »), which come from
# console-setup-linux's Uni2-VGA8 through its Unicode table.
# scripts/install-deps installs both packages; configuring only looks for their fonts, so that a
# build never reaches the network.

set(LECTERN_FONT_WORK "${CMAKE_BINARY_DIR}/adapter-font")
file(MAKE_DIRECTORY "${LECTERN_FONT_WORK}")

function(lectern_find_console_font out name package)
  set(installed "/usr/share/consolefonts/${name}")
  if(NOT EXISTS "${installed}")
    message(FATAL_ERROR "The adapter font is made from ${installed}, which is missing. "
      "Run scripts/install-deps (or apt-get install ${package}) and configure again.")
  endif()
  set(${out} "${installed}" PARENT_SCOPE)
endfunction()

lectern_find_console_font(LECTERN_UNI2_FONT_GZ Uni2-VGA8.psf.gz console-setup-linux)
lectern_find_console_font(LECTERN_CP865_FONT_GZ cp865-8x8.psf.gz console-data)

foreach(pair "UNI2;${LECTERN_UNI2_FONT_GZ}" "CP865;${LECTERN_CP865_FONT_GZ}")
  list(GET pair 0 key)
  list(GET pair 1 gz)
  set(psf "${LECTERN_FONT_WORK}/${key}.psf")
  if(NOT EXISTS "${psf}" OR "${gz}" IS_NEWER_THAN "${psf}")
    execute_process(COMMAND gzip -dc "${gz}" OUTPUT_FILE "${psf}" RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "Could not decompress ${gz}")
    endif()
  endif()
  set(LECTERN_${key}_FONT "${psf}")
endforeach()

# The generator shares the font importer's PSF reader.
add_executable(lectern_fontgen tools/fontgen/fontgen.cpp "${CMAKE_SOURCE_DIR}/tools/fonts/psf_font.cpp"
  "${CMAKE_SOURCE_DIR}/src/platform/cp437.cpp")
target_include_directories(lectern_fontgen PRIVATE "${CMAKE_SOURCE_DIR}/src" "${CMAKE_SOURCE_DIR}")
set(LECTERN_ADAPTER_FONT_SOURCE "${CMAKE_BINARY_DIR}/generated/adapter_font_data.cpp")
add_custom_command(
  OUTPUT "${LECTERN_ADAPTER_FONT_SOURCE}"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_BINARY_DIR}/generated"
  COMMAND lectern_fontgen "${LECTERN_UNI2_FONT}" "${LECTERN_CP865_FONT}"
          "${LECTERN_ADAPTER_FONT_SOURCE}"
  DEPENDS lectern_fontgen "${LECTERN_UNI2_FONT}" "${LECTERN_CP865_FONT}"
  COMMENT "Generating the 8 x 8 adapter font from the console fonts")
