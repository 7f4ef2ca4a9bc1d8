// Reaches into the engine's storage with angle brackets.
#include <db/storage/tables/KestrinBaseEngine.h>
