// A screen reads the save record: allowed.
#include "progress/PlayerData.h"

int probe() { return tarvo::PlayerData::data->gold; }
