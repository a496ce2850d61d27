/*
 * Shows a question or message as a modal Qt message box and turns the button pressed into a
 * UserPrompt answer. The call blocks in exec(), whose nested event loop keeps timers and other
 * events running, so the program's state may change before the answer is back.
 */
#include "app/MessageBoxPrompt.h"

#include <QMessageBox>

namespace sw {

UserPrompt::Answer MessageBoxPrompt::ask(
    Icon icon, Buttons buttons, const std::string& text, const std::string& caption)
{
    QMessageBox box(m_parent);
    if (!m_parent) // at start-up the splash screen stays on top; the question must not hide under
                   // it
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.setWindowTitle(
        caption.empty() ? QStringLiteral("Slicewright") : QString::fromStdString(caption));
    // Message texts may carry Windows line ends; the box needs only the line feed.
    box.setText(QString::fromStdString(text).replace("\r\n", "\n"));
    switch (icon) {
    case Icon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case Icon::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case Icon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case Icon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    }
    switch (buttons) {
    case Buttons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case Buttons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case Buttons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    case Buttons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case Buttons::YesCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::Cancel);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    case QMessageBox::Ok:
        return Answer::Ok;
    default: // closed with Esc or the title bar
        // Dismissing a box never counts as consent where there is a choice: YesNo gives No, and
        // the three sets with a Cancel button give Cancel. A box with only Ok gives Ok, its one
        // possible answer.
        return buttons == Buttons::Ok   ? Answer::Ok
            : buttons == Buttons::YesNo ? Answer::No
                                        : Answer::Cancel;
    }
}

} // namespace sw
