#pragma once

#include "document/KeyMapping.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

namespace sw {

class UpDown;

// "Keymap settings": which note plays which segment, the bank/track name, the end
// smoothing, and what segment files and Hydrogen kits carry beside the sound. Created once;
// its mapping lives for the run and is what the exporters read.
class KeymapSettingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit KeymapSettingsDialog(QWidget* parent = nullptr);

    KeyMapping& mapping() { return m_mapping; }
    const KeyMapping& mapping() const { return m_mapping; }

    // Shows the dialog modally for a region with sampleCount points inside it; true when
    // it was closed with OK. The note limit refuses OK only for exports that map the
    // segments to notes (templates, banks, sends); for wave files its warning is a note.
    bool run(std::uint32_t sampleCount, bool forTemplate, bool needsNotes = true);

    // Callers set the help topic before showing: 3 for sound banks, 13 for templates.
    void setHelpTopic(int topic) { m_helpTopic = topic; }
    int helpTopic() const { return m_helpTopic; }

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void prepareForShow();
    void rememberOnClose();
    void onUpDownClicked(UpDown* control, int position);
    void onResetNotes();
    void onWhiteKeysToggled();
    void onBaseNoteOnlyToggled();
    void onSmoothEndsToggled();
    void onSmoothingChanged();
    void onBankNameDoubleClicked();
    // Shows the mapping and the verdict of its limit check.
    void updateBoxes();

    KeyMapping m_mapping;
    std::uint32_t m_pendingCount = 0;
    bool m_pendingForTemplate = false;
    int m_helpTopic = 3;

    UpDown* m_noteUpDown = nullptr;
    UpDown* m_octaveUpDown = nullptr;
    UpDown* m_intervalUpDown = nullptr;
    QLabel* m_noteLabel = nullptr;
    QLabel* m_octaveLabel = nullptr;
    QLabel* m_intervalLabel = nullptr;
    QLabel* m_noteWarning = nullptr;
    QCheckBox* m_smoothEndsCheck = nullptr;
    QCheckBox* m_whiteKeysCheck = nullptr;
    QCheckBox* m_reverseNotesCheck = nullptr;
    QCheckBox* m_baseNoteOnlyCheck = nullptr;
    QCheckBox* m_segmentKeysCheck = nullptr;
    QCheckBox* m_chokeSlicesCheck = nullptr;
    QSlider* m_smoothingSlider = nullptr;
    QLabel* m_smoothLevel = nullptr;
    QLineEdit* m_bankNameEdit = nullptr;
    QPushButton* m_okButton = nullptr;
    bool m_needsNotes = true;
    QPushButton* m_resetButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};

} // namespace sw
