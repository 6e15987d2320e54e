/*
 * Builds the manual page marbelo-page(1) as one roff string. ManualPage writes the header, then
 * the sections NAME, SYNOPSIS, DESCRIPTION, OPTIONS, EXIT STATUS, EXAMPLES and SEE ALSO, in that
 * order. The synopsis, options, exit statuses and examples come from the tables of cli/arguments.h
 * and cli/usage_text.h, and the description comes from kDescription. Prose turns kDescription's
 * light markup into paragraphs, subsections and verbatim blocks, and Verbatim writes example lines
 * without filling. Escaped handles all table text and each prose and example line, so roff never
 * reads such text as an escape or a request.
 */
#include "manual_page.h"

#include <string>
#include <string_view>

#include "cli/arguments.h"
#include "cli/usage_text.h"

namespace marbelo::cli {
namespace {

// The rules in full, in a light markup of its own: "## " starts a
// subsection, a blank line a paragraph, and lines indented by four spaces
// are a verbatim example.
constexpr std::string_view kDescription =
    R"(marbelo-page writes the page of numbered links that the Marbelo window writes, from the command line: one link for every number from the first to LAST, each pointing at folder + number + extension, or one link for every address of a --glob PATTERN. A browser opens the page; a download tool reads it, or with --list the plain addresses, one a line, and fetches the whole series.

The lines are written as they are made, through a small buffer: the first line is out at once and memory stays a few MiB whatever the range or the pad width. When the reader of standard output goes away, as head(1) does once it has its lines, marbelo-page stops at once, quietly, with exit status 141.

## The address
ADDRESS is the address of one file of the series, taken as it was pasted: the one address in the text is found as a link-detecting reader finds it. Markup that carries an address gives the address it carries ([photo](https://example.com/p/017.jpg) gives the address inside), the same address shown twice is one, and a text that holds two different addresses, or none, is refused.

What Unicode lists as white space or as default-ignorable goes from around the address (a zero-width space, the byte-order mark) and is refused inside it, named by its code point, but where IDNA itself maps it in a host. Brackets, quotes and the sentence's punctuation of every script go as the ASCII ones do; a line break inside the address is refused. An address that a redirect carries in its query is the address taken, and a defanged one (hxxps://example[.]com/...) is refused in words that say so.

Hosts are taken as clients take them: without a scheme, a numeric host or localhost gets http://, as curl and wget give it (192.168.1.10/cam/0001.jpg), any other host https://, as a browser's address bar does (example.com/p/030.jpg), and //host/... gets https:; a backslash in a web address is a slash, as browsers read it. A Windows path, in each of Windows's forms, is the file: address of what it names (D:\Scans\page_01.tif and \\?\D:\Scans\page_01.tif are file:///D:/Scans/page_01.tif, \\nas\photos\01.jpg is file://nas/photos/01.jpg); anything else without a scheme stays as written, a relative link. A host beyond ASCII is written in the ASCII form clients look it up by, UTS #46 non-transitional (xn--...). Addresses that name no file (mailto:, data:, javascript:, ...) are refused.

## The number counted
The number counted is the file name's last run of digits that counts: not its extension's (.mp3, .7z), nor one with a unit or a mark after it (1080p, @2x, 1280x720), nor a version's, a total's or a duplicate's mark (v2, 1-of-20, (1)), nor a path parameter's (;jsessionid=...). Without one, the query's number counts where its name says so (topic.php?page=2, but not cover.jpg?w=800), then a folder's; the host's, the port's, the fragment's and a %XX's digits never count. The folder is what stands before the number, the extension what follows it (https://example.com/pics/, 017, .jpg). Where nothing counts, the refusal says what was looked at and gives a --glob pattern; where the file name holds other numbers, one line on standard error says which is counted, before anything else is said.

A number copied with leading zeros keeps its length as the least number of digits (017 counts 017, 018, ...). A link's text is the address's last path segment (IMG_0017.jpg; 017/ where the address ends in a slash). Without ADDRESS the folder and the extension are empty and the first number is 0.

## Numbers
Numbers are decimal or hexadecimal ($1F, 0x1F); a negative first number is written as it is (-5), a negative last number is refused, and LAST loses the white space around it. With ADDRESS or --first, numbers go up to 9223372036854775807 (2^63 - 1), as --glob counts, and a LAST below the first is refused; without them the numbers are the window's 32-bit ones. A LAST forgotten after ADDRESS is wrong usage, and so is a LAST given before ADDRESS. "--" ends the options.

## Patterns
--glob PATTERN expands the pattern as curl(1) expands its URL globbing and writes one link, or with --list one address, for each expansion, in curl's order: [01-12] numbers zero-padded to the width of the first, [1-100:5] every fifth, [a-z] letters (from a letter to any character up to 25 further on), {one,two} a set; several of them multiply out, the rightmost changing fastest. A backslash keeps [ ] { } as they are; [] and an IPv6 address in brackets stay. A link's text is its address's last path segment. A pattern curl refuses is refused before anything is written, with "bad pattern at position N: WHAT" (N counts characters) and exit status 2; so is, on purpose, a pattern of 2^63 addresses or more, and a negative step, which curl wraps round.

## The series' end
With --find-last, LAST is asked of the server of ADDRESS, an http or https one, through the system's own HTTP client (libcurl; WinHTTP on Windows): from the first number it asks whether the next addresses exist, at first + 1, + 2, + 4, ... until one is missing, then halves between the last found and the first missing. Before a boundary is taken as the end, the --gap N numbers after it (3 by default) are asked too, and the search goes on past a gap it finds, so a deleted picture does not cut the series. The LAST found is used as if it had been typed, and one line on standard error says what was found and in how many requests ("found 0017 ... 0213 in 19 requests"); on a terminal, unless -q, a line shows the number being asked.

An address exists when HEAD answers 2xx, following up to 5 redirects within the same site; where HEAD is refused (405, 501) a GET of its first byte (Range: bytes=0-0) asks instead. 404 and 410 are missing. Any other answer (401, 403, 5xx), a name that does not resolve, a refused connection, a certificate that does not verify or a request past --timeout stops the search: one message names the address and the cause, exit status 1, and nothing is written. A 429 or 503 with Retry-After is waited for, up to 30 seconds in all. A server that answers every address, one that cannot exist too, is found out first and refused: give LAST there.

The search is polite and bounded: one connection kept alive, one request at a time, at most 2 * 63 + N + 3 requests (enough for any series counted), a User-Agent of marbelo-page/VERSION unless -A gives one, and -e, -H as curl takes them. Proxies are those the system's users set: natively http_proxy, https_proxy and no_proxy as curl reads them. TLS is always verified against the system's certificates; no option turns that off.

## Addresses written
In --list output and in a page's links, what may not stand in an address (blanks, controls, ", <, >, \, ^, `, {, |, } and every character beyond ASCII) is percent-encoded in UTF-8; "%" and all else stay, so an address already encoded is not encoded twice. In a page's links "&" is written "&amp;", so that a browser follows the very address --list writes. A page's link texts have &, < and > escaped and every character beyond ASCII as a numeric character reference, so the page is ASCII and reads right in any code page.

## Saving a page
With -o the page goes to a new file in FILE's folder, which takes FILE's place in one rename only once it is whole and on the disk, with FILE's permissions, owner and group, access list and extended attributes as far as the system lets them be kept (what is not kept is said on standard error); the folder is then flushed. A failure, a full disk, a size limit, Ctrl+C or a signal leaves the old FILE as it was and no temporary file. The new file has no name until it is whole where the file system has unnamed files (O_TMPFILE), and else a name of its own, .marbelo-XXXXXXXX.tmp, that only its owner may read.

A symbolic link is followed by the system, as for any program, so the system's protections hold (fs.protected_symlinks refuses a link another user planted in /tmp). A device, a pipe or a FIFO is written as it is; /dev/stdout, /dev/stderr and /dev/fd/N go through the open file, after whatever is there; a folder is refused. Only where the folder itself takes no new file (a read-only file system or folder, chattr +a or +i) is FILE written in place: a failure or a signal then leaves it incomplete, and marbelo-page says so.

What can be known before the first byte is refused before it, with the window's words, "Cannot create file", and the system's reason: a missing folder, a folder as the file, a page that cannot be written, a full disk. Errors are "marbelo-page: MESSAGE" on standard error, one line each, quoting the arguments as they were typed; wrong usage says what to type instead.)";

// This text is already roff with its own font escapes, so it is added as it stands. Passed through
// Escaped, each backslash would become \(rs and the escapes would print as plain text.
constexpr std::string_view kSeeAlso = R"(\fBcurl\fR(1), \fBwget\fR(1), \fBaria2c\fR(1), \fBxargs\fR(1))";

// Text as roff shows it and never reads as a request: a hyphen-minus is
// "\-" (else a hyphen, which a copied command does not take), quotes and
// the other characters that UTF-8 output would make typographic are named.
std::string Escaped(std::string_view text) {
  std::string out;
  // Works one byte at a time. The bytes of a UTF-8 sequence are all 0x80 or above, so none matches
  // a case and they pass through unchanged.
  for (const char c : text) {
    switch (c) {
      // A backslash is roff's escape character; \(rs prints one, so a Windows path such as
      // D:\Scans shows as it was typed.
      case '\\': out += "\\(rs"; break;
      case '-': out += "\\-"; break;
      case '\'': out += "\\(aq"; break;
      case '`': out += "\\(ga"; break;
      case '^': out += "\\(ha"; break;
      case '~': out += "\\(ti"; break;
      default: out += c;
    }
  }
  // A line that starts with "." would be a request.
  if (out.starts_with('.')) out.insert(0, "\\&");
  return out;
}

// Verbatim lines: no filling, no hyphenation, indented.
std::string Verbatim(std::string_view lines) {
  // .RS 4 moves the left margin in by four and .nf turns filling off, so each example line stays
  // one output line. The closing .fi and .RE undo both, in reverse order.
  std::string out = ".RS 4\n.nf\n";
  // Prose uses the same line splitter. `end` is set in the body before the increment reads it, and
  // the min covers a last line without a newline, where end equals the size. Example: "a\nb" gives
  // "a" (end 1, two bytes dropped), then "b" (end 1, one byte dropped). A trailing newline adds no
  // empty line.
  for (std::size_t end; !lines.empty(); lines.remove_prefix(std::min(end + 1, lines.size()))) {
    end = std::min(lines.find('\n'), lines.size());
    // Each line is escaped on its own, so an example line that begins with "." gets its own \&.
    out += Escaped(lines.substr(0, end)) + "\n";
  }
  return out + ".fi\n.RE\n";
}

// The light markup of kDescription as roff.
std::string Prose(std::string_view text) {
  // The description opens with .PP so its first line starts a paragraph. `example` collects
  // consecutive indented lines until a line that is not indented comes.
  std::string out = ".PP\n", example;
  // Writes the collected lines as one verbatim block and empties the collector. It runs before
  // every line that is not indented and once more at the end, so a block that ends the text is not
  // lost.
  const auto flush = [&] {
    if (example.empty()) return;
    out += Verbatim(example);
    example.clear();
  };
  for (std::size_t end; !text.empty(); text.remove_prefix(std::min(end + 1, text.size()))) {
    end = std::min(text.find('\n'), text.size());
    const std::string_view line = text.substr(0, end);
    // Exactly four spaces are removed; any deeper indentation stays in the verbatim block.
    if (line.starts_with("    ")) {
      example += std::string(line.substr(4)) + "\n";
      continue;
    }
    flush();
    // A blank line starts a new paragraph. Because flush has already run, it also ends an example,
    // so two indented runs split by a blank line become two blocks.
    if (line.empty()) {
      out += ".PP\n";
    } else if (line.starts_with("## ")) {
      // "## The address" becomes ".SS The address".
      out += ".SS " + Escaped(line.substr(3)) + "\n";
    } else {
      // Plain lines simply follow one another, and roff fills a paragraph's lines together.
      out += Escaped(line) + "\n";
    }
  }
  flush();
  return out;
}

// Builds the tag of an option's .TP entry; the line after .TP is the tag, and the text ManualPage
// adds next is the indented body. Example: short 'o', name "output" and value "FILE" give
// \fB\-o\fR, \fB\-\-output\fR \fIFILE\fR.
std::string OptionHead(const OptionSpec& option) {
  std::string head = ".TP\n";
  // A Short of 0 means the option has no short form, and only the long name is shown.
  if (option.Short != 0) head += "\\fB\\-" + std::string(1, option.Short) + "\\fR, ";
  head += "\\fB\\-\\-" + Escaped(option.Name) + "\\fR";
  // An empty Value marks an option that takes no value; a value name is set in italics.
  if (!option.Value.empty()) head += " \\fI" + Escaped(option.Value) + "\\fR";
  return head + "\n";
}

}  // namespace

std::string ManualPage(std::string_view version, std::string_view date) {
  // A line that starts with .\" is a roff comment and is not shown.
  std::string page = ".\\\" The manual of marbelo-page, made from its option table by marbelo-page-docs.\n";
  // .TH takes the title, section, date, source and manual name. The date and version are escaped
  // and quoted, so a space or hyphen in them stays inside its field: version "1.2-rc" is written
  // marbelo\-page 1.2\-rc.
  page +=
      ".TH MARBELO\\-PAGE 1 \"" + Escaped(date) + "\" \"marbelo\\-page " + Escaped(version) + "\" \"User Commands\"\n";
  // Addresses and commands are not to be split at a made-up hyphen.
  page += ".nh\n.ad l\n";
  // The " \- " between the name and the summary is the form whatis and apropos read from a NAME
  // section.
  page += ".SH NAME\nmarbelo\\-page \\- write a web page of numbered links\n";
  page += ".SH SYNOPSIS\n";
  // The bold program name and the form sit on separate input lines, which fill into one output
  // line. .br then ends that line, so each form stands on a line of its own.
  for (const std::string_view form : UsageForms()) {
    page += ".B marbelo\\-page\n" + Escaped(form) + "\n.br\n";
  }
  page += ".SH DESCRIPTION\n" + Prose(kDescription);
  page += ".SH OPTIONS\n";
  // Writes one .TP entry per table row, in table order. For a repeatable option, the repeat
  // sentence is added after the option's own manual text.
  for (const OptionSpec& option : OptionTable()) {
    page += OptionHead(option) + Escaped(option.Manual) +
            (option.Repeatable ? " It may be given more than once." : "") + "\n";
  }
  page +=
      ".PP\nShort options bundle, as \\-qo FILE and \\-qoFILE; a long option may be shortened to any beginning "
      "that names it alone (\\-\\-out, \\-\\-vers), and takes its value as \\-\\-output=FILE too.\n";
  page += ".SH \"EXIT STATUS\"\n";
  // Each exit status gets its own entry, with the code in bold as the tag and its meaning below.
  for (const ExitStatus& status : ExitStatuses()) {
    page += ".TP\n.B " + std::to_string(status.Code) + "\n" + Escaped(status.Means) + "\n";
  }
  page += ".SH EXAMPLES\n";
  for (const Example& example : Examples()) {
    // An example without a POSIX shell form is left out of the page entirely.
    if (example.Posix.empty()) continue;
    // The description ends with a colon, and the command follows as a verbatim block, so a copied
    // line is the command as typed.
    page += ".PP\n" + Escaped(example.Does) + ":\n" + Verbatim(example.Posix);
  }
  page += ".SH \"SEE ALSO\"\n" + std::string(kSeeAlso) + "\n";
  return page;
}

}  // namespace marbelo::cli
