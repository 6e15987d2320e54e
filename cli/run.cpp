#include "run.h"

#include <new>
#include <string>

#include "address_list.h"
#include "arguments.h"
#include "core/errors.h"
#include "core/link_page.h"
#include "core/page_lines.h"
#include "page_texts.h"
#include "progress_bar.h"
#include "resources/version.h"

namespace marbelo::cli {
namespace {

constexpr std::string_view kName = "marbelo-page";

// The list's file gets the page file's messages.
void SaveList(std::string_view bytes, const std::filesystem::path& path, PageFileStore& store) {
  try {
    store.WriteWholeFile(path, bytes);
  } catch (const FileCreateFailure& failure) {
    throw EFCreateError(CreateErrorMessage(path, failure.what()));
  } catch (const FileWriteFailure&) {
    throw EWriteError();
  }
}

void WritePageOrList(const PageRequest& request, Streams& streams, PageFileStore& store) {
  const PageTexts texts = ResolvePageTexts(request);
  ProgressBar::Draw draw;
  if (streams.ErrIsTerminal()) draw = [&streams](std::string_view bar) { streams.WriteErr(bar); };
  ProgressBar progress(std::move(draw));

  if (request.List) {
    const std::string list = BuildAddressList(texts.Folder, texts.First, texts.Last, texts.Zeros, texts.Extension,
                                              request.Crlf ? "\r\n" : "\n", progress);
    progress.Finish();
    if (request.Output) {
      SaveList(list, *request.Output, store);  // a list is no page: no ".htm"
    } else {
      streams.WriteOut(list);
    }
    return;
  }

  PageLines lines;
  BuildLinkPage(lines, texts.Folder, texts.First, texts.Last, texts.Zeros, texts.Extension, progress);
  progress.Finish();
  if (request.Output) {
    SavePageLines(lines, AddHtmExtension(*request.Output), store);
  } else {
    streams.WriteOut(lines.Text());
  }
}

void Report(Streams& streams, std::string_view message) {
  streams.WriteErr(std::string(kName) + ": " + std::string(message) + "\n");
}

}  // namespace

int RunMarbeloPage(const std::vector<NativeString>& arguments, Streams& streams, PageFileStore& store) {
  try {
    const Command command = ParseArguments(arguments);
    if (const auto* usage = std::get_if<UsageError>(&command)) {
      Report(streams, usage->Problem);
      streams.WriteErr("Try '" + std::string(kName) + " --help' for more information.\n");
      return kWrongUsage;
    }
    if (std::holds_alternative<ShowHelp>(command)) {
      streams.WriteOut(UsageText());
    } else if (std::holds_alternative<ShowVersion>(command)) {
      streams.WriteOut(std::string(kName) + " " MARBELO_VERSION_TEXT "\n");
    } else {
      WritePageOrList(std::get<PageRequest>(command), streams, store);
    }
    return kDone;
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
