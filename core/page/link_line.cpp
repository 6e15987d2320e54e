/*
 * Lays out one link line from the rows of kLinkLine in three forms, leaving a gap wherever a
 * number goes, and sizes a whole series of such lines beforehand with checked 64-bit sums. Laid
 * walks the rows, appending each row's writing of the folder, extension or fixed text to the
 * current fragment, and starts a new fragment at each number place. AppendAddressLine writes a
 * single address line with no number. SeriesByteCount adds the frames, the fixed fragments once
 * per number, and the padded number texts once per place, giving nullopt on overflow.
 */
#include "core/page/link_line.h"

#include <algorithm>
#include <limits>

#include "core/page/page_numbers.h"
#include "core/page/page_request.h"
#include "core/address/url_text.h"
#include "core/unreachable.h"

namespace marbelo {
namespace {

// Every row names a writing its input can have: a fixed text is written or
// left, a number is a number place or a part of the link's text.
constexpr bool Fits(LineInput input, PieceWriting writing) {
  // A row whose input cannot take its writing would be silently dropped by Laid; here it is named
  // instead.
  switch (writing) {
    case PieceWriting::Left: return true;
    case PieceWriting::Fixed: return input == LineInput::None;
    case PieceWriting::Number: return input == LineInput::Number;
    case PieceWriting::AsTyped:
    case PieceWriting::Href:
    case PieceWriting::Percent: return input == LineInput::Folder || input == LineInput::Extension;
    case PieceWriting::Shown: return input != LineInput::None;
  }
  NotAValueOfItsEnum();
}

constexpr bool WellFormed(std::span<const LinePiece> pieces) {
  return std::all_of(pieces.begin(), pieces.end(), [](const LinePiece& piece) {
    return Fits(piece.Input, piece.Window) && Fits(piece.Input, piece.Page) && Fits(piece.Input, piece.List);
  });
}
// Checked at compile time, so a bad row stops the build.
static_assert(WellFormed(kLinkLine), "a row of the link line gives its input a writing it cannot have");

PieceWriting WritingIn(const LinePiece& piece, LineForm form) noexcept {
  switch (form) {
    case LineForm::WindowPage: return piece.Window;
    case LineForm::CommandLinePage: return piece.Page;
    case LineForm::CommandLineList: return piece.List;
  }
  NotAValueOfItsEnum();
}

// The texts a line is made of, and what the command line's link shows.
struct LineInputs {
  TextView Folder, Extension;
  LinkText Shows = LinkText::NumberAndExtension;
};

LineForm FormOf(CommandLineForm form) noexcept {
  return form == CommandLineForm::Page ? LineForm::CommandLinePage : LineForm::CommandLineList;
}

// The link's text (PieceWriting::Shown), escaped, around its number.
struct ShownText {
  Text Folder, Extension;
  bool ShowsTheNumber = true;
};

ShownText ShownOf(const LineInputs& inputs) {
  switch (inputs.Shows) {
    // Nothing stands before the number, and the escaped extension follows it.
    case LinkText::NumberAndExtension: return {"", HtmlText(inputs.Extension), true};
    case LinkText::LastPathSegment: {
      const std::size_t slash = inputs.Extension.find('/');
      // The number stands in a folder: the last segment is the same for every link.
      if (slash != TextView::npos && slash + 1 < inputs.Extension.size()) {
        return {"", HtmlText(LastPathSegment(inputs.Extension)), false};
      }
      // The number's own segment, with the "/" after it where it is a folder ("017/").
      const TextView before = inputs.Folder.ends_with('/') ? TextView() : LastPathSegment(inputs.Folder);
      return {HtmlText(before), HtmlText(inputs.Extension), true};
    }
  }
  NotAValueOfItsEnum();
}

void AppendWritten(Text& out, TextView text, PieceWriting writing) {
  // Shown, Fixed and Number are written by the caller or leave a gap, so only the three encodings
  // append here.
  switch (writing) {
    case PieceWriting::AsTyped: out.append(text); break;
    case PieceWriting::Href: AppendHrefText(out, text); break;
    case PieceWriting::Percent: AppendPercentEncoded(out, text); break;
    case PieceWriting::Shown:
    case PieceWriting::Fixed:
    case PieceWriting::Number:
    case PieceWriting::Left: break;
  }
}

bool AddChecked(std::uint64_t& total, std::uint64_t value) {
  if (value > std::numeric_limits<std::uint64_t>::max() - total) return false;
  total += value;
  return true;
}

bool MultiplyChecked(std::uint64_t a, std::uint64_t b, std::uint64_t& product) {
  if (a != 0 && b > std::numeric_limits<std::uint64_t>::max() / a) return false;
  product = a * b;
  return true;
}

// The sum of the padded number texts' lengths for every n in [first,
// last], in bands of equal length: 0..9 (1 character), 10..99 (2), ...,
// -9..-1 (2), -99..-10 (3), ...; false when it does not fit in 64 bits.
bool NumberTextBytes(std::int64_t first, std::int64_t last, std::uint64_t width, std::uint64_t& total) {
  total = 0;
  const auto band = [&](std::int64_t low, std::int64_t high, std::uint64_t length) {
    const std::int64_t from = std::max(first, low), to = std::min(last, high);
    if (from > to) return true;
    // Counted in unsigned, so the span of a band near the int64 limits cannot overflow. The padded
    // width is never below the digits' own length: 8..12 at width 0 gives 2 + 6 = 8 bytes, and at
    // width 3 gives 15.
    const std::uint64_t count = static_cast<std::uint64_t>(to) - static_cast<std::uint64_t>(from) + 1;
    std::uint64_t bytes = 0;
    return MultiplyChecked(count, std::max(length, width), bytes) && AddChecked(total, bytes);
  };
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  std::int64_t power = 1;  // 10^(digits - 1)
  // 19 digits reach INT64_MAX; power stops at 10^18 so that it never overflows.
  for (std::uint64_t digits = 1; digits <= 19; ++digits) {
    const bool widest = digits == 19;
    const std::int64_t high = widest ? kMax : power * 10 - 1;
    if (!band(digits == 1 ? 0 : power, high, digits)) return false;
    // The negative numbers of as many digits, and a "-": down to -2^63 among the widest.
    if (!band(widest ? std::numeric_limits<std::int64_t>::min() : -high, -power, digits + 1)) return false;
    if (!widest) power *= 10;
  }
  return true;
}

LaidLine Laid(const LineInputs& inputs, LineForm form) {
  const ShownText shown = ShownOf(inputs);
  LaidLine line;
  // The list form has no frame lines, and SeriesByteCount adds none for it.
  line.Framed = form != LineForm::CommandLineList;
  // The first fragment is opened here; each number place opens one more, so there is always one
  // fragment more than there are gaps.
  line.Around.emplace_back();
  for (const LinePiece& piece : kLinkLine) {
    const PieceWriting writing = WritingIn(piece, form);
    Text& text = line.Around.back();
    switch (piece.Input) {
      case LineInput::None:
        if (writing == PieceWriting::Fixed) text.append(piece.Fixed);
        break;
      case LineInput::Number:
        // A Shown number opens a gap only when ShownOf kept the number in the link's text.
        if (writing == PieceWriting::Number || (writing == PieceWriting::Shown && shown.ShowsTheNumber)) {
          line.Around.emplace_back();
        }
        break;
      case LineInput::Folder:
        if (writing == PieceWriting::Shown) text.append(shown.Folder);
        AppendWritten(text, inputs.Folder, writing);
        break;
      case LineInput::Extension:
        if (writing == PieceWriting::Shown) text.append(shown.Extension);
        AppendWritten(text, inputs.Extension, writing);
        break;
    }
  }
  return line;
}

}  // namespace

bool IsPage(CommandLineForm form) noexcept { return form == CommandLineForm::Page; }

LaidLine LayLine(const PageRequest& request) {
  return Laid({.Folder = request.Folder.Bytes(), .Extension = request.Extension.Bytes()}, LineForm::WindowPage);
}

LaidLine LayLine(const Utf8PageRequest& request, LinkText shows, CommandLineForm form) {
  return Laid({.Folder = request.Folder.Bytes(), .Extension = request.Extension.Bytes(), .Shows = shows}, FormOf(form));
}

void AppendAddressLine(Text& out, TextView address, CommandLineForm form) {
  for (const LinePiece& piece : kLinkLine) {
    const PieceWriting writing = WritingIn(piece, FormOf(form));
    switch (piece.Input) {
      case LineInput::None:
        if (writing == PieceWriting::Fixed) out.append(piece.Fixed);
        break;
      case LineInput::Folder:
        if (writing == PieceWriting::Shown) AppendHtmlText(out, LastPathSegment(address));
        AppendWritten(out, address, writing);
        break;
      case LineInput::Number:
      case LineInput::Extension: break;
    }
  }
}

std::optional<std::uint64_t> SeriesByteCount(const LaidLine& line, const PageNumbers& numbers, TextView lineEnd) {
  std::uint64_t total = 0;
  if (line.Framed) {
    for (const TextView frame : kFrameBefore) total += frame.size() + lineEnd.size();
    for (const TextView frame : kFrameAfter) total += frame.size() + lineEnd.size();
  }
  if (numbers.Last < numbers.First) return total;
  // A count of 0 stands for every number of 64 bits, which no memory holds.
  const std::uint64_t count = static_cast<std::uint64_t>(numbers.Last) - static_cast<std::uint64_t>(numbers.First) + 1;
  if (count == 0) return std::nullopt;
  std::uint64_t fixedPerLine = lineEnd.size(), fixedBytes = 0, numberBytes = 0, placeBytes = 0;
  for (const Text& text : line.Around) {
    if (!AddChecked(fixedPerLine, text.size())) return std::nullopt;
  }
  // Fragments of 40 bytes, a line end of 2, numbers 8..12 at width 0 and one place give 42 * 5 + 8
  // = 218 bytes, plus any frames.
  if (!MultiplyChecked(fixedPerLine, count, fixedBytes) ||
      !NumberTextBytes(numbers.First, numbers.Last, numbers.PadWidth, numberBytes) ||
      !MultiplyChecked(numberBytes, line.Places(), placeBytes) || !AddChecked(total, fixedBytes) ||
      !AddChecked(total, placeBytes)) {
    return std::nullopt;
  }
  return total;
}

}  // namespace marbelo
