/*
 * Builds the main window's fonts, layout scale and glyph size for one screen density. The
 * constructor first creates the regular font in the design face at the density's height. It then
 * asks the system which face and text height that font really got, and recreates the font in the
 * fallback face when the face differs. The bold font follows whichever face was kept. The layout
 * scale comes from the density and the measured text height, and the glyph size is the drawn size
 * nearest to the scaled design size.
 */
#include "window/layout/form_density.h"

#include "resources/resource_ids.h"
#include "win32/error_text.h"

namespace marbelo::win {
namespace {

constexpr wchar_t kFontFace[] = L"MS Sans Serif";
constexpr wchar_t kFallbackFontFace[] = L"Tahoma";

// The Cyrillic character set and the Swiss family are passed so the font mapper looks for a
// sans-serif face with those letters. A null handle throws with the system's last error.
UniqueFont CreateFormFont(const wchar_t* face, int height, int weight) {
  HFONT font = ::CreateFontW(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, RUSSIAN_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, face);
  if (!font) ThrowLastError("CreateFont");
  return UniqueFont(font);
}

// The face the system gave the font, and the height of its text.
struct Measured {
  bool face;
  int textHeight;
};
// Selects the font into a device context and reads back the face name the mapper chose. The name
// is compared without regard to case. The height is 0 when the text metrics cannot be read.
Measured Measure(HFONT font, const wchar_t* face) {
  WindowDc dc(nullptr);
  SelectScope select(dc.get(), font);
  wchar_t picked[LF_FACESIZE] = {};
  ::GetTextFaceW(dc.get(), LF_FACESIZE, picked);
  TEXTMETRICW metrics{};
  const int height = ::GetTextMetricsW(dc.get(), &metrics) ? metrics.tmHeight : 0;
  return {::lstrcmpiW(picked, face) == 0, height};
}

}  // namespace

FormDensity::FormDensity(UINT dpi)
    : dpi_(dpi), fontHeight_(FontHeightForDpi(kDesignFontHeight, static_cast<int>(dpi))) {
  // Where the design face has no Cyrillic letters, a face of the same pixel size that has them.
  const wchar_t* face = kFontFace;
  font_ = CreateFormFont(face, fontHeight_, FW_NORMAL);
  Measured measured = Measure(font_.get(), face);
  // When the system substituted another face, the font is rebuilt in the fallback face and
  // measured again, so that the scale follows the fallback's real height.
  if (!measured.face) {
    face = kFallbackFontFace;
    font_ = CreateFormFont(face, fontHeight_, FW_NORMAL);
    measured = Measure(font_.get(), face);
  }
  // Made after the face is settled, so the bold and regular fonts always share one face.
  boldFont_ = CreateFormFont(face, fontHeight_, FW_BOLD);
  // The scale rests on the measured text height as well as the density, so the layout follows the
  // text the font really draws.
  scale_ = LayoutScale::At(static_cast<int>(dpi), measured.textHeight);
  glyphSize_ = NearestGlyphSize(scale_.Edge(kDesignGlyphSize));
}

int FormDensity::CloseGlyph() const noexcept { return IDB_GLYPH_CLOSE(glyphSize_); }
int FormDensity::MinimizeGlyph() const noexcept { return IDB_GLYPH_MINIMIZE(glyphSize_); }

}  // namespace marbelo::win
