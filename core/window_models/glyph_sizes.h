/* The sizes, in pixels, that the title-strip glyphs are drawn at: for 100,
   125, 150 and 200 per cent, the first the design's at 96 pixels per inch.
   A picture is never stretched. The one list of them: the window's density
   code and the resource script include it, CMake and
   resources/draw_glyphs.py read it as text. Plain macros only: windres
   preprocesses this as C. MARBELO_GLYPH_SIZES(X) gives X(size) for each. */
#ifndef MARBELO_CORE_GLYPH_SIZES_H
#define MARBELO_CORE_GLYPH_SIZES_H

#define MARBELO_GLYPH_SIZES(X) X(15) X(19) X(23) X(30)

#endif
