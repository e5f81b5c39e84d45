// The project's undo history: the settings record after every accepted change,
// oldest first, and the place of the record the window shows. A step holds the
// record whole (it is small; a list's lines are shared between steps until one
// of them changes them).
//
// The window commits the record after each change it accepted (a checked field
// after its check, a tool, a list command, a word of typing); a record that is
// the same project as the current one is no step. Successive commits with the
// same merge key (typing in one box, one slider being dragged) replace the
// last step instead of adding one, until breakMerge() or any other commit.
// New and Open start a new history with their record.
#pragma once

#include "core/settings_record.h"

#include <QString>
#include <QVector>

#include <functional>

namespace tarvo {

class UndoHistory {
public:
    // Whether two records hold the same project (only what the project file
    // keeps counts: the selected tab, for one, is no change).
    using SameProject = std::function<bool(const SettingsRecord &, const SettingsRecord &)>;

    explicit UndoHistory(SameProject same);

    // Starts a new history whose only record is this one.
    void reset(const SettingsRecord &record);

    // A change the window accepted. `mergeKey` empty: a step of its own.
    // False when the record is the same project as the current one.
    bool commit(const SettingsRecord &record, const QString &mergeKey = QString());
    // The next commit makes a new step even with the same merge key.
    void breakMerge() { m_mergeOpen = false; }

    bool canUndo() const { return m_current > 0; }
    bool canRedo() const { return m_current + 1 < m_steps.size(); }
    // The record to show after an undo or a redo (precondition: canUndo() or
    // canRedo()). Each shows the tab the undone or redone change was made on.
    SettingsRecord undo();
    SettingsRecord redo();

    const SettingsRecord &current() const { return m_steps[m_current]; }
    int size() const { return int(m_steps.size()); }

private:
    SameProject m_same;
    QVector<SettingsRecord> m_steps;
    int m_current = 0;
    QString m_mergeKey;
    bool m_mergeOpen = false;
};

} // namespace tarvo
