// A screen and the save record: it reads it; a write (PROBE_WRITE) does not build, the record
// changes only through progress/.
#include "progress/PlayerData.h"

#ifdef PROBE_WRITE
void probe() { tarvo::PlayerData::data->gold = 1000; }
#else
int probe() { return tarvo::PlayerData::data->gold; }
#endif
