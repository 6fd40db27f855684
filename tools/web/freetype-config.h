/* FreeType as the web game uses it, put before every FreeType source by tools/build-web.sh:
   TrueType fonts (our own subsets, which carry no hinting instructions and so are drawn with
   the auto-hinter), rendered anti-aliased. Every other driver, renderer and option is left out
   of the download. */
#define FT_CONFIG_MODULES_H "freetype-modules.h"
#define FT_CONFIG_OPTIONS_H "freetype-options.h"
