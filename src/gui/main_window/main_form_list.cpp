// The main window's side of the line list: the list tabs' buttons and a click
// on a line run the core's list commands; the window shows their outcome.
#include "gui/main_window/main_form.h"

#include "core/seams.h"
#include "core/tool_strip_rules.h"
#include "gui/widgets/accessibility.h"
#include "gui/widgets/line_list_view.h"

#include <QLineEdit>
#include <QPushButton>

#include <utility>

namespace tarvo {

bool MainForm::AddMultytextinfo(const QString &textstring)
{
    const bool added = m_state.list.add(textstring, m_state.backgroundColor, listLinePoints(m_state.listFontSize));
    listChanged();
    return added;
}

void MainForm::DeleteMultytextinfo()
{
    m_state.list.deleteSelected(m_state.backgroundColor);
    listChanged();
}

bool MainForm::textSelected(int indexarray) const
{
    return m_state.list.textSelected(indexarray, m_state.highlightColor);
}

void MainForm::listChanged()
{
    m_listView->setHighlightColor(m_state.highlightColor);
    m_listView->syncScrollBar();
    m_listView->update();
}

ListButtons MainForm::listButtons() const
{
    return {m_clear[Curtain]->isEnabled(), m_edit[Curtain]->isEnabled(), m_delete[Curtain]->isEnabled()};
}

void MainForm::setListButtons(const ListButtons &buttons)
{
    for (int t : {int(Curtain), int(Marquee)}) {
        m_clear[t]->setEnabled(buttons.clearAllEnabled);
        m_edit[t]->setEnabled(buttons.editEnabled);
        m_delete[t]->setEnabled(buttons.deleteEnabled);
    }
}

void MainForm::showListOutcome(ListTab own, ListOutcome outcome)
{
    m_state = std::move(outcome.state);
    listChanged();
    showMessage(outcome.message);
    QLineEdit *mine = entry(own), *other = entry(own == Curtain ? Marquee : Curtain);
    // An empty text empties the box with clear(); another text replaces the box's text.
    for (auto box : {std::make_pair(mine, &outcome.ownEntry), std::make_pair(other, &outcome.otherEntry)}) {
        if (!box.second->has_value())
            continue;
        if (box.second->value().isEmpty())
            box.first->clear();
        else
            box.first->setText(box.second->value());
    }
    if (outcome.focusOwnEntry)
        mine->setFocus();
    setListButtons(outcome.buttons);
    noteChange();
}

void MainForm::listAdd(ListTab own)
{
    showListOutcome(own, addListLine(std::move(m_state), listButtons(), entry(own)->text()));
}

void MainForm::listSelect(int line)
{
    // No tab's button was clicked: the line's text goes to both boxes, Curtain's first.
    showListOutcome(Curtain, selectListLine(std::move(m_state), listButtons(), line));
    // Screen readers say the line now selected, whether clicked or keyed.
    if (m_listView->isLineMarked(line))
        announceFocusedItem(m_listView, line);
}

void MainForm::listSelectByKey(int line)
{
    // A line outside the panel is scrolled into it first, as the scroll bar would.
    if (const int position = m_listView->scrollPositionShowing(line))
        listScroll(position);
    listSelect(line);
}

void MainForm::listEdit(ListTab own)
{
    showListOutcome(own, editListLine(std::move(m_state), listButtons(), entry(own)->text()));
}

void MainForm::listDelete(ListTab own)
{
    showListOutcome(own, deleteListLine(std::move(m_state), listButtons()));
}

void MainForm::listClearAll(ListTab own)
{
    const MsgAnswer answer = showMessage(clearAllQuestion());
    showListOutcome(own, clearAllListLines(std::move(m_state), listButtons(), answer));
}

void MainForm::listScroll(int position)
{
    m_state.list.scroll(position);
    listChanged();
}

} // namespace tarvo
