// tarvo-server: the local cloud API of the game, over HTTPS on one machine. The options are the
// table of ServerMain::readOptions (tarvo-server --help prints it).
// The defaults come from the game's "cloud" settings (data/settings.json with the user's
// override); the data folder defaults to <user folder>/server. --port 0 picks a free port.
// On start it prints "tarvo-server listening on https://ADDR:PORT" and then one line per request.
// SIGTERM or SIGINT stops it cleanly: no new connections, the requests under way answered (at
// most 5 s), the store closed, "tarvo-server stopped", exit status 0.

#include "ServerMain.h"

int main(int argc, char** argv) { return tarvo::server::ServerMain().run(argc, argv); }
