// What a screen density gives the window: its fonts at the density's share
// of their design height, the layout's scale from their real text height,
// and the glyphs drawn nearest to the scaled design size.
#include <windows.h>

#include <gtest/gtest.h>

#include "resources/resource_ids.h"
#include "win32/handles.h"
#include "window/layout/form_density.h"

namespace marbelo::test {
namespace {

int TextHeightOf(HFONT font) {
  win::WindowDc dc(nullptr);
  win::SelectScope select(dc.get(), font);
  TEXTMETRICW metrics{};
  ::GetTextMetricsW(dc.get(), &metrics);
  return metrics.tmHeight;
}

TEST(FormDensity, FontsTakeTheDensitysShareAndTheLayoutTheirTextHeightOverThirteen) {
  struct Case {
    UINT dpi;
    int fontHeight;  // -11 pixels, 8 points at 96
    int textHeight;  // what Wine's Tahoma measures at that height
    int clientWidth;
    int glyphSize, closeGlyph, minimizeGlyph;
  };
  const Case cases[] = {
      {96, -11, 13, 488, 15, IDB_GLYPH_CLOSE(15), IDB_GLYPH_MINIMIZE(15)},
      {120, -14, 17, 638, 19, IDB_GLYPH_CLOSE(19), IDB_GLYPH_MINIMIZE(19)},
      {144, -17, 21, 788, 23, IDB_GLYPH_CLOSE(23), IDB_GLYPH_MINIMIZE(23)},
      {192, -22, 27, 1014, 30, IDB_GLYPH_CLOSE(30), IDB_GLYPH_MINIMIZE(30)},
  };
  for (const Case& c : cases) {
    const win::FormDensity density(c.dpi);
    EXPECT_EQ(density.FontHeight(), c.fontHeight) << c.dpi;
    EXPECT_EQ(TextHeightOf(density.Font()), c.textHeight) << c.dpi;
    EXPECT_EQ(density.Scale().TextHeight(), c.textHeight) << c.dpi;
    EXPECT_EQ(density.Edge(488), c.clientWidth) << c.dpi;
    LOGFONTW bold{};
    ::GetObjectW(density.BoldFont(), sizeof bold, &bold);
    EXPECT_EQ(bold.lfHeight, c.fontHeight) << c.dpi;
    EXPECT_EQ(bold.lfWeight, FW_BOLD) << c.dpi;
    EXPECT_EQ(density.GlyphSize(), c.glyphSize) << c.dpi;
    EXPECT_EQ(density.CloseGlyph(), c.closeGlyph) << c.dpi;
    EXPECT_EQ(density.MinimizeGlyph(), c.minimizeGlyph) << c.dpi;
  }
}

}  // namespace
}  // namespace marbelo::test
