/*
 * Carries out every FileSteps call on a map of entries by path and a set of folder paths, and logs
 * each call for a test to compare. Open handles carry a path, content and attributes. Writes go to
 * the handle and also to the map entry once the handle has a name. An unnamed file therefore
 * reaches the map only through Link. Inspect follows links to their end. Two flags change which
 * calls fail, so a test can steer the save onto each of its routes.
 */
#pragma once
// File steps over a small file system held in memory, which write down each
// call made of them: the page save's one algorithm seen from outside, the
// same on every platform. Paths are ASCII, "/" between their parts.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "core/page_file/file_steps.h"
#include "tests/support/temporary_names.h"

namespace marbelo::test {

class MemoryFileSteps : public FileSteps {
 public:
  // An entry's kind decides what Inspect reports for it; regular files are created with empty
  // content and attributes.
  struct Entry {
    TargetKind kind = TargetKind::RegularFile;
    std::string content;
    std::string attributes;  // what KeepAttributes carries over
    std::string linkTo;      // a link's path, when kind is Missing and this is set
  };

  // The root is the folder path "", so OpenFolder("") succeeds from the start.
  MemoryFileSteps() { folders.insert(""); }

  // What stands where: files, devices and links by path; folders by path.
  std::map<std::string, Entry> files;
  std::set<std::string> folders;
  bool unnamedFiles = true;      // the system has files with no name (O_TMPFILE)
  bool newFilesRefused = false;  // the folder takes no new file, or lets none take another's place
  // Each call, as "Step(argument)", in order.
  std::vector<std::string> calls;

  // Each Put replaces whatever stood at the path before.
  void Put(const std::string& path, std::string content, std::string attributes = "") {
    files[path] = Entry{TargetKind::RegularFile, std::move(content), std::move(attributes), ""};
  }
  void PutDevice(const std::string& path, TargetKind kind) { files[path] = Entry{kind, "", "", ""}; }
  // A link has kind Missing and a linkTo; Inspect follows it and never reports the link's own
  // kind.
  void PutLink(const std::string& path, const std::string& to) { files[path] = Entry{TargetKind::Missing, "", "", to}; }

  std::error_code Inspect(const NativePath& path, Target& target) override {
    std::string at = Ascii(path);
    calls.push_back("Inspect(" + at + ")");
    // Follows a chain to its end: with "a" linking to "b" and "b" to "c", the path checked below
    // is "c".
    for (auto found = files.find(at); found != files.end() && !found->second.linkTo.empty(); found = files.find(at)) {
      at = found->second.linkTo;
    }
    const auto found = files.find(at);
    // Folders are checked first, so a path that is in both the folder set and the file map counts
    // as a folder.
    if (folders.count(at) != 0) {
      target = {TargetKind::Folder, PathFromAscii(at)};
    } else if (found == files.end()) {
      target = {TargetKind::Missing, PathFromAscii(at)};
    } else {
      const TargetKind kind = found->second.kind;
      // Special files and open descriptors keep the path as given rather than the resolved one;
      // only an OpenDescriptor target carries descriptor 1, and every other kind gets -1.
      const bool asGiven = kind == TargetKind::Special || kind == TargetKind::OpenDescriptor;
      target = {kind, asGiven ? path : PathFromAscii(at), kind == TargetKind::OpenDescriptor ? 1 : -1};
    }
    return {};
  }
  std::error_code OpenAsItStands(const NativePath& path, std::unique_ptr<File>& file) override {
    calls.push_back("OpenAsItStands(" + Ascii(path) + ")");
    file = std::make_unique<Open>(Ascii(path));
    // operator[] creates a regular entry when the path is missing; any entry but a Special one is
    // truncated, as opening to overwrite does.
    if (files[Ascii(path)].kind != TargetKind::Special) files[Ascii(path)].content.clear();
    return {};
  }
  std::error_code OpenDescriptor(int descriptor, std::unique_ptr<File>& file) override {
    calls.push_back("OpenDescriptor(" + std::to_string(descriptor) + ")");
    // Write skips the file map for paths that start with "fd ", so these bytes stay only in the
    // handle.
    file = std::make_unique<Open>("fd " + std::to_string(descriptor));
    return {};
  }
  std::error_code OpenFolder(const NativePath& path, std::unique_ptr<Folder>& folder) override {
    calls.push_back("OpenFolder(" + Ascii(path) + ")");
    if (folders.count(Ascii(path)) == 0) return std::make_error_code(std::errc::no_such_file_or_directory);
    folder = std::make_unique<HeldFolder>(Ascii(path));
    return {};
  }
  std::error_code CheckNewFiles(Folder&) override {
    calls.push_back("CheckNewFiles");
    return newFilesRefused ? std::make_error_code(std::errc::operation_not_permitted) : std::error_code();
  }
  void RemoveLeftTemporaries(Folder& folder) override {
    calls.push_back("RemoveLeftTemporaries(" + PathOf(folder) + ")");
  }
  std::error_code CheckReplaceable(Folder& folder, const NativePath& name) override {
    calls.push_back("CheckReplaceable(" + In(folder, name) + ")");
    return {};
  }
  std::error_code CreateUnnamed(Folder& folder, std::unique_ptr<File>& file) override {
    calls.push_back("CreateUnnamed(" + PathOf(folder) + ")");
    // Switching unnamedFiles off lets a test see the save when the system refuses unnamed files.
    if (!unnamedFiles) return std::make_error_code(std::errc::operation_not_supported);
    file = std::make_unique<Open>("");
    return {};
  }
  std::error_code CreateNew(Folder& folder, const NativePath& name, std::unique_ptr<File>& file) override {
    calls.push_back("CreateNew(" + In(folder, name) + ")");
    // Refuses a name that is already taken (for example a leftover temporary); otherwise it
    // records an empty regular entry straight away.
    if (files.count(In(folder, name)) != 0) return std::make_error_code(std::errc::file_exists);
    files[In(folder, name)] = Entry{};
    file = std::make_unique<Open>(In(folder, name));
    return {};
  }
  std::error_code OpenInPlace(Folder& folder, const NativePath& name, std::unique_ptr<File>& file) override {
    calls.push_back("OpenInPlace(" + In(folder, name) + ")");
    // Truncates the entry in place, creating it if it is missing, so a failure partway leaves a
    // partial page at the path.
    files[In(folder, name)].content.clear();
    file = std::make_unique<Open>(In(folder, name));
    return {};
  }
  std::error_code Write(File& file, std::string_view bytes) override {
    calls.push_back("Write(" + std::to_string(bytes.size()) + ")");
    Open& open = static_cast<Open&>(file);
    open.content.append(bytes);
    // An unnamed handle (empty path) holds its bytes only until Link gives it a name.
    if (!open.path.empty() && !open.path.starts_with("fd ")) files[open.path].content.append(bytes);
    return {};
  }
  std::error_code KeepAttributes(Folder& folder, const NativePath& name, File& file,
                                 std::vector<std::string>&) override {
    calls.push_back("KeepAttributes(" + In(folder, name) + ")");
    const auto old = files.find(In(folder, name));
    // Copies the old entry's attributes into the handle, or "" when no page stood there; Link
    // later carries them to the new entry.
    static_cast<Open&>(file).attributes = old == files.end() ? "" : old->second.attributes;
    return {};
  }
  std::error_code Flush(File&) override {
    calls.push_back("Flush");
    return {};
  }
  std::error_code Link(Folder& folder, File& file, const NativePath& name) override {
    calls.push_back("Link(" + In(folder, name) + ")");
    // Refuses a taken name; otherwise it names the handle, so later writes are copied into the new
    // entry as well.
    if (files.count(In(folder, name)) != 0) return std::make_error_code(std::errc::file_exists);
    Open& open = static_cast<Open&>(file);
    open.path = In(folder, name);
    files[open.path] = Entry{TargetKind::RegularFile, open.content, open.attributes, ""};
    return {};
  }
  std::error_code Keep(File&) override {
    calls.push_back("Keep");
    return {};
  }
  std::error_code Close(File&) override {
    calls.push_back("Close");
    return {};
  }
  std::error_code Replace(Folder& folder, const NativePath& from, const NativePath& to) override {
    calls.push_back("Replace(" + In(folder, from) + " -> " + In(folder, to) + ")");
    const auto moved = files.find(In(folder, from));
    if (moved == files.end()) return std::make_error_code(std::errc::no_such_file_or_directory);
    // Moves the whole entry, content and attributes included, over any entry at the destination,
    // then drops the source.
    files[In(folder, to)] = moved->second;
    files.erase(In(folder, from));
    return {};
  }
  std::error_code FlushFolder(Folder& folder) override {
    calls.push_back("FlushFolder(" + PathOf(folder) + ")");
    return {};
  }
  std::error_code Remove(Folder& folder, const NativePath& name) override {
    calls.push_back("Remove(" + In(folder, name) + ")");
    // Erasing a missing name is not an error here.
    files.erase(In(folder, name));
    return {};
  }

  // The calls with every temporary file's own name as ".tmp", so that a
  // test can write them down.
  std::vector<std::string> Calls() const {
    std::vector<std::string> plain;
    // A temporary's name can vary from run to run, so writing it as ".tmp" lets a test compare
    // against a fixed list.
    for (const std::string& call : calls) plain.push_back(test::WithTemporariesAs(call, ".tmp"));
    return plain;
  }

 private:
  struct Open final : File {
    explicit Open(std::string name) : path(std::move(name)) {}
    std::string path, content, attributes;
  };
  struct HeldFolder final : Folder {
    explicit HeldFolder(std::string name) : path(std::move(name)) {}
    std::string path;
  };

  // Copies each code unit as one char, which keeps a path unchanged only while it is ASCII.
  static std::string Ascii(const NativePath& path) { return std::string(path.begin(), path.end()); }
  // The cast holds only for folders this class handed out from OpenFolder.
  static std::string PathOf(Folder& folder) { return static_cast<HeldFolder&>(folder).path; }
  // The name is appended to the folder's path as it stands, with nothing added between them:
  // folder "" and name "list.htm" give "list.htm".
  static std::string In(Folder& folder, const NativePath& name) { return PathOf(folder) + Ascii(name); }
};

}  // namespace marbelo::test
