#pragma once
// The game's service as the shell sees it: whether it runs inside this program (then it is
// reached without any network), and the files of its own that it found damaged at start.
// The program sets both before the first scene loads; read on the main thread. In the browser
// the service is always the page's own server: never in process, no damaged files.
#include <string>
#include <vector>

namespace tivrel::service {

/// A damaged file of the service, renamed aside at start.
struct DamagedFile {
  std::string path;    // the file as it was named
  std::string keptAs;  // where the damaged file now is; empty when it could not be moved
};

/// Whether the service runs inside this program; false (a remote service) unless set.
bool inProcess();
void setInProcess(bool inProcess);

/// The service's damaged files found at this start, in the order found.
const std::vector<DamagedFile>& damagedFiles();
void setDamagedFiles(std::vector<DamagedFile> files);

}  // namespace tivrel::service
