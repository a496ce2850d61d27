#pragma once

#include "util/UserPrompt.h"

class QWidget;

namespace sw {

// The program's message boxes as modal QMessageBoxes over the main window.
class MessageBoxPrompt final : public UserPrompt {
public:
    explicit MessageBoxPrompt(QWidget* parent = nullptr)
        : m_parent(parent)
    {
    }
    void setParent(QWidget* parent) { m_parent = parent; }

    Answer ask(
        Icon icon, Buttons buttons, const std::string& text, const std::string& caption) override;

private:
    QWidget* m_parent;
};

} // namespace sw
