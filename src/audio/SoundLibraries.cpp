/*
 * Gives JACK and ALSA message handlers that do nothing.
 */
#include "audio/SoundLibraries.h"

#include <cstdarg> // before the ALSA header, which uses va_list

#include <alsa/error.h>
#include <jack/jack.h>

#include <mutex>

namespace sw {

namespace {
    void ignoreJackMessage(const char*) { }
    void ignoreAlsaMessage(const char*, int, const char*, int, const char*, ...) { }
} // namespace

void quietSoundLibraries()
{
    // If two threads arrive together, call_once makes the second wait until the handlers are in
    // place.
    static std::once_flag once;
    std::call_once(once, [] {
        jack_set_error_function(&ignoreJackMessage);
        jack_set_info_function(&ignoreJackMessage);
        snd_lib_error_set_handler(&ignoreAlsaMessage);
    });
}

} // namespace sw
