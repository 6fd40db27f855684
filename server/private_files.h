#pragma once
// The service's files (its database, log and signing key) hold secrets such as refresh-token
// digests and download tokens: they are made mode 0600, in folders made mode 0700.
#include <string>

namespace tivrel::server {

/// Makes the folder and its missing parents, each mode 0700. A folder that already exists
/// keeps its mode; one that others may enter is reported in the log. Throws
/// std::runtime_error when a folder cannot be made.
void makePrivateFolder(const std::string& folder);
/// Creates the file mode 0600 when it is missing, and takes group and other access away from
/// one that exists. Throws std::runtime_error when neither can be done.
void makePrivateFile(const std::string& path);

}  // namespace tivrel::server
