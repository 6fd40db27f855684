/*
 * Decides which URLs may leave the program and hands the accepted ones to the opener.
 * openUrlTracked moves itself to the main thread if needed, takes the current engine's settings,
 * has desktopAddressFor check or rewrite the URL, and launches the opener with the result. A
 * refusal at any step becomes a failed task whose message says why.
 */
#include "platform/desktop/app_info/url_opening.h"

#include <algorithm>
#include <cctype>

#include "platform/desktop/app_info/program_launch.h"
#include "platform/engine/engine_core.h"
#include "platform/log.h"

namespace tivrel::appinfo::desktop {
namespace {

constexpr std::string_view kStoreLinkPrefix = "market://details?id=";

// How the links an engine opens reach the desktop, kept in its services.
struct UrlOpening {
  std::string opener = "xdg-open";
  std::string storeWebHost;
};

// The current engine's settings; the defaults where there is none.
UrlOpening currentUrlOpening() {
  // Without an engine the store host is empty, so store links are refused while web addresses
  // still open.
  return Engine::exists() ? Engine::current().services().kept<UrlOpening>() : UrlOpening{};
}

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return text;
}

bool printable(const std::string& text) {
  // Rejects the space, the control characters below it and DEL; bytes above 0x7f pass, so UTF-8
  // text is accepted.
  return std::all_of(text.begin(), text.end(),
                     [](unsigned char c) { return c > 0x20 && c != 0x7f; });
}

bool isAppId(std::string_view id) {
  // Keeping to letters, digits, dots and underscores means an id cannot add another query
  // parameter: "a.b_1" passes, "a&b" does not.
  return !id.empty() && std::all_of(id.begin(), id.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '.' || c == '_';
  });
}

Result<std::string> storePageFor(const std::string& url, const std::string& storeWebHost) {
  if (url.rfind(kStoreLinkPrefix, 0) != 0 ||
      !isAppId(std::string_view(url).substr(kStoreLinkPrefix.size())))
    return Error{"not a store link to an app's page: " + url};
  if (storeWebHost.empty()) return Error{"no store web page is set for " + url};
  return "https://" + storeWebHost +
         "/store/apps/details?id=" + url.substr(kStoreLinkPrefix.size());
}

}  // namespace

void setOpenerProgram(Engine& engine, std::string program) {
  engine.services().kept<UrlOpening>().opener = std::move(program);
}

void setStoreWebHost(Engine& engine, std::string host) {
  engine.services().kept<UrlOpening>().storeWebHost = std::move(host);
}

Result<std::string> desktopAddressFor(const std::string& url, const std::string& storeWebHost) {
  if (!printable(url)) return Error{"a URL with spaces or control characters is not opened"};
  const size_t separator = url.find("://");
  // With no separator this takes the whole text as the scheme, which does no harm because the next
  // test refuses that case first.
  const std::string scheme = lower(url.substr(0, separator));
  if (separator == std::string::npos ||
      (scheme != "http" && scheme != "https" && scheme != "market"))
    return Error{"only http, https and market links are opened: " + url};
  if (scheme == "market") return storePageFor(url, storeWebHost);
  const size_t hostStart = separator + 3;
  // For http the separator is at 4 and the host starts at 7, so a slash at 10 gives a host of 3
  // characters. When nothing ends the host, the oversized length makes substr run to the end of
  // the text.
  const std::string host = url.substr(hostStart, url.find_first_of("/?#", hostStart) - hostStart);
  if (host.empty()) return Error{"a web address without a host: " + url};
  return url;
}

Task<int> openUrlTracked(const std::string& url) {
  if (!mainthread::isMainThread()) {
    // The caller gets this promise's task at once; the posted call runs the function again on the
    // main thread and passes its status or error message on.
    Promise<int> opened;
    mainthread::post([url, opened] {
      openUrlTracked(url).then([opened](const Result<int>& status) {
        if (status.ok())
          opened.resolve(status.value());
        else
          opened.reject(status.error().message);
      });
    });
    return opened.task();
  }
  const UrlOpening settings = currentUrlOpening();
  Result<std::string> address = desktopAddressFor(url, settings.storeWebHost);
  if (!address) {
    log::warning("[AppInfo] URL not opened: " + address.error().message);
    return Task<int>::fromError(address.error().message);
  }
  log::info("[AppInfo] opening " + address.value());
  Task<int> launch = launchProgram({settings.opener, address.value()});
  // A failed start is already in the task here, because launchProgram returns it at once. An exit
  // status, zero or not, is left to whoever holds the task.
  if (launch.done() && !launch.result().ok())
    log::warning("[AppInfo] URL not opened: " + launch.result().error().message);
  return launch;
}

}  // namespace tivrel::appinfo::desktop
