// The functions of libsndfile that the importer calls, defined here so that the library and
// the codecs it brings (FLAC, Vorbis, Opus, MP3) are loaded only when a file needs the decoder:
// the commands that read plain 16-bit files start without them. Each call goes to the
// library's own function, found once.
#include <sndfile.h>

#include <dlfcn.h>

#include <mutex>
#include <string>

namespace {

constexpr const char* kLibrary = "libsndfile.so.1";

struct Library {
    void* handle = nullptr;
    std::string error;
};

const Library& library()
{
    static Library lib;
    static std::once_flag once;
    std::call_once(once, [] {
        lib.handle = ::dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
        if (!lib.handle) {
            const char* reason = ::dlerror();
            lib.error = std::string("The decoder library ") + kLibrary + " cannot be loaded"
                + (reason ? std::string(": ") + reason : std::string());
        }
    });
    return lib;
}

// The library's function of that name, or null when the library is missing.
template <typename F> F* function(const char* name)
{
    const Library& lib = library();
    return lib.handle ? reinterpret_cast<F*>(::dlsym(lib.handle, name)) : nullptr;
}

} // namespace

// The calls below that find no library fail as libsndfile's own calls fail: no file, an error
// code, nothing read.
extern "C" {

SNDFILE* sf_open_virtual(SF_VIRTUAL_IO* io, int mode, SF_INFO* info, void* user)
{
    static auto* const f = function<decltype(sf_open_virtual)>("sf_open_virtual");
    return f ? f(io, mode, info, user) : nullptr;
}

int sf_close(SNDFILE* file)
{
    static auto* const f = function<decltype(sf_close)>("sf_close");
    return f ? f(file) : SF_ERR_SYSTEM;
}

int sf_command(SNDFILE* file, int command, void* data, int size)
{
    static auto* const f = function<decltype(sf_command)>("sf_command");
    return f ? f(file, command, data, size) : SF_ERR_SYSTEM;
}

int sf_error(SNDFILE* file)
{
    static auto* const f = function<decltype(sf_error)>("sf_error");
    return f ? f(file) : SF_ERR_SYSTEM;
}

const char* sf_strerror(SNDFILE* file)
{
    static auto* const f = function<decltype(sf_strerror)>("sf_strerror");
    return f ? f(file) : library().error.c_str();
}

sf_count_t sf_seek(SNDFILE* file, sf_count_t frames, int whence)
{
    static auto* const f = function<decltype(sf_seek)>("sf_seek");
    return f ? f(file, frames, whence) : -1;
}

sf_count_t sf_read_raw(SNDFILE* file, void* to, sf_count_t bytes)
{
    static auto* const f = function<decltype(sf_read_raw)>("sf_read_raw");
    return f ? f(file, to, bytes) : 0;
}

sf_count_t sf_readf_short(SNDFILE* file, short* to, sf_count_t frames)
{
    static auto* const f = function<decltype(sf_readf_short)>("sf_readf_short");
    return f ? f(file, to, frames) : 0;
}

sf_count_t sf_readf_int(SNDFILE* file, int* to, sf_count_t frames)
{
    static auto* const f = function<decltype(sf_readf_int)>("sf_readf_int");
    return f ? f(file, to, frames) : 0;
}

sf_count_t sf_readf_float(SNDFILE* file, float* to, sf_count_t frames)
{
    static auto* const f = function<decltype(sf_readf_float)>("sf_readf_float");
    return f ? f(file, to, frames) : 0;
}

} // extern "C"
