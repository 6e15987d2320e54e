/* Resource ids shared by the resource script and the window code.
   Plain macros only: windres preprocesses this as C. */
#ifndef MARBELO_RESOURCES_RESOURCE_IDS_H
#define MARBELO_RESOURCES_RESOURCE_IDS_H

/* The title-strip glyphs, 24-bit bitmaps of `size` x `size` pixels, one
   close and one minimize picture for each size of MARBELO_GLYPH_SIZES
   (core/window_models/glyph_sizes.h), numbered after their size: every pixel of exactly
   the colour of a picture's bottom-left pixel (white, #FFFFFF, in each of
   them) is transparent. */
#define IDB_GLYPH_CLOSE(size) (1000 + 10 * (size) + 1)
#define IDB_GLYPH_MINIMIZE(size) (1000 + 10 * (size) + 2)

/* The main icon group is named, not numbered: MAINICON. The name is not a
   macro here, since a macro MAINICON would rewrite the script's own
   resource name. C++ code loads it with this text. */
#ifndef RC_INVOKED
#define MARBELO_MAIN_ICON_NAME L"MAINICON"
#endif

#endif
