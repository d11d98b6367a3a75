#pragma once
// The local certificate authority of the cloud server. On first start it creates, in the data
// folder, a CA (ca.pem, ca-key.pem) and a server certificate signed by it (server.pem,
// server-key.pem) whose subject alternative names are exactly the given host names plus
// 127.0.0.1. The server certificate is made again when the host list changes or it has expired;
// the CA stays, so clients that trust ca.pem keep working.

#include <filesystem>
#include <string>
#include <vector>

namespace tarvo::server {

struct LocalCaFiles {
    std::filesystem::path caCert, caKey, serverCert, serverKey;
};

// False with the reason in error when a file cannot be made or read.
bool ensureLocalCa(const std::filesystem::path& dir, const std::vector<std::string>& hosts, LocalCaFiles& files,
                   std::string& error);

}  // namespace tarvo::server
