/*
 * Keeps the two channel actions and the mode button in step with the document. showFormat copies
 * the document's channels into the controls; a view command runs applyChoice, which copies the
 * checks back and then informs the transport, the wave area and the window.
 */
#include "app/ChannelControls.h"

#include "app/SliceControls.h"
#include "app/WindowToolbars.h"
#include "editor/ActionTable.h"
#include "editor/WaveArea.h"
#include "editor/WindowTransport.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace sw {

ChannelControls::ChannelControls(const WindowServices& services, WindowToolbars& toolbars,
    WaveArea& area, WindowTransport& transport, SliceControls& slicing)
    : QObject(&services.window())
    , m_services(services)
    , m_area(area)
    , m_transport(transport)
    , m_slicing(slicing)
    , m_left(services.actions().get("view-left-channel"))
    , m_right(services.actions().get("view-right-channel"))
{
    m_modeButton = new QToolButton(toolbars.sliceBar());
    m_modeButton->setObjectName("channelModeButton");
    m_modeButton->setText("L + R");
    m_modeButton->setToolTip("Channel mode");
    m_modeButton->setStatusTip("Linked (L + R) or split (L / R) slicing of a stereo sample");
    m_modeButton->setPopupMode(QToolButton::MenuButtonPopup);
    auto* modes = new QMenu(m_modeButton);
    modes->addAction(services.actions().get("channel-linked"));
    modes->addAction(services.actions().get("channel-split"));
    m_modeButton->setMenu(modes);
    connect(m_modeButton, &QToolButton::clicked, this, [this] {
        if (!m_services.document().busy)
            m_slicing.onSensitivityChanged();
    });
    m_modeAction = toolbars.addSliceBarWidget(m_modeButton, "channel-mode");
    // A widget in a toolbar is shown and hidden through its action, because the toolbar's layout
    // manages the widget's own visibility.
    m_modeAction->setVisible(false);

    services.actions().registerCommand("view-left-channel", [this] { applyChoice(m_left); });
    services.actions().registerCommand("view-right-channel", [this] { applyChoice(m_right); });
}

void ChannelControls::setEnabled(bool enabled)
{
    // A mono document disables the actions but leaves their checks alone; a call with enabled
    // false also ticks both.
    const bool stereo = enabled && m_services.document().stereo();
    for (QAction* a : { m_left, m_right }) {
        a->setEnabled(stereo);
        if (!enabled)
            a->setChecked(true);
    }
    m_modeAction->setVisible(stereo);
}

void ChannelControls::showFormat()
{
    const SampleDocument& doc = m_services.document();
    if (doc.stereo()) {
        m_left->setChecked(doc.firstChannel == 1);
        m_right->setChecked(doc.lastChannel == 2);
    }
    m_modeButton->setText(doc.splitMode() ? "L / R" : "L + R");
}

void ChannelControls::chooseBoth()
{
    m_left->setChecked(true);
    m_right->setChecked(true);
}

void ChannelControls::applyChoice(QAction* clicked)
{
    const bool left = m_left->isChecked();
    const bool right = m_right->isChecked();
    // The check has already flipped by now, so clicked names the action to tick again. The
    // document still holds its old channels on this return.
    if (!left && !right) {
        clicked->setChecked(true); // one channel always stays chosen
        return;
    }
    SampleDocument& doc = m_services.document();
    // The channels form an ordered range counted from 1: left alone gives 1 to 1, right alone 2 to
    // 2, both 1 to 2. Neither would give 2 to 1, which is why that case has to leave first.
    doc.firstChannel = left ? 1 : 2;
    doc.lastChannel = right ? 2 : 1;
    m_transport.channelChoiceChanged();
    if (doc.channelMode == ChannelMode::Linked)
        m_area.snapLocators();
    m_services.notify(DocumentChange::View);
}

} // namespace sw
