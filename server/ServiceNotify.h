#pragma once
// Tells a service manager how the server is doing (systemd's Type=notify): ready once the store is
// open and the port listens, stopping when a stop was asked. Outside a service (no NOTIFY_SOCKET in
// the environment) every call does nothing.

#include <string>

namespace tarvo::server::servicenotify {

// "READY=1" with a status line the manager shows (systemctl status).
void ready(const std::string& status);
void stopping();

}  // namespace tarvo::server::servicenotify
