#pragma once

#include "export/WaveWriter.h"
#include "util/UserPrompt.h"

namespace sw {

inline constexpr const char* kSaveFileError
    = "Error saving file!\r\n\r\nA file of that name may be open in another program, or its read "
      "only file attribute set.\r\n\r\nSave under a different name?";
inline constexpr const char* kSaveFilesError
    = "Error saving files!\r\n\r\nFiles of may be open in another program, or their read only "
      "file attributes set.\r\n\r\nSave under a different name?";

// The status text while the command's worker runs: "Saving..." or "Saving region...".
const char* saveStatusText(SaveCommand command);

// The error question of a command.
const char* saveErrorQuestion(SaveCommand command);

// The command a Yes to the error question runs: Save As for Save, else the same command.
SaveCommand rerunCommand(SaveCommand command);

// The completion steps that concern the document, on the main thread, around the window's
// own (status text, caption, folders, recent files): the remembered channel mode comes
// back after Save and Save As, the busy state ends, and after a failure the error flag is
// cleared and the command's question asked. Returns true when the user wants to save
// again (with rerunCommand()).
bool finishSave(SaveCommand command, WaveWriter& writer, UserPrompt& prompt);

} // namespace sw
