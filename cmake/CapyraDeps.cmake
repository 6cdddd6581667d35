# Libraries the desktop-free core draws and encodes with.
find_package(PkgConfig REQUIRED)
pkg_check_modules(CAPYRA_CORE_DEPS REQUIRED IMPORTED_TARGET freetype2 fontconfig libpng zlib libjpeg libdeflate)
pkg_check_modules(CAPYRA_AGG REQUIRED IMPORTED_TARGET libagg)

# AGG's FreeType font engine is a separate static archive without a pkg-config entry; it
# needs AGG and FreeType after it on the link line, which its interface says.
find_library(CAPYRA_AGG_FONT_FREETYPE NAMES aggfontfreetype_pic aggfontfreetype REQUIRED)
add_library(capyra_agg_font_freetype STATIC IMPORTED)
set_target_properties(capyra_agg_font_freetype PROPERTIES
  IMPORTED_LOCATION ${CAPYRA_AGG_FONT_FREETYPE}
  INTERFACE_LINK_LIBRARIES "PkgConfig::CAPYRA_AGG;PkgConfig::CAPYRA_CORE_DEPS")

target_link_libraries(capyra_core PUBLIC capyra_agg_font_freetype PkgConfig::CAPYRA_AGG PkgConfig::CAPYRA_CORE_DEPS)
