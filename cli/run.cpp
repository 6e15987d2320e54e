#include "run.h"

#include <new>
#include <string>
#include <vector>

#include "arguments.h"
#include "glob_pattern.h"
#include "messages.h"
#include "core/errors.h"
#include "core/page/page_request.h"
#include "core/page/page_format.h"
#include "core/page_file/native_path.h"
#include "core/page/series_writer.h"
#include "core/page/stream_lines.h"
#include "command_line_page.h"
#include "progress_bar.h"
#include "usage_text.h"
#include "resources/version.h"

namespace marbelo::cli {
namespace {

void Report(Streams& streams, std::string_view message) {
  streams.WriteErr(std::string(kProgramName) + ": " + std::string(message) + "\n");
}

class StandardOutputSink final : public ByteSink {
 public:
  explicit StandardOutputSink(Streams& streams) : streams_(streams) {}
  void Write(std::string_view bytes) override { streams_.WriteOut(bytes); }

 private:
  Streams& streams_;
};

// The file a page or a list goes to: a list is no page and keeps its name;
// a page file takes the page file's rule (PageFilePath) on its name alone,
// the path's last part, as a command line's path names its folders
// whatever dots they have (-o ./pics and -o my.d/pics get ".htm").
NativePath OutputPath(const RunRequest& request, PageFileStore& store) {
  const NativePath& given = *request.Output;
  if (request.List) return given;
  const NativePath name(NameOf(given));
  return given + PageFilePath(name, store.KindOf(given)).substr(name.size());
}

// The page's or list's bytes go out as `write` makes them: into the file,
// which is replaced only when they are all there, or to standard output.
// Gives what the new file could not keep of the old one.
std::vector<std::string> WriteOutput(const RunRequest& request, Streams& streams, PageFileStore& store,
                                     const std::function<void(ByteSink&)>& write) {
  if (request.Output) return StreamPageFile(OutputPath(request, store), store, write);
  StandardOutputSink out(streams);
  write(out);
  return {};
}

// The lines `make` makes, streamed out with the page's or the list's line end.
std::vector<std::string> WriteLines(const RunRequest& request, Streams& streams, PageFileStore& store,
                                    const std::function<void(StreamLines&)>& make) {
  return WriteOutput(request, streams, store, [&](ByteSink& sink) {
    StreamLines lines(sink, request.List && !request.Crlf ? kListLineEnd : kPageLineEnd);
    make(lines);
    lines.Flush();
  });
}

// What a run asks of the systems it runs on, besides its streams and files.
struct Services {
  const HostAscii& Hosts;
  const ProbeMaker& Probes;
  Waiter& Waiting;
};

void WritePageOrList(const RunRequest& request, Streams& streams, PageFileStore& store, const Services& services) {
  // A bar on the terminal the lines themselves go to would only come between them.
  ProgressBar::Draw draw;
  if (!request.Quiet && streams.ErrIsTerminal() && (request.Output || !streams.OutIsTerminal())) {
    draw = [&streams](std::string_view bar) { streams.WriteErr(bar); };
  }
  ProgressBar progress(std::move(draw));

  if (!request.Quiet) {
    for (const std::string& note : request.Notes) Report(streams, note);
  }
  // Every failure of the pattern or the numbers comes before the output is touched.
  const CommandLineForm form = request.List ? CommandLineForm::List : CommandLineForm::Page;
  std::vector<std::string> notKept;
  if (request.Glob) {
    const UrlGlob glob = ReadGlobPattern(*request.Glob);
    notKept =
        WriteLines(request, streams, store, [&](StreamLines& lines) { WriteGlobSeries(lines, glob, form, progress); });
  } else {
    CommandLinePage page = ResolvePage(request, services.Hosts);
    if (request.FindLast) RefuseAnAddressOffTheWeb(page);
    // Said before the numbers are read, so that a refused range has its explanation before it.
    if (!request.Quiet) {
      for (const std::string& note : page.Notes) Report(streams, note);
    }
    // The last number found is the one typed, read as it is.
    if (request.FindLast) {
      page.Request.Last = FindLast(page, *request.FindLast, services.Probes, services.Waiting, streams, request.Quiet);
    }
    const PageNumbers numbers = ReadNumbers(page, progress);
    // Addresses every client follows, the same in a list and in a page's
    // hrefs, and link texts any browser shows.
    const LaidLine line =
        LayLine(page.Request, page.ShowsLastSegment ? LinkText::LastPathSegment : LinkText::NumberAndExtension, form);
    notKept =
        WriteLines(request, streams, store, [&](StreamLines& lines) { WriteSeries(lines, line, numbers, progress); });
  }
  progress.Finish();
  if (!request.Quiet) {
    for (const std::string& line : notKept) Report(streams, line);
  }
}

// The window's words, the system's reason, and what the failure left.
std::string WriteErrorMessage(const EWriteError& failure) {
  std::string message = failure.Message();
  if (failure.Cause()) message += ": " + std::string(WithoutClosingStop(failure.Cause().message()));
  switch (failure.WhatIsLeft()) {
    case EWriteError::Left::EarlierPage: break;
    case EWriteError::Left::IncompletePage:
      message += "; \"" + failure.Page() + "\" is now incomplete (" + std::string(kWrittenInPlace) + ")";
      break;
    case EWriteError::Left::IncompleteNewFile:
      message += "; \"" + failure.Page() +
                 "\" is now incomplete (it names nothing yet, so the file it names was made and written in place)";
      break;
    case EWriteError::Left::UnflushedNewPage:
      message += "; \"" + failure.Page() +
                 "\" holds the new page, but a crash may still undo that (its folder could not be flushed to the disk)";
      break;
  }
  return message;
}

}  // namespace

int RunMarbeloPage(const std::vector<NativeString>& arguments, Streams& streams, PageFileStore& store,
                   const HostAscii& hosts, const ProbeMaker& probes, Waiter& waiter) {
  try {
    const Command command = ParseArguments(arguments);
    if (const auto* usage = std::get_if<UsageError>(&command)) {
      Report(streams, usage->Problem);
      return kWrongUsage;
    }
    if (std::holds_alternative<ShowHelp>(command)) {
      streams.WriteOut(UsageText(kThisSystem));
    } else if (std::holds_alternative<ShowVersion>(command)) {
      streams.WriteOut(std::string(kProgramName) + " " MARBELO_VERSION_TEXT "\n");
    } else {
      WritePageOrList(std::get<RunRequest>(command), streams, store, Services{hosts, probes, waiter});
    }
    return kDone;
  } catch (const OutputClosed&) {
    return kOutputClosed;
  } catch (const EWriteError& failure) {
    // A pipe or standard output given as the output file, closed by its reader.
    if (IsClosedByItsReader(failure.Cause())) return kOutputClosed;
    Report(streams, WriteErrorMessage(failure));
  } catch (const EFCreateError& refusal) {
    Report(streams, refusal.Message());
    if (!refusal.LeftTemporary().empty()) {
      Report(streams, "the temporary file \"" + refusal.LeftTemporary() +
                          "\" is left, as its folder would not let it go; the next save there takes it away");
    }
  } catch (const BadPattern& refusal) {
    Report(streams, refusal.Message());
    return kWrongUsage;
  } catch (const NotAWebAddress& refusal) {
    Report(streams, refusal.Message());
    return kWrongUsage;
  } catch (const Error& error) {
    Report(streams, error.Message());
  } catch (const std::bad_alloc&) {
    Report(streams, EOutOfMemory().Message());
  } catch (const std::exception& failure) {
    Report(streams, failure.what());
  }
  return kFailure;
}

}  // namespace marbelo::cli
