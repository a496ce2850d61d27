#pragma once

#include <stdexcept>

namespace sw {

// A conversion that could not be done; what() is the message to show.
class ImportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace sw
