/*
 * Loads libcurl at run time with dlopen and resolves each function it uses with dlsym into a
 * Libcurl table, which Curl() hands out. A missing library or any missing function throws Error.
 * The library handle is never closed, so the pointers stay valid for the rest of the process.
 */
#include "libcurl.h"

#include <dlfcn.h>

#include <string>

#include "core/errors.h"

namespace marbelo::posix {
namespace {

// The library's one soname on the systems it is built for.
constexpr const char* kLibrary = "libcurl.so.4";

template <typename Function>
void Find(void* library, const char* name, Function& function) {
  void* found = ::dlsym(library, name);
  // One absent function fails the whole load, so no caller ever meets a null pointer in the table.
  if (found == nullptr) throw Error(std::string("libcurl has no ") + name + ": it is older than marbelo-page needs");
  function = reinterpret_cast<Function>(found);
}

Libcurl Load() {
  // Kept for the rest of the run: its calls may come at any time.
  void* library = ::dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    // dlerror gives the loader's reason, or null when it has none.
    const char* why = ::dlerror();
    throw Error(std::string("asking a server needs libcurl (") + kLibrary +
                "), which is not there: " + (why ? why : "no reason given"));
  }
  Libcurl curl{};
  Find(library, "curl_global_init", curl.global_init);
  Find(library, "curl_easy_init", curl.easy_init);
  Find(library, "curl_easy_setopt", curl.easy_setopt);
  Find(library, "curl_easy_perform", curl.easy_perform);
  Find(library, "curl_easy_getinfo", curl.easy_getinfo);
  Find(library, "curl_easy_header", curl.easy_header);
  Find(library, "curl_easy_cleanup", curl.easy_cleanup);
  Find(library, "curl_easy_strerror", curl.easy_strerror);
  Find(library, "curl_slist_append", curl.slist_append);
  Find(library, "curl_slist_free_all", curl.slist_free_all);
  Find(library, "curl_url", curl.url);
  Find(library, "curl_url_set", curl.url_set);
  Find(library, "curl_url_get", curl.url_get);
  Find(library, "curl_url_cleanup", curl.url_cleanup);
  Find(library, "curl_free", curl.free);
  return curl;
}

}  // namespace

const Libcurl& Curl() {
  // Load runs on the first call. If it throws, the static is left uninitialised and the next call
  // tries to load again.
  static const Libcurl curl = Load();
  return curl;
}

}  // namespace marbelo::posix
