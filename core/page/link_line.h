#pragma once
// The page's link line, described once: its pieces in order, and how each
// form of the series writes each one. Every writer of the lines and the
// exact size of a page come from this one table.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/page/page_format.h"
#include "core/text.h"

namespace marbelo {

struct PageNumbers;

// The forms a numbered series is written in: the table's columns.
enum class LineForm {
  WindowPage,       // the window's page: the texts as typed (Windows-1251), nothing escaped
  CommandLinePage,  // the command line's page: the address as an href, the link's text escaped
  CommandLineList,  // the command line's list: the plain addresses, one a line
};

// What stands in a piece of the line.
enum class LineInput { None, Folder, Number, Extension };

// How a form writes a piece.
enum class PieceWriting {
  Fixed,    // the piece's own text
  AsTyped,  // the input's bytes as given
  Href,     // percent-encoded, "&" as "&amp;" (HrefText), so a browser follows the list's very address
  Percent,  // percent-encoded (PercentEncoded)
  Number,   // the number, padded to the pad width
  Shown,    // the input's part of the link's text (LinkText), escaped (HtmlText)
  Left,     // not written in this form
};

struct LinePiece {
  TextView Fixed;   // a Fixed piece's text
  LineInput Input;  // what stands in the piece otherwise
  PieceWriting Window, Page, List;
};

// One row a piece: `<a href="` folder number extension `">` (the link's
// text) `</a><br>`, where the window's link shows the number and the
// extension as typed.
inline constexpr LinePiece kLinkLine[] = {
    // clang-format off
    // text         input                  window                  page                   list
    {kLinkOpen,   LineInput::None,      PieceWriting::Fixed,   PieceWriting::Fixed,   PieceWriting::Left},
    {{},          LineInput::Folder,    PieceWriting::AsTyped, PieceWriting::Href,    PieceWriting::Percent},
    {{},          LineInput::Number,    PieceWriting::Number,  PieceWriting::Number,  PieceWriting::Number},
    {{},          LineInput::Extension, PieceWriting::AsTyped, PieceWriting::Href,    PieceWriting::Percent},
    {kLinkMiddle, LineInput::None,      PieceWriting::Fixed,   PieceWriting::Fixed,   PieceWriting::Left},
    {{},          LineInput::Folder,    PieceWriting::Left,    PieceWriting::Shown,   PieceWriting::Left},
    {{},          LineInput::Number,    PieceWriting::Number,  PieceWriting::Shown,   PieceWriting::Left},
    {{},          LineInput::Extension, PieceWriting::AsTyped, PieceWriting::Shown,   PieceWriting::Left},
    {kLinkClose,  LineInput::None,      PieceWriting::Fixed,   PieceWriting::Fixed,   PieceWriting::Left},
    // clang-format on
};

// A page's lines before and after its link lines; a list has none.
inline constexpr TextView kFrameBefore[] = {kTitleLine, kBodyLine};
inline constexpr TextView kFrameAfter[] = {kCloseParagraphLine, kCloseBodyLine};

// What the command line's link shows of its address (PieceWriting::Shown).
enum class LinkText {
  NumberAndExtension,  // as the window's link: the number and the extension
  LastPathSegment,     // the address's last path segment, as a browser names the file
};

// The command line's two forms.
enum class CommandLineForm { Page, List };

// A line laid for a form: the texts around its number places, one more
// than there are places.
struct LaidLine {
  std::vector<Text> Around;
  bool Framed = false;  // a page, with the frame's lines around the link lines

  std::size_t Places() const noexcept { return Around.size() - 1; }
};

template <typename CodedText>
struct PageRequestOf;
struct Cp1251Code;
struct Utf8Code;
template <typename Code>
class CodedText;

// The line of the window's page: its folder and extension as typed.
LaidLine LayLine(const PageRequestOf<CodedText<Cp1251Code>>& request);
// The line of the command line's page or list, its texts in UTF-8.
LaidLine LayLine(const PageRequestOf<CodedText<Utf8Code>>& request, LinkText shows, CommandLineForm form);

// The line of an address with no number in it (a glob's, UTF-8): the
// table's pieces but the number's, the address standing in the folder's place.
void AppendAddressLine(Text& out, TextView address, CommandLineForm form);

bool IsPage(CommandLineForm form) noexcept;

// The exact size in bytes of the series `line` makes for `numbers`, each
// line followed by `lineEnd`, the frame's lines included; nothing when it
// does not fit in 64 bits.
std::optional<std::uint64_t> SeriesByteCount(const LaidLine& line, const PageNumbers& numbers, TextView lineEnd);

}  // namespace marbelo
