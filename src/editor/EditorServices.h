#pragma once

namespace sw {

class ActionTable;
class BusyGate;
class DocumentModel;
class StatusPanels;
class UndoRecord;
class UserPrompt;

// What a controller of the window is given instead of the window: the document through its
// model, the undo record, the prompt, the status bar, the busy gate and the action table.
struct EditorServices {
    DocumentModel& model;
    UndoRecord& undo;
    UserPrompt& prompt;
    StatusPanels& status;
    BusyGate& busy;
    ActionTable& actions;
};

} // namespace sw
