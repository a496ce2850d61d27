/*
 * Derives the tempo of the loop region from its byte length and its bars and beats, and keeps
 * document and label in step. Both UpdateTempo overloads and the check before a cut end in the
 * same text-parsing overload, the one place that stores a tempo.
 */
#include "document/Tempo.h"

#include "document/IntegerText.h"
#include "document/SampleDocument.h"
#include "util/UserPrompt.h"

#include <cstdio>

namespace sw {

double tempoOf(std::int64_t regionBytes, std::uint32_t bytesPerFrame, std::uint32_t sampleRate,
    std::int64_t bars, std::int64_t beats)
{
    if (regionBytes == 0 || bytesPerFrame == 0 || sampleRate == 0)
        return 0.0;
    // 352800 bytes at 4 bytes per frame and 44100 Hz last 2 seconds; one bar is 4 beats, so 60 / 2
    // * 4 gives 120.
    const double seconds = static_cast<double>(regionBytes) / bytesPerFrame / sampleRate;
    return 60.0 / seconds * static_cast<double>(4 * bars + beats);
}

std::string tempoLabel(double tempo)
{
    char text[64];
    std::snprintf(text, sizeof text, "%4.2f BPM", tempo);
    return text;
}

std::optional<std::string> UpdateTempo(
    SampleDocument& doc, const std::string& barsText, const std::string& beatsText)
{
    const auto bars = parseIntegerText<std::int32_t>(barsText);
    const auto beats = parseIntegerText<std::int32_t>(beatsText);
    if (!bars || !beats || *bars < 0 || *beats < 0)
        return std::nullopt;
    doc.bars = *bars;
    doc.beats = *beats;
    // Widening both locators before subtracting keeps the difference from wrapping at 32 bits.
    const std::int64_t region
        = static_cast<std::int64_t>(doc.rightLocator) - static_cast<std::int64_t>(doc.leftLocator);
    doc.tempo = tempoOf(region, doc.format.bytesPerSample() * doc.format.channels,
        doc.format.sampleRate, doc.bars, doc.beats);
    return tempoLabel(doc.tempo);
}

std::string UpdateTempo(SampleDocument& doc)
{
    // If the stored counts are refused, the label falls back to the tempo already stored.
    return UpdateTempo(doc, std::to_string(doc.bars), std::to_string(doc.beats))
        .value_or(tempoLabel(doc.tempo));
}

bool checkTempoBeforeCut(SampleDocument& doc, UserPrompt& prompt)
{
    if (doc.bars != 0 || doc.beats != 0)
        return true;
    const auto answer = prompt.ask(
        UserPrompt::Icon::Warning, UserPrompt::Buttons::YesCancel, kNoTempoMessage, {});
    if (answer != UserPrompt::Answer::Yes)
        return false;
    // Both counts must be set first, because UpdateTempo reads them back from the document.
    doc.bars = 1;
    doc.beats = 0;
    UpdateTempo(doc);
    return true;
}

} // namespace sw
