#pragma once

typedef struct _jack_client jack_client_t;

namespace sw {

// Connects two JACK ports by their full names. A connection that is already there (a
// patchbay or session manager often makes it the moment a port appears) counts as made.
bool connectJackPorts(jack_client_t* client, const char* source, const char* destination);

} // namespace sw
