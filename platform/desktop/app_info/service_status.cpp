// What the program tells the shell about its service, held for the run.
#include "platform/service_status.h"

namespace tivrel::service {
namespace {

struct Status {
  bool inProcess = false;
  std::vector<DamagedFile> damaged;
};

Status& status() {
  static Status s;
  return s;
}

}  // namespace

bool inProcess() { return status().inProcess; }

void setInProcess(bool inProcess) { status().inProcess = inProcess; }

const std::vector<DamagedFile>& damagedFiles() { return status().damaged; }

void setDamagedFiles(std::vector<DamagedFile> files) { status().damaged = std::move(files); }

}  // namespace tivrel::service
