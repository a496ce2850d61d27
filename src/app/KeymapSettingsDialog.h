#pragma once

#include "export/KeyMapping.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

namespace sw {

class UpDown;

// "Keymap settings": which note plays which segment, the bank/track name and the end
// smoothing. Created once; its mapping lives for the run and is what the exporters read.
class KeymapSettingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit KeymapSettingsDialog(QWidget* parent = nullptr);

    KeyMapping& mapping() { return m_mapping; }
    const KeyMapping& mapping() const { return m_mapping; }

    // Shows the dialog modally for a region with sampleCount points inside it; true when
    // it was closed with OK.
    bool run(std::uint32_t sampleCount, bool forTemplate);

    // Callers set the help topic before showing: 3 for sound banks, 13 for templates.
    void setHelpTopic(int topic) { m_helpTopic = topic; }
    int helpTopic() const { return m_helpTopic; }

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void FormClose();
    void UpDown1Click(UpDown* control, int position);
    void Button2Click();
    void CheckBox2Click();
    void CheckBox4Click();
    void CheckBox1Click();
    void smoothbarChange();
    void Edit1DblClick();
    // Shows the mapping and the verdict of its limit check.
    void DoBoxes();

    KeyMapping m_mapping;
    std::uint32_t m_pendingCount = 0;
    bool m_pendingForTemplate = false;
    int m_helpTopic = 3;

    UpDown* m_upDown1 = nullptr;
    UpDown* m_upDown2 = nullptr;
    UpDown* m_upDown3 = nullptr;
    QLabel* m_label1 = nullptr;
    QLabel* m_label2 = nullptr;
    QLabel* m_label3 = nullptr;
    QLabel* m_label4 = nullptr;
    QCheckBox* m_checkBox1 = nullptr;
    QCheckBox* m_checkBox2 = nullptr;
    QCheckBox* m_checkBox3 = nullptr;
    QCheckBox* m_checkBox4 = nullptr;
    QSlider* m_smoothbar = nullptr;
    QLabel* m_smoothLevel = nullptr;
    QLineEdit* m_edit1 = nullptr;
    QPushButton* m_button1 = nullptr;
    QPushButton* m_button2 = nullptr;
    QPushButton* m_button3 = nullptr;
};

} // namespace sw
