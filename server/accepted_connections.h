#pragma once
// Ending the connections a stopped server still holds open. The HTTP library's request
// threads wait on an idle keep-alive connection until the client sends again or the
// keep-alive time runs out, and a stop waits for those threads.
namespace tivrel::server {

/// Shuts the reading side of every connection this process accepted on `port`: a thread
/// waiting for the next request on one returns at once, while an answer being written still
/// goes out. Call once the server has stopped listening.
void endAcceptedConnections(int port);

}  // namespace tivrel::server
