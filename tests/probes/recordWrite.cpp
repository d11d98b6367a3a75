// A screen writes the save record directly: refused, the record changes only through progress/.
#include "progress/PlayerData.h"

void probe() { tarvo::PlayerData::data->gold = 1000; }
