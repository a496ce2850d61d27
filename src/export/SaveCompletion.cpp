/*
 * Chooses the texts and follow-up command of a save and ends it on the document.
 */
#include "export/SaveCompletion.h"

namespace sw {

const char* saveStatusText(SaveCommand command)
{
    return command == SaveCommand::SaveRegion || command == SaveCommand::SaveSliced
        ? "Saving region..."
        : "Saving...";
}

const char* saveErrorQuestion(SaveCommand command)
{
    return command == SaveCommand::SaveSegmentsInLoop ? kSaveFilesError : kSaveFileError;
}

SaveCommand rerunCommand(SaveCommand command)
{
    // Save would go to the same file name again, so only Save As can offer another.
    return command == SaveCommand::Save ? SaveCommand::SaveAs : command;
}

bool finishSave(SaveCommand command, WaveWriter& writer, UserPrompt& prompt)
{
    SampleDocument& doc = writer.document();
    // saveWhole() remembered this mode before it forced linked mode; the other commands leave the
    // mode alone.
    if (command == SaveCommand::Save || command == SaveCommand::SaveAs)
        doc.channelMode = writer.savedChannelMode();
    doc.busy = false;
    if (!writer.saveError())
        return false;
    writer.clearSaveError();
    return prompt.yesNo(UserPrompt::Icon::Question, saveErrorQuestion(command));
}

} // namespace sw
