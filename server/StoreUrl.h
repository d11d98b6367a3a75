#pragma once
// The back ends named by the server's options: --db sqlite:PATH | postgresql://... and
// --rank redis://... (none: an in-memory rank index).

#include "CloudStore.h"
#include "RankIndex.h"

#include <memory>
#include <string>

namespace tarvo::server {

// Opens the store a URL names; null with the reason in error (the URL in it without a password).
std::unique_ptr<CloudStore> openStore(const std::string& url, std::string& error);
// Opens the rank index a URL names (empty: in memory); null with the reason in error.
std::unique_ptr<RankIndex> openRankIndex(const std::string& url, std::string& error);
// The URL with any password replaced by "***", for logs and messages.
std::string withoutPassword(const std::string& url);

}  // namespace tarvo::server
