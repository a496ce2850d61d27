#pragma once

#include "app/FileChooser.h"
#include "document/SampleDepth.h"

#include <optional>

namespace sw {

struct SampleDocument;

// The "Bit depth" choice of the save dialogs for the document: none when it has no source
// deeper than 16 bits; else "as the source" at the source's depth, closed with the reason while
// its frames cannot be written (see deepOutputRefusal). typeLimits: per file type of the
// dialog, why that type holds 16-bit samples only, or empty.
std::optional<FileChooser::DepthOffer> depthOffer(
    const SampleDocument& doc, const QStringList& typeLimits = {});

// The same for the sound bank dialog, whose types take what bankDepthLimit allows.
std::optional<FileChooser::DepthOffer> bankDepthOffer(const SampleDocument& doc);

// The depth to write the samples at after the dialog's answer.
SampleDepth chosenDepth(const SampleDocument& doc, const FileChooser::SaveChoice& choice);

} // namespace sw
