/*
 * Both calls pass 0 so sd_notify keeps NOTIFY_SOCKET in the environment, leaving stopping usable
 * after ready.
 */
#include "ServiceNotify.h"

#include <systemd/sd-daemon.h>

namespace tarvo::server::servicenotify {

void ready(const std::string& status) {
    const std::string message = "READY=1\nSTATUS=" + status;
    sd_notify(0, message.c_str());
}

void stopping() { sd_notify(0, "STOPPING=1"); }

}  // namespace tarvo::server::servicenotify
