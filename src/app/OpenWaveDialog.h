#pragma once

#include <QFileDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QPushButton;

namespace sw {

class FileAudition;

// "Open Waveform": the widget file dialog with a panel under its list for the chosen file's
// format and size, and its audition: with "Auto Play" ticked a selected WAV or AIFF file
// plays at once from disk; "Play" plays it again and turns into "Stop" while it plays.
class OpenWaveDialog final : public QFileDialog {
    Q_OBJECT
public:
    OpenWaveDialog(
        const QString& folder, FileAudition& audition, bool autoPlay, QWidget* parent = nullptr);
    ~OpenWaveDialog() override;

    // The chosen file; empty when cancelled.
    QString chosenFile() const;
    bool autoPlay() const;
    QFileDialog* files() { return this; }

    // The rules of a new selection and of the Play button.
    void selectionChanged(const QString& path);
    void playClicked();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    // Fills the labels; true when the file opens as it is (and so can be played).
    bool describe(const QString& path);
    void clearLabels();
    void stop();
    void play(const QString& path);

    FileAudition& m_audition;
    QLabel* m_format = nullptr;
    QLabel* m_size = nullptr;
    QCheckBox* m_autoPlay = nullptr;
    QPushButton* m_play = nullptr;
    QString m_lastAuditioned;
};

} // namespace sw
