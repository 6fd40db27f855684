#pragma once
// The scripts a page carries inside itself, as Content-Security-Policy sources: the policy
// refuses inline code, so a page's own inline scripts and event-handler attributes are let
// run by their hashes, and any script put into the page later (an injection) is still refused.
#include <string>
#include <string_view>
#include <vector>

namespace tivrel::server {

/// The CSP sources of a page's inline code: "'sha256-…'" of the text of each <script> element
/// without a src, then, when the page has event-handler attributes (onclick="…"), the hashes of
/// their values and "'unsafe-hashes'". Empty when the page has neither.
std::vector<std::string> inlineScriptSources(std::string_view html);

}  // namespace tivrel::server
