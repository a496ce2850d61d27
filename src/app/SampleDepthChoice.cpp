/*
 * Decides whether a save dialog may offer the source's own bit depth and turns the dialog's answer
 * back into a depth; deepSource gates all three functions, so a 16-bit or absent source gets no
 * offer and yields Pcm16.
 */
#include "app/SampleDepthChoice.h"

#include "document/SampleDocument.h"
#include "document/SourceAudio.h"
#include "export/BankFormats.h"

namespace sw {

namespace {
    bool deepSource(const SampleDocument& doc)
    {
        return doc.source && doc.source->depth != SampleDepth::Pcm16;
    }
} // namespace

std::optional<FileChooser::DepthOffer> depthOffer(
    const SampleDocument& doc, const QStringList& typeLimits)
{
    if (!deepSource(doc))
        return std::nullopt;
    const SampleDepth depth = doc.source->depth;
    FileChooser::DepthOffer offer;
    offer.sourceText = QString("as the source (%1)").arg(sampleDepthText(depth));
    if (const auto refusal = deepOutputRefusal(doc, depth))
        offer.unavailable = QString::fromStdString(*refusal);
    offer.typeLimits = typeLimits;
    return offer;
}

std::optional<FileChooser::DepthOffer> bankDepthOffer(const SampleDocument& doc)
{
    if (!deepSource(doc))
        return std::nullopt;
    QStringList limits;
    // One entry per bank format in bankFormats() order, an empty one for a format without a limit,
    // so that each text stays at its format's position.
    for (const BankFormat* format : bankFormats())
        limits << QString::fromStdString(bankDepthLimit(*format, doc.source->depth).value_or(""));
    return depthOffer(doc, limits);
}

SampleDepth chosenDepth(const SampleDocument& doc, const FileChooser::SaveChoice& choice)
{
    return choice.sourceDepth && deepSource(doc) ? doc.source->depth : SampleDepth::Pcm16;
}

} // namespace sw
