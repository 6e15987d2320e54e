/* Resource ids shared by the resource script and the window code.
   Plain macros only: windres preprocesses this as C. */
#ifndef MARBELO_RESOURCES_RESOURCE_IDS_H
#define MARBELO_RESOURCES_RESOURCE_IDS_H

/* 15 x 15, 24-bit glyph bitmaps; exactly white (#FFFFFF) is their
   transparent colour. */
#define IDB_GLYPH_CLOSE    201
#define IDB_GLYPH_MINIMIZE 202

/* The main icon group is named, not numbered: MAINICON. The name is not a
   macro here, since a macro MAINICON would rewrite the script's own
   resource name. C++ code loads it with this text. */
#ifndef RC_INVOKED
#define MARBELO_MAIN_ICON_NAME L"MAINICON"
#endif

#endif
