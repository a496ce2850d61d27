#pragma once

namespace sw {

struct SampleDocument;
class UndoRecord;
class EditHost;

// Crop / Trim Region: keeps the loop region between the locators and the points inside it.
// Returns false, changing nothing, when the region holds no whole frame. Throws FileError,
// changing nothing, when the undo file fails.
bool cropToRegion(SampleDocument& doc, UndoRecord& undo, EditHost& host);

} // namespace sw
