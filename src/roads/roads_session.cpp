// roads_session.cpp: the roads' flags for one call.
#include "roads/roads.h"

roads_state roads_session;

void reset_roads_session() { roads_session = roads_state{}; }
