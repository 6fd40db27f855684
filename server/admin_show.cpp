// `tivrel-server show COLLECTION ID`: prints a stored document as indented JSON.
#include <iostream>

#include "server/admin.h"

namespace tivrel::server {

// The exit code tells a script what happened: 0 for a printed document or help, 1 for a missing
// document, 2 for a wrong number of words.
int adminShowDocument(Storage& storage, const AdminArgs& args) {
  // Tested before the count, which would refuse a lone "--help".
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::cout << "usage: tivrel-server show COLLECTION ID\n"
                 "Prints the document's fields as JSON (timestamps as {\"$timestamp\": ...}).\n";
    return 0;
  }
  if (args.size() != 2) {
    std::cerr << "usage: tivrel-server show COLLECTION ID\n";
    return 2;
  }
  const auto document = storage.get(args[0], args[1]);
  if (!document) {
    std::cerr << "no document " << args[0] << "/" << args[1] << "\n";
    return 1;
  }
  std::cout << document->dump(2) << "\n";
  return 0;
}

}  // namespace tivrel::server
