// The readers of the cloud server's answers: the three envelopes, the write confirmation and the
// save record carried inside the save-record envelope.
#include "online/Envelopes.h"
#include "platform/Log.h"
#include "progress/PlayerData.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace tarvo;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Log::setSink([](LogLevel, std::string_view) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto enter = UIEnterData::parse(body, error);
    auto page = UIMainData::parse(body, error);
    auto self = UIMainSelfData::parse(body, error);
    // The three agree on what is a JSON object.
    if (bool(enter) != bool(page) || bool(page) != bool(self)) std::abort();
    std::string why;
    const bool confirmed = ApiAnswer::confirms(body, why);
    if (confirmed && (!enter || enter->subCode != 0)) std::abort();
    if (!confirmed && why.empty()) std::abort();
    if (enter && enter->info && enter->info->data) (void)PlayerData::fromText(*enter->info->data, error);
    return 0;
}
