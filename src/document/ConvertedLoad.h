#pragma once

#include "document/AudioImporter.h"
#include "document/SampleDocument.h"

#include <string>

namespace sw {

// Replaces the document with the 16-bit copy of a file the reader refuses and the decoder
// reads. The copy is a new, modified document named after the file (see
// convertedCopyName); the file itself is only read. Throws LoadError with the message to
// show, leaving no document present. It tells no one (the window runs it on its loading
// worker): the caller notifies on the main thread.
ImportResult loadConvertedDocument(SampleDocument& doc, const std::string& path, bool setOneBar);

} // namespace sw
