/*
 * Makes a JACK connection, taking EEXIST as success and other nonzero results as failure.
 */
#include "sampler/JackConnection.h"

#include <jack/jack.h>

#include <cerrno>

namespace sw {

bool connectJackPorts(jack_client_t* client, const char* source, const char* destination)
{
    const int result = jack_connect(client, source, destination);
    return result == 0 || result == EEXIST;
}

} // namespace sw
