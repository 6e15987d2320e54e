#pragma once
#include <windows.h>

#include "core/window_models/layout_scale.h"
#include "win32/handles.h"

namespace marbelo::win {

// What the main window needs at one screen density: the form fonts at the
// density's share of their design height, the layout's scale from the text
// height those fonts really have, and the glyph pictures drawn for it.
class FormDensity {
 public:
  // The form font's height at 96 pixels per inch: 8 points.
  static constexpr int kDesignFontHeight = -11;

  // Not made for a screen yet: the design's numbers and no fonts, so that a
  // window holds one before it knows its density without making fonts twice.
  FormDensity() = default;
  explicit FormDensity(UINT dpi);

  UINT Dpi() const noexcept { return dpi_; }
  const LayoutScale& Scale() const noexcept { return scale_; }
  HFONT Font() const noexcept { return font_.get(); }
  HFONT BoldFont() const noexcept { return boldFont_.get(); }
  int FontHeight() const noexcept { return fontHeight_; }

  // A place of the design, relative to the same parent, at this density.
  int Edge(int designCoordinate) const noexcept { return scale_.Edge(designCoordinate); }

  // The glyphs drawn nearest to the scaled design size: their size and resource ids.
  int GlyphSize() const noexcept { return glyphSize_; }
  int CloseGlyph() const noexcept;
  int MinimizeGlyph() const noexcept;

 private:
  UINT dpi_ = kDesignDpi;
  int fontHeight_ = kDesignFontHeight;
  UniqueFont font_;
  UniqueFont boldFont_;
  LayoutScale scale_;
  int glyphSize_ = kDesignGlyphSize;
};

}  // namespace marbelo::win
