/* Resource ids shared by the resource script and the window code.
   Plain macros only: windres preprocesses this as C. */
#ifndef MARBELO_RESOURCES_RESOURCE_IDS_H
#define MARBELO_RESOURCES_RESOURCE_IDS_H

/* The title-strip glyphs, 24-bit bitmaps: every pixel of exactly the colour
   of a picture's bottom-left pixel (white, #FFFFFF, in each of them) is
   transparent. 15 x 15 at 96 pixels per inch, and drawn again at 19, 23 and
   30 pixels for 125, 150 and 200 per cent. */
#define IDB_GLYPH_CLOSE       201
#define IDB_GLYPH_MINIMIZE    202
#define IDB_GLYPH_CLOSE_19    211
#define IDB_GLYPH_MINIMIZE_19 212
#define IDB_GLYPH_CLOSE_23    221
#define IDB_GLYPH_MINIMIZE_23 222
#define IDB_GLYPH_CLOSE_30    231
#define IDB_GLYPH_MINIMIZE_30 232

/* The main icon group is named, not numbered: MAINICON. The name is not a
   macro here, since a macro MAINICON would rewrite the script's own
   resource name. C++ code loads it with this text. */
#ifndef RC_INVOKED
#define MARBELO_MAIN_ICON_NAME L"MAINICON"
#endif

#endif
