#include "core/undo_history.h"

namespace tarvo {

UndoHistory::UndoHistory(SameProject same) : m_same(std::move(same)) { reset(SettingsRecord()); }

void UndoHistory::reset(const SettingsRecord &record)
{
    m_steps = {record};
    m_current = 0;
    m_mergeOpen = false;
}

bool UndoHistory::commit(const SettingsRecord &record, const QString &mergeKey)
{
    const bool merge = m_mergeOpen && !mergeKey.isEmpty() && mergeKey == m_mergeKey && m_current > 0
        && m_current + 1 == m_steps.size();
    if (merge) {
        // Typing that comes back to the record before it undoes its own step.
        if (m_same(record, m_steps[m_current - 1])) {
            m_steps.removeLast();
            --m_current;
            m_mergeOpen = false;
            return true;
        }
        m_steps[m_current] = record;
        return true;
    }
    if (m_same(record, m_steps[m_current])) {
        // Nothing the file keeps has changed; the record still follows the
        // window (the tab, the entry boxes) so an undo does not go back on them.
        m_steps[m_current] = record;
        return false;
    }
    m_steps.resize(m_current + 1);
    m_steps.append(record);
    ++m_current;
    m_mergeKey = mergeKey;
    m_mergeOpen = !mergeKey.isEmpty();
    return true;
}

SettingsRecord UndoHistory::undo()
{
    m_mergeOpen = false;
    const int tab = m_steps[m_current].currentTab;
    --m_current;
    SettingsRecord shown = m_steps[m_current];
    shown.currentTab = tab;
    return shown;
}

SettingsRecord UndoHistory::redo()
{
    m_mergeOpen = false;
    ++m_current;
    return m_steps[m_current];
}

} // namespace tarvo
