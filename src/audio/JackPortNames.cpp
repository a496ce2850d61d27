/*
 * Gives the ports of a running JACK stream readable names from outside, through a short-lived
 * second client. It lists the output ports whose names fit the client name and the library's
 * prefix, settles on one owning client, renames at most two of its ports and closes again. The
 * stream must already have its ports when this runs, or nothing matches.
 */
#include "audio/JackPortNames.h"

#include <jack/jack.h>

#include <algorithm>
#include <vector>

namespace sw {

namespace {
    constexpr const char* kLibraryPortPrefix = "outport ";

    // Without the backslashes a client name such as "a.b" would also match "axb", as JACK reads
    // the pattern as a regular expression.
    std::string escapedForPattern(const std::string& text)
    {
        std::string out;
        for (const char c : text) {
            if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos)
                out += '\\';
            out += c;
        }
        return out;
    }

    // Cuts at the last colon, so a client name that itself contains colons stays whole.
    std::string clientOf(const std::string& port)
    {
        return port.substr(0, port.rfind(':'));
    }
} // namespace

void nameJackOutputPorts(const std::string& clientName, unsigned channels)
{
    jack_client_t* client = jack_client_open(clientName.c_str(), JackNoStartServer, nullptr);
    if (!client)
        return;
    // For "Slicewright" this matches "Slicewright:outport 0" and "Slicewright-01:outport 0", but
    // not a port already renamed to "left".
    std::string pattern = "^";
    pattern += escapedForPattern(clientName);
    pattern += "(-[0-9]+)?:";
    pattern += kLibraryPortPrefix;
    pattern += "[0-9]+$";
    std::vector<std::string> names;
    if (const char** ports
        = jack_get_ports(client, pattern.c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput)) {
        for (int i = 0; ports[i]; ++i)
            names.emplace_back(ports[i]);
        jack_free(ports);
    }
    // The stream's ports are the ones still carrying the library's names; were there two
    // such clients, the one with the exact name is ours.
    std::sort(names.begin(), names.end());
    const auto exact = std::find_if(names.begin(), names.end(),
        [&](const std::string& n) { return clientOf(n) == clientName; });
    const std::string owner = exact != names.end() ? clientName
        : names.empty()                            ? std::string()
                                                   : clientOf(names.front());
    std::erase_if(names, [&](const std::string& n) { return clientOf(n) != owner; });
    static constexpr const char* kStereo[] = { "left", "right" };
    for (std::size_t k = 0; k < names.size() && k < 2; ++k) {
        jack_port_t* port = jack_port_by_name(client, names[k].c_str());
        // The port can vanish between the listing and this lookup, which then gives null.
        if (port)
            jack_port_rename(client, port, channels == 1 ? "mono" : kStereo[k]);
    }
    jack_client_close(client);
}

} // namespace sw
